#include "platform/runtime/number_text.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/runtime/errors.h"

namespace platform {

namespace {

constexpr int kMaxPrecision = 1000;
const char* const kBadFormat = "Format specifier was invalid.";
const char* const kBadInput = "Input string was not in a correct format.";

// A decimal number as significant digits: value = 0.d1d2d3... x 10^scale. The digits carry no
// leading or trailing zeros; zero has no digits and scale 0. The sign is kept apart so that a
// negative zero can be told from zero.
struct Digits {
    bool negative = false;
    std::string digits;
    int scale = 0;

    bool IsZero() const { return digits.empty(); }

    void Trim() {
        std::size_t end = digits.find_last_not_of('0');
        digits.resize(end == std::string::npos ? 0 : end + 1);
        if (digits.empty()) scale = 0;
    }

    // Keeps `pos` digits from the start and rounds half away from zero on the first dropped one.
    void RoundHalfUp(int pos) {
        if (pos < 0) {
            digits.clear();
            scale = 0;
            return;
        }
        if (pos >= static_cast<int>(digits.size())) return;
        bool up = digits[static_cast<std::size_t>(pos)] >= '5';
        digits.resize(static_cast<std::size_t>(pos));
        if (up) {
            int i = pos - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') --i;
            if (i < 0) {
                digits = "1";
                ++scale;
            } else {
                ++digits[static_cast<std::size_t>(i)];
                digits.resize(static_cast<std::size_t>(i) + 1);
            }
        }
        Trim();
    }

    // The digit at a position counted from the decimal point: 0 is the first fraction digit,
    // -1 the units digit. Digits outside the buffer are zeros.
    char DigitAtFraction(int k) const {
        int index = scale + k;
        if (index < 0 || index >= static_cast<int>(digits.size())) return '0';
        return digits[static_cast<std::size_t>(index)];
    }
};

Digits FromUnsigned(std::uint64_t magnitude, bool negative) {
    Digits d;
    d.negative = negative;
    if (magnitude != 0) {
        d.digits = fmt::format_int(magnitude).str();
        d.scale = static_cast<int>(d.digits.size());
        d.Trim();
    }
    return d;
}

Digits FromSigned(std::int64_t value) {
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return FromUnsigned(magnitude, value < 0);
}

// Reads the output of to_chars in scientific form ("1.2345e+02", "5e-324").
Digits FromScientificText(std::string_view text, bool negative) {
    Digits d;
    d.negative = negative;
    std::size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    for (char c : mantissa)
        if (c != '.') d.digits.push_back(c);
    std::size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
        d.scale = 0;
        return d;
    }
    d.digits.erase(0, first);
    d.scale = exponent + 1;
    d.Trim();
    return d;
}

template <class F>
Digits FromFloating(F value, int significant /* 0: shortest */) {
    std::array<char, 64> buf{};
    F magnitude = std::fabs(value);
    std::to_chars_result r = significant > 0
        ? std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific, significant - 1)
        : std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific);
    return FromScientificText(std::string_view(buf.data(), static_cast<std::size_t>(r.ptr - buf.data())),
                              std::signbit(value));
}

// The exact binary value written with `decimals` fraction digits, correctly rounded (an exact
// tie to even). Returns the digits without sign, e.g. "1234.50".
template <class F>
std::string FixedText(F magnitude, int decimals) {
    std::vector<char> buf(static_cast<std::size_t>(decimals) + 400);
    std::to_chars_result r =
        std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed, decimals);
    return std::string(buf.data(), r.ptr);
}

void AppendGrouped(std::string& out, std::string_view integerDigits) {
    std::size_t n = integerDigits.size();
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(integerDigits[i]);
        std::size_t remaining = n - i - 1;
        if (remaining > 0 && remaining % 3 == 0) out.push_back(',');
    }
}

bool AllZeroDigits(std::string_view text) {
    for (char c : text)
        if (c >= '1' && c <= '9') return false;
    return true;
}

