#pragma once
// Small helpers for writing SVG text: numbers without trailing zeros and colours mixed in RGB.
#include <cstdint>
#include <string>

namespace charactergen {

// A number with at most two decimals, trailing zeros dropped ("12", "12.5", "-3.25").
std::string Num(double v);

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

Rgb ParseHex(const std::string& hex);  // "#rrggbb"
std::string Hex(Rgb c);
// t = 0 keeps the colour, t = 1 gives the other one.
Rgb Mix(Rgb a, Rgb b, double t);
inline Rgb Darker(Rgb c, double t) { return Mix(c, Rgb{0, 0, 0}, t); }
inline Rgb Lighter(Rgb c, double t) { return Mix(c, Rgb{255, 255, 255}, t); }
// Perceived brightness 0..255.
double Luma(Rgb c);

// The document around the drawing, w x h user units.
std::string SvgDocument(int w, int h, const std::string& body);

}  // namespace charactergen
