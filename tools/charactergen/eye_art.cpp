#include "tools/charactergen/eye_art.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "tools/charactergen/svg_text.h"

namespace charactergen {
namespace {

constexpr double kLeftX = 46, kRightX = 82, kEyeY = 60;
const std::string kInk = "#1d1d28";
const std::string kWhite = "#ffffff";

std::string Ellipse(double cx, double cy, double rx, double ry, const std::string& fill) {
    return "  <ellipse cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" rx=\"" + Num(rx) + "\" ry=\"" + Num(ry) + "\" fill=\"" +
           fill + "\"/>\n";
}
std::string Circle(double cx, double cy, double r, const std::string& fill) {
    return "  <circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\" fill=\"" + fill + "\"/>\n";
}
std::string Rect(double x, double y, double w, double h, double r, const std::string& fill) {
    return "  <rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) + "\" rx=\"" +
           Num(r) + "\" fill=\"" + fill + "\"/>\n";
}
// A stroked line or curve in ink.
std::string Stroke(const std::string& d, double width, const std::string& colour = kInk) {
    return "  <path d=\"" + d + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + Num(width) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
}
std::string Fill(const std::string& d, const std::string& fill) {
    return "  <path d=\"" + d + "\" fill=\"" + fill + "\"/>\n";
}
std::string P(double x, double y) { return Num(x) + " " + Num(y); }

// A closed eye: a downward arc (a smile of the lid) w wide round (cx, cy).
std::string ClosedArc(double cx, double cy, double w, double width = 4.5) {
    return Stroke("M" + P(cx - w / 2, cy) + " Q" + P(cx, cy + w * 0.45) + " " + P(cx + w / 2, cy), width);
}
// A flat closed eye, slightly curved down at the ends.
std::string ClosedLine(double cx, double cy, double w, double width = 4.5) {
    return Stroke("M" + P(cx - w / 2, cy - 2) + " Q" + P(cx, cy + 3) + " " + P(cx + w / 2, cy - 2), width);
}

std::string Star(double cx, double cy, double r, const std::string& fill) {
    std::string d;
    for (int i = 0; i < 10; ++i) {
        const double a = -3.14159265358979 / 2 + i * 3.14159265358979 / 5;
        const double rr = i % 2 ? r * 0.45 : r;
        d += (i ? " L" : "M") + P(cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    return Fill(d + " Z", fill);
}

std::string Heart(double cx, double cy, double s, const std::string& fill) {
    // Two lobes and a point, s the half width.
    return Fill("M" + P(cx, cy + s) + " C" + P(cx - s * 1.6, cy) + " " + P(cx - s * 0.9, cy - s * 1.2) + " " + P(cx, cy - s * 0.35) +
                    " C" + P(cx + s * 0.9, cy - s * 1.2) + " " + P(cx + s * 1.6, cy) + " " + P(cx, cy + s) + " Z",
                fill);
}

std::string OneEye(int style, double cx, bool left, bool open) {
    const double cy = kEyeY;
    const double side = left ? -1 : 1;  // towards the face's outer edge
    std::string s;
    switch (style) {
        default:
        case 0:  // the classic: tall whites, pupils looking ahead and a little down
            if (open) s += Ellipse(cx, cy, 14, 19, kWhite) + Circle(cx + 4, cy + 4, 8, kInk);
            else s += ClosedArc(cx, cy + 2, 24);
            break;
        case 1:  // big round eyes with a shine
            if (open) s += Circle(cx, cy, 17, kWhite) + Circle(cx + 2, cy + 2, 10, kInk) + Circle(cx + 6, cy - 3, 3.5, kWhite);
            else s += ClosedArc(cx, cy + 1, 28);
            break;
        case 2:  // small black beads
            if (open) s += Ellipse(cx, cy + 2, 6.5, 8.5, kInk) + Circle(cx + 2, cy - 1, 2, kWhite);
            else s += ClosedLine(cx, cy + 3, 14, 4);
            break;
        case 3:  // sleepy: half-lowered lids
            if (open) {
                s += Fill("M" + P(cx - 14, cy) + " A14 17 0 0 0 " + P(cx + 14, cy) + " Z", kWhite);
                s += Fill("M" + P(cx - 7, cy) + " A7 7 0 0 0 " + P(cx + 7, cy) + " Z", kInk);
                s += Stroke("M" + P(cx - 15, cy) + " H" + Num(cx + 15), 4);
            } else {
                s += ClosedLine(cx, cy + 6, 26);
            }
            break;
        case 4:  // cross: brows slanting down to the middle
            if (open) s += Ellipse(cx, cy + 3, 13, 15, kWhite) + Circle(cx - side * 3, cy + 6, 7, kInk);
            else s += ClosedArc(cx, cy + 4, 22);
            s += Stroke("M" + P(cx + side * 15, cy - 18) + " L" + P(cx - side * 13, cy - 10), 5);
            break;
        case 5:  // sparkling: a big pupil with two shines
            if (open)
                s += Ellipse(cx, cy, 14, 18, kWhite) + Ellipse(cx, cy + 2, 10, 13, kInk) + Circle(cx + 4, cy - 4, 4, kWhite) +
                     Circle(cx - 4, cy + 7, 2, kWhite);
            else s += Stroke("M" + P(cx - 11, cy + 6) + " L" + P(cx, cy - 4) + " L" + P(cx + 11, cy + 6), 4.5);
            break;
        case 6:  // round glasses (the bridge is drawn once, between the eyes)
            if (open) s += Circle(cx, cy, 14, kWhite) + Circle(cx + 2, cy + 2, 6, kInk);
            else s += ClosedLine(cx, cy + 2, 16, 4);
            s += "  <circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"15\" fill=\"none\" stroke=\"" + kInk +
                 "\" stroke-width=\"4\"/>\n";
            break;
        case 8:  // star pupils
            if (open) s += Ellipse(cx, cy, 15, 18, kWhite) + Star(cx + 1, cy + 2, 10, "#f2a20c");
            else s += ClosedArc(cx, cy + 2, 24);
            break;
        case 9:  // heart pupils
            if (open) s += Ellipse(cx, cy, 15, 18, kWhite) + Heart(cx + 1, cy + 3, 8, "#e8336b");
            else s += ClosedArc(cx, cy + 2, 24);
            break;
        case 10:  // square, like lamps
            if (open) s += Rect(cx - 13, cy - 14, 26, 28, 5, kWhite) + Rect(cx - 3, cy - 4, 11, 12, 2, kInk);
            else s += Rect(cx - 13, cy + 1, 26, 5, 2.5, kInk);
            break;
        case 11:  // lashes on the outer side
            if (open) s += Ellipse(cx, cy, 13, 17, kWhite) + Circle(cx + 3, cy + 4, 7.5, kInk);
            else s += ClosedArc(cx, cy + 2, 22);
            for (int i = 0; i < 3; ++i) {
                const double a = (open ? -0.9 : 0.25) + i * 0.42;
                const double bx = cx + side * 11 * std::cos(a), by = (open ? cy - 6 : cy + 4) + 11 * std::sin(a) * (open ? 1 : 0.3);
                s += Stroke("M" + P(bx, by) + " l" + P(side * 7 * std::cos(a), 7 * std::sin(a) - (open ? 0 : -1)), 3);
            }
            break;
        case 12:  // cat eyes: green with slit pupils
            if (open)
                s += Ellipse(cx, cy, 14, 17, "#c7e85a") + Ellipse(cx, cy, 3.5, 13, kInk) + Circle(cx + 5, cy - 6, 2.5, kWhite);
            else s += ClosedLine(cx, cy + 2, 26);
            break;
        case 13:  // a side glance under raised brows
            if (open) s += Ellipse(cx, cy, 14, 18, kWhite) + Circle(cx + 7, cy + 1, 7.5, kInk);
            else s += ClosedLine(cx, cy + 3, 24);
            s += Stroke("M" + P(cx - 12, cy - 24) + " Q" + P(cx, cy - 31) + " " + P(cx + 12, cy - 25), 4);
            break;
    }
    return s;
}

}  // namespace

std::string EyeSpriteName(int style, bool open) {
    if (style < 0 || style >= kEyeStyleCount) throw std::out_of_range("eye style " + std::to_string(style));
    char buf[40];
    std::snprintf(buf, sizeof buf, "Flonk_Face_Eye_%02d_%s", style, open ? "Open" : "Closed");
    return buf;
}

std::string EyeSvg(int style, bool open) {
    if (style < 0 || style >= kEyeStyleCount) throw std::out_of_range("eye style " + std::to_string(style));
    std::string s;
    if (style == 7) {
        // One big eye in the middle of the face.
        if (open) s += Circle(64, kEyeY, 21, kWhite) + Circle(66, kEyeY + 3, 11, kInk) + Circle(71, kEyeY - 3, 4, kWhite);
        else s += ClosedArc(64, kEyeY + 2, 34, 5);
        s += Stroke("M" + P(46, kEyeY - 28) + " Q" + P(64, kEyeY - 36) + " " + P(82, kEyeY - 28), 4.5);
        return SvgDocument(128, 128, s);
    }
    s += OneEye(style, kLeftX, true, open);
    s += OneEye(style, kRightX, false, open);
    if (style == 6) s += Stroke("M" + P(kLeftX + 15, kEyeY - 2) + " Q" + P(64, kEyeY - 7) + " " + P(kRightX - 15, kEyeY - 2), 4);
    return SvgDocument(128, 128, s);
}

}  // namespace charactergen