// Writes "integer[.fraction]" text with an optional sign and digit groups.
std::string FinishFixed(std::string_view text, bool negative, bool grouped, std::string_view suffix = {}) {
    std::string out;
    if (negative && !AllZeroDigits(text)) out.push_back('-');
    std::size_t dot = text.find('.');
    std::string_view integer = text.substr(0, dot);
    if (grouped)
        AppendGrouped(out, integer);
    else
        out.append(integer);
    if (dot != std::string_view::npos) out.append(text.substr(dot));
    out.append(suffix);
    return out;
}

// Fixed-point text of a digit buffer (integers, and doubles after their own rounding).
std::string FixedFromDigits(Digits d, int decimals) {
    d.RoundHalfUp(d.scale + decimals);
    std::string text;
    if (d.scale > 0) {
        for (int i = 0; i < d.scale; ++i) text.push_back(d.DigitAtFraction(i - d.scale));
    } else {
        text = "0";
    }
    if (decimals > 0) {
        text.push_back('.');
        for (int k = 0; k < decimals; ++k) text.push_back(d.DigitAtFraction(k));
    }
    return text;
}

void AppendExponent(std::string& out, char letter, int exponent, int minDigits, bool alwaysSign) {
    out.push_back(letter);
    if (exponent < 0)
        out.push_back('-');
    else if (alwaysSign)
        out.push_back('+');
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < minDigits) out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    out.append(digits);
}

// The general form: plain digits unless the exponent leaves [-5, maxDigits), then scientific.
std::string General(const Digits& d, int maxDigits, char expLetter) {
    std::string out;
    if (d.negative) out.push_back('-');
    if (d.IsZero()) {
        out.push_back('0');
        return out;
    }
    int digPos = d.scale;
    bool scientific = false;
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    std::size_t next = 0;
    if (digPos > 0) {
        for (int i = 0; i < digPos; ++i) out.push_back(next < d.digits.size() ? d.digits[next++] : '0');
    } else {
        out.push_back('0');
    }
    if (next < d.digits.size() || digPos < 0) {
        out.push_back('.');
        for (; digPos < 0; ++digPos) out.push_back('0');
        out.append(d.digits.substr(next));
    }
    if (scientific) AppendExponent(out, expLetter, d.scale - 1, 2, true);
    return out;
}

// Scientific form with `decimals` fraction digits and a three-digit exponent.
std::string Scientific(const Digits& d, int decimals, char expLetter) {
    std::string out;
    if (d.negative && !d.IsZero()) out.push_back('-');
    out.push_back(d.IsZero() ? '0' : d.digits[0]);
    if (decimals > 0) {
        out.push_back('.');
        for (int k = 1; k <= decimals; ++k)
            out.push_back(k < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(k)] : '0');
    }
    AppendExponent(out, expLetter, d.IsZero() ? 0 : d.scale - 1, 3, true);
    return out;
}

// ---- Standard format specifiers ----------------------------------------------------------

struct Standard {
    bool isStandard = false;
    char letter = 0;      // as written (case tells the exponent / hex letter case)
    int precision = -1;   // -1: none given
};

Standard ParseStandard(std::string_view format) {
    Standard s;
    if (format.empty()) {
        s.isStandard = true;
        s.letter = 'G';
        return s;
    }
    char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return s;
    if (format.size() > 1) {
        if (format.size() > 10) return s;
        int precision = 0;
        for (std::size_t i = 1; i < format.size(); ++i) {
            if (format[i] < '0' || format[i] > '9') return s;  // a custom format that starts with a letter
            precision = precision * 10 + (format[i] - '0');
        }
        if (precision > kMaxPrecision) throw FormatException("Precision specified exceeds the maximum of 1000.");
        s.precision = precision;
    }
    s.isStandard = true;
    s.letter = c;
    return s;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// ---- Custom formats ----------------------------------------------------------------------

std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

constexpr std::string_view kPerMille = "\xE2\x80\xB0";

// Splits a custom format into its ";" sections, honouring quotes and escapes.
std::vector<std::string_view> SplitSections(std::string_view format) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            std::size_t close = format.find(c, i + 1);
            i = close == std::string_view::npos ? format.size() : close;
        } else if (c == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.substr(start));
    return sections;
}

