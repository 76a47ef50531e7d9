/*
 * Builds the SVG pictures of the numbered characters, as a square portrait and as a two-cell
 * block, plus a question-mark portrait for a random one. A number is turned by fixed arithmetic
 * into a look (palette, pattern, accessory, shape), and the same look drives both pictures, so
 * they match. Each picture is a string of elements appended back to front, since SVG paints later
 * elements over earlier ones. Accessories are written once in portrait coordinates and reused at
 * half size on the block. No eyes are drawn; the geometry only leaves room for them.
 */
#include "tools/charactergen/character_art.h"

#include <algorithm>
#include <array>

#include "tools/charactergen/svg_text.h"

namespace charactergen {
namespace {

// Body colours, ordered round the colour wheel with a few neutrals; the first is the default red.
constexpr std::array<const char*, kPaletteCount> kBodyColours = {
    "#e2413f", "#f0872e", "#f2c230", "#9ccc3a", "#3fae5a", "#2bb3a3", "#35a9e0", "#3f6fd8",
    "#5b4fc4", "#8e4fc9", "#c94fb4", "#f07aa8", "#9a6a43", "#8a8f98", "#7fd6b8", "#34436e",
};

// Edges in picture units with y growing downwards, so y0 is the top; r is the corner radius.
struct Box {
    double x0, y0, x1, y1, r;
    double W() const { return x1 - x0; }
    double H() const { return y1 - y0; }
    double Cx() const { return (x0 + x1) / 2; }
};

struct Colours {
    Rgb body, shadow, shine, mark, accent;
    bool pinkish = false;  // the bow is blue on these
};

// Derives a whole colour set from one body colour. The palette indexes the table unchecked, so it
// must lie in 0 to kPaletteCount - 1, as LookOf gives for numbers from 1 up.
Colours ColoursOf(int palette) {
    Colours c;
    c.body = ParseHex(kBodyColours[static_cast<std::size_t>(palette)]);
    c.shadow = Darker(c.body, 0.28);
    c.shine = Lighter(c.body, 0.45);
    // Pattern marks: darker on a light body, lighter on a dark one.
    c.mark = Luma(c.body) > 110 ? Darker(c.body, 0.2) : Lighter(c.body, 0.28);
    // The accessories' second colour: gold, or a blue where the body itself is warm yellow.
    c.accent = (palette == 1 || palette == 2) ? ParseHex("#3f6fd8") : ParseHex("#ffd23f");
    // The red, magenta and pink bodies, on which the usual pink ribbon would hardly stand out.
    c.pinkish = palette == 0 || palette == 10 || palette == 11;
    return c;
}

// In this and the helpers below, `extra` goes in right after the fill's closing quote, so it must
// begin with a space. It must not repeat an attribute already written, because XML forbids
// duplicates.
std::string Rect(double x, double y, double w, double h, double r, Rgb fill, const std::string& extra = "") {
    return "  <rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) +
           "\" rx=\"" + Num(r) + "\" fill=\"" + Hex(fill) + "\"" + extra + "/>\n";
}

std::string Circle(double cx, double cy, double r, Rgb fill, const std::string& extra = "") {
    return "  <circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\" fill=\"" + Hex(fill) +
           "\"" + extra + "/>\n";
}

std::string Ellipse(double cx, double cy, double rx, double ry, Rgb fill, const std::string& extra = "") {
    return "  <ellipse cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" rx=\"" + Num(rx) + "\" ry=\"" + Num(ry) +
           "\" fill=\"" + Hex(fill) + "\"" + extra + "/>\n";
}

std::string Polygon(std::initializer_list<std::pair<double, double>> points, Rgb fill, const std::string& extra = "") {
    std::string p;
    for (const auto& [x, y] : points) p += (p.empty() ? "" : " ") + Num(x) + "," + Num(y);
    return "  <polygon points=\"" + p + "\" fill=\"" + Hex(fill) + "\"" + extra + "/>\n";
}

std::string Path(const std::string& d, Rgb fill, const std::string& extra = "") {
    return "  <path d=\"" + d + "\" fill=\"" + Hex(fill) + "\"" + extra + "/>\n";
}

// Starts with a space so that it can be passed as `extra`. Positive angles turn clockwise on
// screen, as y points down.
std::string Rotate(double deg, double cx, double cy) {
    return " transform=\"rotate(" + Num(deg) + " " + Num(cx) + " " + Num(cy) + ")\"";
}

// Pattern marks inside the body box. `face` maps the portrait's face coordinates to the picture
// (scale, then offset), for the marks that belong next to the eyes.
struct FaceMap {
    double scale, dx, dy;
    double X(double x) const { return x * scale + dx; }
    double Y(double y) const { return y * scale + dy; }
};

// The box must be the body rectangle as drawn, because twoTone and crest retrace its rounded
// corners and would spill over the outline otherwise. `block` only adjusts stripes and spots to
// the wide, low body; the other patterns scale with the box or with `face`.
std::string PatternMarks(Pattern pattern, const Box& b, const Colours& c, const FaceMap& face, bool block) {
    std::string s;
    switch (pattern) {
        case Pattern::plain:
        case Pattern::count:
            break;
        case Pattern::belly:
            s += Ellipse(b.Cx(), b.y1 - 0.2 * b.H(), 0.3 * b.W(), 0.15 * b.H(), Lighter(c.body, 0.35));
            break;
        case Pattern::stripes: {
            // Vertical, inside the part of the box whose top and bottom edges are straight.
            const int n = block ? 5 : 3;
            const double w = block ? 7 : 9;
            // The straight span is cut into n equal slots with a stripe in the middle of each. On
            // the default portrait it runs from 34 to 94, so the three centres are 44, 64 and 84.
            const double left = b.x0 + b.r, right = b.x1 - b.r;
            for (int i = 0; i < n; ++i) {
                const double cx = left + (right - left) * (i + 0.5) / n;
                s += Rect(cx - w / 2, b.y0, w, b.H(), 0, c.mark);
            }
            break;
        }
        case Pattern::spots: {
            constexpr std::array<std::array<double, 3>, 6> kSpots = {{
                {0.15, 0.22, 0.06}, {0.86, 0.2, 0.05}, {0.2, 0.8, 0.07},
                {0.84, 0.82, 0.055}, {0.52, 0.9, 0.045}, {0.5, 0.12, 0.04},
            }};
            // Spot centres stretch with the box, but radii need one unit to stay round. On a block
            // 126 x 46 the unit is 73.6, so the largest spot has a radius of about 5.2; the plain
            // height would make it 3.2.
            const double unit = std::min(b.W(), b.H() * (block ? 1.6 : 1.0));
            for (const auto& sp : kSpots) s += Circle(b.x0 + sp[0] * b.W(), b.y0 + sp[1] * b.H(), sp[2] * unit, c.mark);
            break;
        }
        case Pattern::twoTone: {
            // The band must start no lower than where the bottom corners begin to curve, or its
            // sides would run back upwards. With a radius of 34 on a 90 high body, 34 beats 30.6,
            // so the band grows to 34.
            const double ys = std::min(b.y1 - 0.34 * b.H(), b.y1 - b.r);
            s += Path("M" + Num(b.x0) + " " + Num(ys) + " H" + Num(b.x1) + " V" + Num(b.y1 - b.r) + " A" + Num(b.r) + " " +
                          Num(b.r) + " 0 0 1 " + Num(b.x1 - b.r) + " " + Num(b.y1) + " H" + Num(b.x0 + b.r) + " A" +
                          Num(b.r) + " " + Num(b.r) + " 0 0 1 " + Num(b.x0) + " " + Num(b.y1 - b.r) + " Z",
                      c.mark);
            break;
        }
        case Pattern::cheeks: {
            const Rgb blush = ParseHex("#ff7a9c");
            for (double x : {26.0, 102.0}) {
                // On a block the left cheek lands at x = 26 * 0.5 + 64 = 77, in the right cell,
                // with radius 4.5.
                s += Circle(face.X(x), face.Y(88), 9 * face.scale, blush, " fill-opacity=\"0.7\"");
                for (double dx : {-3.5, 3.5}) s += Circle(face.X(x + dx), face.Y(86 + (dx > 0 ? 2 : 0)), 1.4 * face.scale, c.shadow);
            }
            break;
        }
        case Pattern::crest: {
            // The mirror case of twoTone: the cap reaches at least to the end of the top corner
            // curves. Its lower edge is a quadratic curve, which sags by half its control point's
            // offset, so 0.06 of the height in the middle.
            const double ye = std::max(b.y0 + 0.3 * b.H(), b.y0 + b.r);
            s += Path("M" + Num(b.x0) + " " + Num(ye) + " V" + Num(b.y0 + b.r) + " A" + Num(b.r) + " " + Num(b.r) +
                          " 0 0 1 " + Num(b.x0 + b.r) + " " + Num(b.y0) + " H" + Num(b.x1 - b.r) + " A" + Num(b.r) + " " +
                          Num(b.r) + " 0 0 1 " + Num(b.x1) + " " + Num(b.y0 + b.r) + " V" + Num(ye) + " Q" + Num(b.Cx()) +
                          " " + Num(ye + 0.12 * b.H()) + " " + Num(b.x0) + " " + Num(ye) + " Z",
                      c.mark);
            break;
        }
    }
    return s;
}

// Accessory parts in portrait coordinates (the body box b, its top at b.y0):
// `back` is drawn before the body (parts that grow out of it), `front` after it.
void AccessoryParts(Accessory a, const Box& b, const Colours& c, std::string& back, std::string& front) {
    // The fixed x values below are set out around 64, the centre line of every portrait box.
    // Subtracting from t goes up, and the boxes leave 22 units of headroom for that.
    const double t = b.y0;
    switch (a) {
        case Accessory::none:
        case Accessory::count:
            break;
        case Accessory::antenna:
            back += "  <line x1=\"64\" y1=\"" + Num(t + 4) + "\" x2=\"64\" y2=\"" + Num(t - 13) + "\" stroke=\"" +
                    Hex(c.shadow) + "\" stroke-width=\"4\" stroke-linecap=\"round\"/>\n";
            back += Circle(64, t - 14, 6, c.accent);
            break;
        case Accessory::horns: {
            const Rgb horn = ParseHex("#f4e7c5");
            back += Polygon({{b.x0 + 22, t + 6}, {b.x0 + 40, t + 2}, {b.x0 + 22, t - 17}}, horn);
            back += Polygon({{b.x1 - 22, t + 6}, {b.x1 - 40, t + 2}, {b.x1 - 22, t - 17}}, horn);
            break;
        }
        case Accessory::catEars: {
            const Rgb inner = ParseHex("#ffc2d4");
            // The ear's base reaches 22 below the top because the body's corner is rounded away
            // there. The body is painted over it later in the same colour, so no seam shows.
            back += Polygon({{b.x0 + 2, t + 22}, {b.x0 + 36, t + 4}, {b.x0 + 6, t - 17}}, c.body);
            back += Polygon({{b.x0 + 9, t + 12}, {b.x0 + 26, t + 4}, {b.x0 + 11, t - 7}}, inner);
            back += Polygon({{b.x1 - 2, t + 22}, {b.x1 - 36, t + 4}, {b.x1 - 6, t - 17}}, c.body);
            back += Polygon({{b.x1 - 9, t + 12}, {b.x1 - 26, t + 4}, {b.x1 - 11, t - 7}}, inner);
            break;
        }
        case Accessory::topHat: {
            const Rgb hat = ParseHex("#2b2b35");
            front += Rect(44, t - 21, 40, 21, 3, hat);
            front += Rect(44, t - 9, 40, 5, 0, c.accent);
            front += Rect(36, t - 3, 56, 7, 3.5, hat);
            break;
        }
        case Accessory::crown: {
            const Rgb gold = ParseHex("#f5c542");
            front += Polygon({{44, t + 4}, {44, t - 14}, {54, t - 5}, {64, t - 19}, {74, t - 5}, {84, t - 14}, {84, t + 4}}, gold,
                             " stroke=\"" + Hex(Darker(gold, 0.3)) + "\" stroke-width=\"2\" stroke-linejoin=\"round\"");
            front += Circle(64, t - 2, 3.5, ParseHex("#e2413f"));
            front += Circle(51, t - 1, 2.5, ParseHex("#3f6fd8"));
            front += Circle(77, t - 1, 2.5, ParseHex("#3f6fd8"));
            break;
        }
        case Accessory::sprout: {
            const Rgb leaf = ParseHex("#4caf50");
            back += "  <line x1=\"64\" y1=\"" + Num(t + 4) + "\" x2=\"64\" y2=\"" + Num(t - 9) + "\" stroke=\"" +
                    Hex(Darker(leaf, 0.25)) + "\" stroke-width=\"3.5\" stroke-linecap=\"round\"/>\n";
            back += Ellipse(54, t - 12, 10, 5, leaf, Rotate(-28, 54, t - 12));
            back += Ellipse(74, t - 12, 10, 5, Lighter(leaf, 0.2), Rotate(28, 74, t - 12));
            break;
        }
        case Accessory::bow: {
            const Rgb ribbon = (c.pinkish ? ParseHex("#3f6fd8") : ParseHex("#ff5c93"));
            const double kx = b.x1 - 26, ky = t + 2;
            front += Polygon({{kx, ky}, {kx - 16, ky - 11}, {kx - 16, ky + 11}}, ribbon);
            front += Polygon({{kx, ky}, {kx + 16, ky - 11}, {kx + 16, ky + 11}}, ribbon);
            front += Circle(kx, ky, 5, Darker(ribbon, 0.2));
            break;
        }
        case Accessory::bearEars: {
            back += Circle(b.x0 + 20, t + 4, 14, c.body);
            back += Circle(b.x0 + 20, t + 4, 7, c.shine);
            back += Circle(b.x1 - 20, t + 4, 14, c.body);
            back += Circle(b.x1 - 20, t + 4, 7, c.shine);
            break;
        }
        case Accessory::tuft: {
            back += Ellipse(55, t - 3, 5, 11, c.shadow, Rotate(-24, 55, t - 3));
            back += Ellipse(64, t - 6, 5.5, 12, c.shadow);
            back += Ellipse(73, t - 3, 5, 11, c.shadow, Rotate(24, 73, t - 3));
            break;
        }
    }
}

// The portrait's body box for each shape; the eyes (x 32..96, y 41..79) lie inside every one.
Box PortraitBox(int shape) {
    // All three boxes share the same top and bottom and are centred on x = 64. Accessories and the
    // block's head transform rely on this; a new shape should keep to it.
    switch (shape) {
        case 1: return Box{12, 22, 116, 114, 34};
        case 2: return Box{10, 22, 118, 114, 16};
        default: return Box{8, 22, 120, 114, 26};
    }
}

// The block's body box: the whole 128 x 64 cell pair less a rim, its top low enough for the
// accessory drawn at half size above it.
Box BlockBox(int shape) {
    // Follows the portrait's shape at a smaller scale: radii 26, 34 and 16 become 15.6, 20.4 and
    // 9.6, each under half the body's height.
    const double r = PortraitBox(shape).r * 0.6;
    return Box{1, 9, 127, 57, r};
}

// A highlight bar with fully rounded ends, set 0.7 of its height below the top. In the portrait it
// covers y 29 to 39, just above the eyes' area, which starts at 41.
std::string Shine(const Box& b, const Colours& c, double inset, double h) {
    return Rect(b.x0 + inset, b.y0 + h * 0.7, b.W() - 2 * inset, h, h / 2, c.shine, " fill-opacity=\"0.8\"");
}

}  // namespace

// Numbers start at 1; smaller ones could give negative remainders and so a bad palette index. The
// pattern and accessory are cast from integers, so reordering or extending those enums changes the
// looks of existing characters.
Look LookOf(int number) {
    const int k = number - 1;
    const int q = k / kPaletteCount;
    Look look;
    // 5 shares no factor with the 16 colours, so each run of 16 numbers uses every colour once,
    // with neighbours far apart on the wheel. Numbers 2 and 18 both get palette 5, but patterns 5
    // and (3 + 5) % 7 = 1.
    look.palette = (5 * k) % kPaletteCount;
    // Characters of one colour differ in pattern: 3q + palette runs through all seven patterns as
    // q does.
    look.pattern = static_cast<Pattern>((3 * q + look.palette) % static_cast<int>(Pattern::count));
    look.accessory = static_cast<Accessory>((3 * k + q) % static_cast<int>(Accessory::count));
    // Both numbers of a pair share a shape: 1 and 2 get shape 0, 3 and 4 get shape 1. Adding q
    // shifts the sequence in each new round of colours.
    look.shape = (k / 2 + q) % kShapeCount;
    return look;
}

// Layer order matters: the body hides the roots of the back parts, and the front parts cover the
// shine.
std::string PortraitSvg(const Look& look) {
    const Colours c = ColoursOf(look.palette);
    const Box b = PortraitBox(look.shape);
    std::string back, front;
    AccessoryParts(look.accessory, b, c, back, front);
    std::string s = back;
    // The shadow spans y 28 to 122 and the body 22 to 112, so a rim of 10 stays visible below.
    s += Rect(b.x0, b.y0 + 6, b.W(), b.H() + 2, b.r, c.shadow);
    s += Rect(b.x0, b.y0, b.W(), b.H() - 2, b.r, c.body);
    s += PatternMarks(look.pattern, Box{b.x0, b.y0, b.x1, b.y1 - 2, b.r}, c, FaceMap{1, 0, 0}, false);
    s += Shine(b, c, 14 + b.r * 0.2, 10);
    s += front;
    return SvgDocument(128, 128, s);
}

std::string BlockSvg(const Look& look) {
    const Colours c = ColoursOf(look.palette);
    const Box b = BlockBox(look.shape);
    std::string back, front;
    // The accessory sits on the head (the right cell) at half size, like the eyes.
    AccessoryParts(look.accessory, PortraitBox(look.shape), c, back, front);
    // Maps the portrait's body top, 22, to 22 * 0.5 - 2 = 9, the block's own top, and its centre
    // line to x = 96, the middle of the right cell. Changing either box's top means changing this
    // offset too.
    const std::string head = "  <g transform=\"translate(64 -2) scale(0.5)\">\n";
    std::string s;
    if (!back.empty()) s += head + back + "  </g>\n";
    s += Rect(b.x0, b.y0 + 5, b.W(), b.H() + 1, b.r, c.shadow);
    s += Rect(b.x0, b.y0, b.W(), b.H() - 2, b.r, c.body);
    s += PatternMarks(look.pattern, Box{b.x0, b.y0, b.x1, b.y1 - 2, b.r}, c, FaceMap{0.5, 64, 0}, true);
    s += Shine(b, c, 9 + b.r * 0.2, 6);
    if (!front.empty()) s += head + front + "  </g>\n";
    return SvgDocument(128, 64, s);
}

// Sets only body, shadow and shine. The mark and accent colours stay unset, so PatternMarks and
// AccessoryParts must not be called with this set.
std::string RandomPortraitSvg() {
    Colours c;
    c.body = ParseHex("#a79fc6");
    c.shadow = Darker(c.body, 0.3);
    c.shine = Lighter(c.body, 0.45);
    const Box b = PortraitBox(0);
    std::string s;
    s += Rect(b.x0, b.y0 + 6, b.W(), b.H() + 2, b.r, c.shadow);
    s += Rect(b.x0, b.y0, b.W(), b.H() - 2, b.r, c.body);
    // Confetti in the characters' colours: any of them may be drawn.
    constexpr std::array<std::array<double, 3>, 6> kDots = {{
        {22, 40, 4}, {104, 36, 3.5}, {20, 96, 3.5}, {106, 98, 4}, {36, 104, 3}, {92, 106, 3},
    }};
    // Stepping by 5 from 1 picks palettes 1, 6, 11, 0, 5 and 10, six different colours.
    for (std::size_t i = 0; i < kDots.size(); ++i)
        s += Circle(kDots[i][0], kDots[i][1], kDots[i][2], ParseHex(kBodyColours[(i * 5 + 1) % kPaletteCount]));
    s += Shine(b, c, 14 + b.r * 0.2, 10);
    // The question mark below the eyes, and a party hat on top.
    s += "  <path d=\"M55 89 Q55 81 64 81 Q73 81 73 89 Q73 94 66 96 Q64 97 64 100 V101\" fill=\"none\" stroke=\"#ffffff\" "
         "stroke-width=\"5.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
    // The question mark's dot; its lower edge, at 112, just meets the bottom of the body.
    s += Circle(64, 108.5, 3.5, ParseHex("#ffffff"));
    s += Polygon({{52, b.y0 + 2}, {64, b.y0 - 16}, {76, b.y0 + 2}}, ParseHex("#ffd23f"));
    s += Circle(64, b.y0 - 17, 4, ParseHex("#ffffff"));
    return SvgDocument(128, 128, s);
}

}  // namespace charactergen
