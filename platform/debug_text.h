// Debug text: a built-in 8 x 16 bitmap font drawn in window pixels.
#pragma once

#include <string>

// Draws text with its top left corner at window pixel (x, y), origin top left,
// in the current colour. Characters outside printable ASCII draw as '?'.
// Sets the pixel projection, the blend function and switches off depth test,
// fog, scissor test, culling, lighting, texturing and the client arrays for
// itself, and restores everything it changed.
void DrawDebugText(const std::string& text, int x, int y);

inline constexpr int kDebugFontWidth = 8;
inline constexpr int kDebugFontHeight = 16;

// Rows of a glyph, top row first, bit 7 the leftmost pixel; characters 32 to
// 126, others give '?'.
const unsigned char* DebugFontGlyph(unsigned char c);