std::string_view PickSection(const std::vector<std::string_view>& sections, int wanted) {
    if (wanted < static_cast<int>(sections.size()) && !sections[static_cast<std::size_t>(wanted)].empty())
        return sections[static_cast<std::size_t>(wanted)];
    return sections[0];
}

struct SectionInfo {
    int digitCount = 0;   // placeholders in all
    int decimalPos = -1;  // placeholders before the decimal point
    int firstZero = std::numeric_limits<int>::max();
    int lastZero = 0;     // one past the last "0"
    bool groups = false;
    int scaleAdjust = 0;
    bool scientific = false;
};

// Recognises an exponent marker at `i` (E, e with optional sign and at least one 0).
bool ExponentAt(std::string_view s, std::size_t i, std::size_t& end, bool& alwaysSign, int& zeros) {
    std::size_t j = i + 1;
    alwaysSign = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
        alwaysSign = s[j] == '+';
        ++j;
    }
    if (j >= s.size() || s[j] != '0') return false;
    zeros = 0;
    while (j < s.size() && s[j] == '0') {
        ++zeros;
        ++j;
    }
    end = j;
    return true;
}

SectionInfo ScanSection(std::string_view s) {
    SectionInfo info;
    int thousandPos = -1;
    int thousandCount = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        switch (c) {
            case '#':
                ++info.digitCount;
                break;
            case '0':
                if (info.firstZero == std::numeric_limits<int>::max()) info.firstZero = info.digitCount;
                ++info.digitCount;
                info.lastZero = info.digitCount;
                break;
            case '.':
                if (info.decimalPos < 0) info.decimalPos = info.digitCount;
                break;
            case ',':
                if (info.digitCount > 0 && info.decimalPos < 0) {
                    if (thousandPos >= 0) {
                        if (thousandPos == info.digitCount) {
                            ++thousandCount;
                            break;
                        }
                        info.groups = true;
                    }
                    thousandPos = info.digitCount;
                    thousandCount = 1;
                }
                break;
            case '%':
                info.scaleAdjust += 2;
                break;
            case '\\':
                ++i;
                break;
            case '\'':
            case '"': {
                std::size_t close = s.find(c, i + 1);
                i = close == std::string_view::npos ? s.size() : close;
                break;
            }
            case 'E':
            case 'e': {
                std::size_t end;
                bool sign;
                int zeros;
                if (!info.scientific && ExponentAt(s, i, end, sign, zeros)) {
                    info.scientific = true;
                    i = end - 1;
                }
                break;
            }
            default:
                if (s.substr(i, kPerMille.size()) == kPerMille) {
                    info.scaleAdjust += 3;
                    i += kPerMille.size() - 1;
                }
                break;
        }
    }
    if (info.decimalPos < 0) info.decimalPos = info.digitCount;
    if (thousandPos >= 0) {
        if (thousandPos == info.decimalPos)
            info.scaleAdjust -= thousandCount * 3;
        else
            info.groups = true;
    }
    return info;
}

