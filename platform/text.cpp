/*
 * Searches, cuts and replaces text by byte position, and prints numbers as text. Each function
 * returns a new value and leaves its arguments unchanged.
 */
#include "platform/text.h"

#include <cstdio>

std::string StringReplace(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    std::string out;
    std::size_t at = 0;
    // The search resumes after the match in the source text, so inserted text is not scanned
    // again: "aaa" with "aa" replaced by "b" gives "ba".
    for (std::size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size()) {
        out.append(text, at, hit - at);
        out += to;
    }
    out.append(text, at, std::string::npos);
    return out;
}

int FindInText(const std::string& text, const std::string& sub, int start) {
    if (start < 0) start = 0;
    if (static_cast<std::size_t>(start) > text.size()) return -1;
    std::size_t at = text.find(sub, static_cast<std::size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

std::string TextLeft(const std::string& text, int n) {
    if (n <= 0) return "";
    return text.substr(0, static_cast<std::size_t>(n));
}

std::string TextRight(const std::string& text, int n) {
    if (n <= 0) return "";
    std::size_t k = static_cast<std::size_t>(n);
    return k >= text.size() ? text : text.substr(text.size() - k);
}

std::string StringFromInt(int value) { return std::to_string(value); }

std::string StringFromFloat(float value) {
    char buffer[64];
    // Nine digits are enough to read the same float back; # keeps the point and trailing zeros.
    std::snprintf(buffer, sizeof buffer, "%#.9g", static_cast<double>(value));
    return buffer;
}
