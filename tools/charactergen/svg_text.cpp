#include "tools/charactergen/svg_text.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace charactergen {

std::string Num(double v) {
    const double rounded = std::round(v * 100.0) / 100.0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", rounded == 0.0 ? 0.0 : rounded);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

Rgb ParseHex(const std::string& hex) {
    if (hex.size() != 7 || hex[0] != '#') throw std::invalid_argument("colour must be #rrggbb: " + hex);
    const unsigned long v = std::stoul(hex.substr(1), nullptr, 16);
    return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

std::string Hex(Rgb c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

Rgb Mix(Rgb a, Rgb b, double t) {
    auto ch = [t](int x, int y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return Rgb{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

double Luma(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

std::string SvgDocument(int w, int h, const std::string& body) {
    const std::string ws = std::to_string(w), hs = std::to_string(h);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + ws + "\" height=\"" + hs + "\" viewBox=\"0 0 " +
           ws + " " + hs + "\">\n" + body + "</svg>\n";
}

}  // namespace charactergen