// Emits one section for a number already scaled and rounded.
std::string EmitSection(std::string_view s, const SectionInfo& info, const Digits& d, bool withSign) {
    const int intCount = info.decimalPos;
    const int minInt = info.firstZero < info.decimalPos ? info.decimalPos - info.firstZero : 0;
    const int minFrac = info.lastZero > info.decimalPos ? info.lastZero - info.decimalPos : 0;

    std::string out;
    if (withSign) out.push_back('-');

    // Integer digits (non-scientific) or mantissa digits (scientific).
    std::string intText;
    int exponent = 0;
    // Fraction digit k (0-based) and whether any non-zero digit lies at or after it.
    auto fracDigit = [&](int k) -> char {
        if (info.scientific) {
            int index = intCount + k;
            return index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)] : '0';
        }
        return d.DigitAtFraction(k);
    };
    auto moreFrac = [&](int k) -> bool {
        if (d.IsZero()) return false;
        int index = info.scientific ? intCount + k : d.scale + k;
        return index < static_cast<int>(d.digits.size());
    };
    if (info.scientific) {
        for (int i = 0; i < intCount; ++i)
            intText.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0');
        exponent = d.IsZero() ? 0 : d.scale - intCount;
    } else {
        for (int i = 0; i < d.scale; ++i) intText.push_back(d.DigitAtFraction(i - d.scale));
        if (static_cast<int>(intText.size()) < minInt)
            intText.insert(0, static_cast<std::size_t>(minInt) - intText.size(), '0');
    }

    const int len = static_cast<int>(intText.size());
    auto emitIntDigit = [&](int index) {  // index into intText
        out.push_back(intText[static_cast<std::size_t>(index)]);
        int fromRight = len - index;  // 1 for the units digit
        if (info.groups && !info.scientific && fromRight > 1 && (fromRight - 1) % 3 == 0) out.push_back(',');
    };

    int placeholder = 0;  // placeholders seen so far
    bool decimalSeen = false;
    bool intFlushed = false;  // digits without a placeholder of their own already written
    auto flushLeadingDigits = [&]() {
        // Digits beyond the integer placeholders go at the first one (or before the point).
        if (intFlushed) return;
        intFlushed = true;
        int extra = len - (intCount > 0 ? intCount - 1 : 0);
        if (intCount == 0) extra = len;
        for (int i = 0; i < extra; ++i) emitIntDigit(i);
    };

    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        switch (c) {
            case '#':
            case '0': {
                if (placeholder < intCount) {
                    if (placeholder == 0) {
                        flushLeadingDigits();
                    } else {
                        int fromRight = intCount - placeholder;
                        if (len >= fromRight) emitIntDigit(len - fromRight);
                    }
                } else {
                    if (!intFlushed) flushLeadingDigits();
                    int k = placeholder - intCount;
                    if (k < minFrac || moreFrac(k)) out.push_back(fracDigit(k));
                }
                ++placeholder;
                break;
            }
            case '.':
                if (decimalSeen) break;
                decimalSeen = true;
                flushLeadingDigits();
                if (minFrac > 0 || moreFrac(0)) out.push_back('.');
                break;
            case ',':
                break;
            case '\\':
                if (i + 1 < s.size()) {
                    std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(s[i + 1]));
                    out.append(s.substr(i + 1, n));
                    i += n;
                }
                break;
            case '\'':
            case '"': {
                std::size_t close = s.find(c, i + 1);
                std::size_t end = close == std::string_view::npos ? s.size() : close;
                out.append(s.substr(i + 1, end - i - 1));
                i = end;
                break;
            }
            case 'E':
            case 'e': {
                std::size_t end;
                bool alwaysSign;
                int zeros;
                if (info.scientific && ExponentAt(s, i, end, alwaysSign, zeros)) {
                    if (!intFlushed) flushLeadingDigits();
                    AppendExponent(out, c, exponent, zeros, alwaysSign);
                    i = end - 1;
                } else {
                    out.push_back(c);
                }
                break;
            }
            default:
                out.push_back(c);
                break;
        }
    }
    return out;
}

std::string CustomFormat(Digits d, std::string_view format) {
    std::vector<std::string_view> sections = SplitSections(format);
    int wanted = d.IsZero() ? 2 : (d.negative ? 1 : 0);
    std::string_view section = PickSection(sections, wanted);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SectionInfo info = ScanSection(section);
        Digits work = d;
        if (!work.IsZero()) {
            work.scale += info.scaleAdjust;
            int pos = info.scientific ? info.digitCount : work.scale + info.digitCount - info.decimalPos;
            work.RoundHalfUp(pos);
            if (work.IsZero() && attempt == 0) {
                std::string_view zeroSection = PickSection(sections, 2);
                if (zeroSection.data() != section.data()) {
                    section = zeroSection;
                    continue;
                }
            }
        }
        bool sign = d.negative && !work.IsZero() && section.data() == sections[0].data();
        return EmitSection(section, info, work, sign);
    }
    return {};  // not reached
}

