// Text helpers and number-to-text conversion.
#pragma once

#include <string>

// Every occurrence of `from` replaced by `to`, left to right; an empty `from`
// changes nothing.
std::string StringReplace(const std::string& text, const std::string& from, const std::string& to);

// Position (0-based) of the first occurrence of `sub` at or after `start`, -1
// when there is none.
int FindInText(const std::string& text, const std::string& sub, int start = 0);

// The first / last n characters (the whole text when shorter, "" for n <= 0).
std::string TextLeft(const std::string& text, int n);
std::string TextRight(const std::string& text, int n);

std::string StringFromInt(int value);
// Nine significant digits, "%#.9g": 1.5 gives "1.50000000".
std::string StringFromFloat(float value);