// ---- Shared front ends ---------------------------------------------------------------------

std::string HexText(std::uint64_t bits, int width, const Standard& s) {
    std::uint64_t masked = width >= 64 ? bits : (bits & ((std::uint64_t{1} << width) - 1));
    std::string out = s.letter == 'x' ? fmt::format("{:x}", masked) : fmt::format("{:X}", masked);
    if (s.precision > static_cast<int>(out.size())) out.insert(0, static_cast<std::size_t>(s.precision) - out.size(), '0');
    return out;
}

std::string IntegerStandard(const Digits& d, const Standard& s, std::uint64_t rawBits, int width) {
    switch (Upper(s.letter)) {
        case 'D': {
            std::string out = d.negative ? "-" : "";
            std::string text = FixedFromDigits(d, 0);
            if (s.precision > static_cast<int>(text.size())) out.append(static_cast<std::size_t>(s.precision) - text.size(), '0');
            out.append(text);
            return out;
        }
        case 'X':
            return HexText(rawBits, width, s);
        case 'G':
        case 'R': {
            if (s.precision <= 0) return General(d, std::max<int>(d.scale, 1), s.letter == 'g' ? 'e' : 'E');
            Digits r = d;
            r.RoundHalfUp(s.precision);
            return General(r, s.precision, s.letter == 'g' ? 'e' : 'E');
        }
        case 'F':
            return FinishFixed(FixedFromDigits(d, s.precision < 0 ? 2 : s.precision), d.negative, false);
        case 'N':
            return FinishFixed(FixedFromDigits(d, s.precision < 0 ? 2 : s.precision), d.negative, true);
        case 'E': {
            int decimals = s.precision < 0 ? 6 : s.precision;
            Digits r = d;
            r.RoundHalfUp(decimals + 1);
            return Scientific(r, decimals, s.letter == 'e' ? 'e' : 'E');
        }
        case 'P': {
            Digits r = d;
            if (!r.IsZero()) r.scale += 2;
            return FinishFixed(FixedFromDigits(r, s.precision < 0 ? 2 : s.precision), d.negative, true, " %");
        }
        default:
            throw FormatException(kBadFormat);
    }
}

std::string FormatInteger(const Digits& d, std::uint64_t rawBits, int width, std::string_view format) {
    Standard s = ParseStandard(format);
    if (s.isStandard) return IntegerStandard(d, s, rawBits, width);
    return CustomFormat(d, format);
}

template <class F>
std::string NonFinite(F value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

template <class F>
std::string FloatingStandard(F value, const Standard& s, int roundTripDigits) {
    const bool negative = std::signbit(value);
    const F magnitude = std::fabs(value);
    switch (Upper(s.letter)) {
        case 'R':
            return General(FromFloating(value, 0), roundTripDigits, 'E');
        case 'G':
            if (s.precision <= 0) {
                Digits d = FromFloating(value, 0);
                return General(d, std::max<int>(roundTripDigits, static_cast<int>(d.digits.size())),
                               s.letter == 'g' ? 'e' : 'E');
            }
            return General(FromFloating(value, s.precision), s.precision, s.letter == 'g' ? 'e' : 'E');
        case 'F':
            return FinishFixed(FixedText(magnitude, s.precision < 0 ? 2 : s.precision), negative, false);
        case 'N':
            return FinishFixed(FixedText(magnitude, s.precision < 0 ? 2 : s.precision), negative, true);
        case 'E': {
            int decimals = s.precision < 0 ? 6 : s.precision;
            return Scientific(FromFloating(value, decimals + 1), decimals, s.letter == 'e' ? 'e' : 'E');
        }
        case 'P': {
            int decimals = s.precision < 0 ? 2 : s.precision;
            std::string text = FixedText(magnitude, decimals + 2);
            // Move the decimal point two places to the right.
            std::size_t dot = text.find('.');
            std::string shifted = text.substr(0, dot) + text.substr(dot + 1, 2);
            std::string rest = text.substr(dot + 3);
            std::size_t first = shifted.find_first_not_of('0');
            shifted = first == std::string::npos ? "0" : shifted.substr(first);
            if (!rest.empty()) shifted += "." + rest;
            return FinishFixed(shifted, negative, true, " %");
        }
        default:
            throw FormatException(kBadFormat);
    }
}

template <class F>
std::string FormatFloating(F value, std::string_view format, int roundTripDigits, int customDigits) {
    Standard s = ParseStandard(format);
    if (s.isStandard && (Upper(s.letter) == 'D' || Upper(s.letter) == 'X')) throw FormatException(kBadFormat);
    if (!std::isfinite(value)) return NonFinite(value);
    if (s.isStandard) return FloatingStandard(value, s, roundTripDigits);
    Digits d = value == 0 ? Digits{std::signbit(value), {}, 0} : FromFloating(value, customDigits);
    return CustomFormat(d, format);
}

// ---- Parsing --------------------------------------------------------------------------------

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimWhite(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && (IsWhite(text.back()) || text.back() == '\0')) text.remove_suffix(1);
    return text;
}

enum class IntResult { Ok, Format, Overflow };

// Reads [sign]digits into a magnitude; `negative` tells the sign.
IntResult ReadInteger(std::string_view text, bool& negative, std::uint64_t& magnitude) {
    text = TrimWhite(text);
    negative = false;
    magnitude = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return IntResult::Format;
    bool overflow = false;
    for (char c : text) {
        if (c < '0' || c > '9') return IntResult::Format;
        unsigned digit = static_cast<unsigned>(c - '0');
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    return overflow ? IntResult::Overflow : IntResult::Ok;
}

template <class T>
IntResult ParseSignedImpl(std::string_view text, T& result) {
    bool negative;
    std::uint64_t magnitude;
    IntResult r = ReadInteger(text, negative, magnitude);
    if (r != IntResult::Ok) return r;
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
    if (magnitude > limit) return IntResult::Overflow;
    result = negative ? static_cast<T>(0 - magnitude) : static_cast<T>(magnitude);
    return IntResult::Ok;
}

template <class T>
T ParseSignedOrThrow(std::string_view text, const char* typeName) {
    T value{};
    switch (ParseSignedImpl(text, value)) {
        case IntResult::Ok:
            return value;
        case IntResult::Overflow:
            throw OverflowException(std::string("Value was either too large or too small for an ") + typeName + ".");
        default:
            throw FormatException(std::string(kBadInput) + " (\"" + std::string(text) + "\")");
    }
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

template <class F>
bool TryParseFloating(std::string_view text, F& result) {
    text = TrimWhite(text);
    bool negative = false;
    std::string_view body = text;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (EqualsIgnoreCase(body, "Infinity") || body == "\xE2\x88\x9E") {
        result = negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
        return true;
    }
    if (EqualsIgnoreCase(body, "NaN")) {
        result = std::numeric_limits<F>::quiet_NaN();
        return true;
    }
    // Build a clean "digits[.digits][e[sign]digits]" text for from_chars.
    std::string clean;
    std::size_t i = 0;
    int mantissaDigits = 0;
    int firstSignificant = 0;  // decimal exponent estimate of the leading digit
    bool seenNonZero = false;
    int integerDigits = 0;
    while (i < body.size() && ((body[i] >= '0' && body[i] <= '9') || (body[i] == ',' && integerDigits > 0))) {
        if (body[i] != ',') {
            clean.push_back(body[i]);
            ++integerDigits;
            ++mantissaDigits;
            if (seenNonZero || body[i] != '0') {
                if (!seenNonZero) firstSignificant = 0;
                seenNonZero = true;
                ++firstSignificant;
            }
        }
        ++i;
    }
    if (i < body.size() && body[i] == '.') {
        clean.push_back('.');
        ++i;
        int position = 0;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
            clean.push_back(body[i]);
            ++mantissaDigits;
            --position;
            if (!seenNonZero && body[i] != '0') {
                seenNonZero = true;
                firstSignificant = position + 1;
            }
            ++i;
        }
    }
    if (mantissaDigits == 0) return false;
    long long exponent = 0;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) {
            expNegative = body[j] == '-';
            ++j;
        }
        if (j >= body.size() || body[j] < '0' || body[j] > '9') return false;
        while (j < body.size() && body[j] >= '0' && body[j] <= '9') {
            if (exponent < 100000) exponent = exponent * 10 + (body[j] - '0');
            ++j;
        }
        if (expNegative) exponent = -exponent;
        clean += "e" + std::to_string(exponent);
        i = j;
    }
    if (i != body.size()) return false;
    F value{};
    std::from_chars_result r = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero.
        bool huge = seenNonZero && (firstSignificant + exponent) > 0;
        value = huge ? std::numeric_limits<F>::infinity() : F(0);
    } else if (r.ec != std::errc() || r.ptr != clean.data() + clean.size()) {
        return false;
    }
    result = negative ? -value : value;
    return true;
}

template <class F>
F ParseFloatingOrThrow(std::string_view text) {
    F value{};
    if (!TryParseFloating(text, value)) throw FormatException(std::string(kBadInput) + " (\"" + std::string(text) + "\")");
    return value;
}

}  // namespace

namespace detail {

std::string FormatSigned(std::int64_t value, int bits, std::string_view format) {
    if (format.empty()) return fmt::format_int(value).str();
    return FormatInteger(FromSigned(value), static_cast<std::uint64_t>(value), bits, format);
}

std::string FormatUnsigned(std::uint64_t value, int bits, std::string_view format) {
    if (format.empty()) return fmt::format_int(value).str();
    return FormatInteger(FromUnsigned(value, false), value, bits, format);
}

}  // namespace detail

std::string ToText(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    return General(FromFloating(value, 0), 17, 'E');
}

std::string ToText(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
    return General(FromFloating(value, 0), 9, 'E');
}

std::string ToText(bool value) { return value ? "True" : "False"; }

std::string ToText(double value, std::string_view format) { return FormatFloating(value, format, 17, 15); }
std::string ToText(float value, std::string_view format) { return FormatFloating(value, format, 9, 7); }

std::int32_t ParseInt32(std::string_view text) { return ParseSignedOrThrow<std::int32_t>(text, "Int32"); }
std::int64_t ParseInt64(std::string_view text) { return ParseSignedOrThrow<std::int64_t>(text, "Int64"); }

std::uint64_t ParseUInt64(std::string_view text) {
    bool negative;
    std::uint64_t magnitude;
    IntResult r = ReadInteger(text, negative, magnitude);
    if (r == IntResult::Ok && negative && magnitude != 0) r = IntResult::Overflow;
    if (r == IntResult::Overflow) throw OverflowException("Value was either too large or too small for a UInt64.");
    if (r == IntResult::Format) throw FormatException(std::string(kBadInput) + " (\"" + std::string(text) + "\")");
    return magnitude;
}

bool TryParseInt32(std::string_view text, std::int32_t& result) {
    std::int32_t value{};
    if (ParseSignedImpl(text, value) != IntResult::Ok) return false;
    result = value;
    return true;
}

bool TryParseInt64(std::string_view text, std::int64_t& result) {
    std::int64_t value{};
    if (ParseSignedImpl(text, value) != IntResult::Ok) return false;
    result = value;
    return true;
}

double ParseDouble(std::string_view text) { return ParseFloatingOrThrow<double>(text); }
float ParseFloat(std::string_view text) { return ParseFloatingOrThrow<float>(text); }
bool TryParseDouble(std::string_view text, double& result) { return TryParseFloating(text, result); }
bool TryParseFloat(std::string_view text, float& result) { return TryParseFloating(text, result); }

}  // namespace platform
