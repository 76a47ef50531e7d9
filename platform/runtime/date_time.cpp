#include "platform/runtime/date_time.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/runtime/device_clock.h"
#include "platform/runtime/errors.h"

namespace platform {

namespace {

constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
constexpr std::array<int, 13> kDaysToMonth365 = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> kDaysToMonth366 = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                     "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 12> kMonthAbbr = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 7> kDayAbbr = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

const char* const kBadDateFormat = "Input string was not in a correct format.";
const char* const kBadPattern = "Input string was not in a correct format (date-time pattern).";

bool LeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

std::int64_t DateToTicks(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        throw ArgumentOutOfRangeException("Year, Month, and Day parameters describe an un-representable DateTime.");
    const auto& days = LeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    if (day < 1 || day > days[static_cast<std::size_t>(month)] - days[static_cast<std::size_t>(month) - 1])
        throw ArgumentOutOfRangeException("Year, Month, and Day parameters describe an un-representable DateTime.");
    std::int64_t y = year - 1;
    std::int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[static_cast<std::size_t>(month) - 1] + day - 1;
    return n * TimeSpan::TicksPerDay;
}

std::int64_t TimeToTicks(int hour, int minute, int second) {
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60)
        throw ArgumentOutOfRangeException("Hour, Minute, and Second parameters describe an un-representable DateTime.");
    return hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond;
}

struct DateParts {
    int year;
    int month;
    int day;
    int dayOfYear;  // 1-based
};

DateParts SplitDate(std::int64_t ticks) {
    int n = static_cast<int>(ticks / TimeSpan::TicksPerDay);
    int y400 = n / 146097;
    n -= y400 * 146097;
    int y100 = n / 36524;
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    int y4 = n / 1461;
    n -= y4 * 1461;
    int y1 = n / 365;
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    DateParts parts{};
    parts.year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    parts.dayOfYear = n + 1;
    const auto& days = LeapYear(parts.year) ? kDaysToMonth366 : kDaysToMonth365;
    int m = 1;
    while (n >= days[static_cast<std::size_t>(m)]) ++m;
    parts.month = m;
    parts.day = n - days[static_cast<std::size_t>(m) - 1] + 1;
    return parts;
}

std::int64_t CheckedTicks(std::int64_t ticks) {
    if (ticks < DateTime::MinTicks || ticks > DateTime::MaxTicks)
        throw ArgumentOutOfRangeException("The added or subtracted value results in an un-representable DateTime.");
    return ticks;
}

// A double amount of some unit in ticks, to the nearest tick, with range checks.
std::int64_t DoubleToTicks(double value, std::int64_t ticksPerUnit, bool forSpan) {
    if (std::isnan(value)) {
        if (forSpan) throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
        throw ArgumentOutOfRangeException("Value to add was out of range.");
    }
    double ticks = std::round(value * static_cast<double>(ticksPerUnit));
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    if (ticks >= 9223372036854775808.0 || ticks < -9223372036854775808.0) {
        if (forSpan) throw OverflowException("TimeSpan overflowed because the duration is too long.");
        throw ArgumentOutOfRangeException("Value to add was out of range.");
    }
    return static_cast<std::int64_t>(ticks);
}

// ---- Pattern tokens (shared by formatting and parsing) ----------------------------------------

enum class Tok { Year, Month, Day, Hour24, Hour12, Minute, Second, Fraction, FractionOpt, AmPm, ZoneK, ZoneZ, Era, Literal };

struct Token {
    Tok kind;
    int count = 0;
    std::string literal;
};

std::string ExpandStandard(char c) {
    switch (c) {
        case 'd': return "MM/dd/yyyy";
        case 'D': return "dddd, dd MMMM yyyy";
        case 'f': return "dddd, dd MMMM yyyy HH:mm";
        case 'F': return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'g': return "MM/dd/yyyy HH:mm";
        case 'G': return "MM/dd/yyyy HH:mm:ss";
        case 'M':
        case 'm': return "MMMM dd";
        case 'O':
        case 'o': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 'R':
        case 'r': return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't': return "HH:mm";
        case 'T': return "HH:mm:ss";
        case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'U': return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'Y':
        case 'y': return "yyyy MMMM";
        default: throw FormatException(kBadPattern);
    }
}

void AppendLiteral(std::vector<Token>& tokens, std::string_view text) {
    if (!tokens.empty() && tokens.back().kind == Tok::Literal) {
        tokens.back().literal.append(text);
    } else {
        tokens.push_back(Token{Tok::Literal, 0, std::string(text)});
    }
}

std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

std::vector<Token> Tokenize(std::string_view format) {
    std::vector<Token> tokens;
    auto run = [&](std::size_t i) {
        std::size_t j = i;
        while (j < format.size() && format[j] == format[i]) ++j;
        return static_cast<int>(j - i);
    };
    for (std::size_t i = 0; i < format.size();) {
        char c = format[i];
        int n = 1;
        switch (c) {
            case 'y': n = run(i); tokens.push_back({Tok::Year, n, {}}); break;
            case 'M': n = run(i); tokens.push_back({Tok::Month, n, {}}); break;
            case 'd': n = run(i); tokens.push_back({Tok::Day, n, {}}); break;
            case 'H': n = run(i); tokens.push_back({Tok::Hour24, std::min(n, 2), {}}); break;
            case 'h': n = run(i); tokens.push_back({Tok::Hour12, std::min(n, 2), {}}); break;
            case 'm': n = run(i); tokens.push_back({Tok::Minute, std::min(n, 2), {}}); break;
            case 's': n = run(i); tokens.push_back({Tok::Second, std::min(n, 2), {}}); break;
            case 'f':
            case 'F':
                n = run(i);
                if (n > 7) throw FormatException(kBadPattern);
                tokens.push_back({c == 'f' ? Tok::Fraction : Tok::FractionOpt, n, {}});
                break;
            case 't': n = run(i); tokens.push_back({Tok::AmPm, std::min(n, 2), {}}); break;
            case 'z': n = run(i); tokens.push_back({Tok::ZoneZ, std::min(n, 3), {}}); break;
            case 'K': tokens.push_back({Tok::ZoneK, 1, {}}); break;
            case 'g': n = run(i); tokens.push_back({Tok::Era, n, {}}); break;
            case ':': AppendLiteral(tokens, ":"); break;
            case '/': AppendLiteral(tokens, "/"); break;
            case '\'':
            case '"': {
                std::string text;
                std::size_t j = i + 1;
                bool closed = false;
                while (j < format.size()) {
                    if (format[j] == '\\' && j + 1 < format.size()) {
                        text.push_back(format[j + 1]);
                        j += 2;
                        continue;
                    }
                    if (format[j] == c) {
                        closed = true;
                        break;
                    }
                    text.push_back(format[j++]);
                }
                if (!closed) throw FormatException(kBadPattern);
                AppendLiteral(tokens, text);
                n = static_cast<int>(j - i + 1);
                break;
            }
            case '%': {
                if (i + 1 >= format.size() || format[i + 1] == '%') throw FormatException(kBadPattern);
                // The next character stands alone as a pattern letter.
                std::vector<Token> one = Tokenize(format.substr(i + 1, 1));
                for (auto& t : one) {
                    if (t.kind == Tok::Literal)
                        AppendLiteral(tokens, t.literal);
                    else
                        tokens.push_back(std::move(t));
                }
                n = 2;
                break;
            }
            case '\\': {
                if (i + 1 >= format.size()) throw FormatException(kBadPattern);
                std::size_t len = Utf8Length(static_cast<unsigned char>(format[i + 1]));
                AppendLiteral(tokens, format.substr(i + 1, len));
                n = static_cast<int>(1 + len);
                break;
            }
            default: {
                std::size_t len = Utf8Length(static_cast<unsigned char>(c));
                AppendLiteral(tokens, format.substr(i, len));
                n = static_cast<int>(len);
                break;
            }
        }
        i += static_cast<std::size_t>(n);
    }
    return tokens;
}

void AppendPadded(std::string& out, std::int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out.push_back('-');
    if (static_cast<int>(digits.size()) < width) out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    out.append(digits);
}

void AppendOffset(std::string& out, TimeSpan offset, int count) {
    std::int64_t minutes = offset.Ticks() / TimeSpan::TicksPerMinute;
    out.push_back(minutes < 0 ? '-' : '+');
    if (minutes < 0) minutes = -minutes;
    if (count == 1) {
        out.append(std::to_string(minutes / 60));
    } else {
        AppendPadded(out, minutes / 60, 2);
        if (count >= 3) {
            out.push_back(':');
            AppendPadded(out, minutes % 60, 2);
        }
    }
}

std::string FormatTokens(const DateTime& value, const std::vector<Token>& tokens) {
    std::string out;
    DateParts date = SplitDate(value.Ticks());
    const std::int64_t fraction = value.Ticks() % TimeSpan::TicksPerSecond;
    for (const Token& t : tokens) {
        switch (t.kind) {
            case Tok::Year:
                if (t.count <= 2)
                    AppendPadded(out, date.year % 100, t.count);
                else
                    AppendPadded(out, date.year, t.count);
                break;
            case Tok::Month:
                if (t.count <= 2)
                    AppendPadded(out, date.month, t.count);
                else
                    out.append((t.count == 3 ? kMonthAbbr : kMonthNames)[static_cast<std::size_t>(date.month) - 1]);
                break;
            case Tok::Day:
                if (t.count <= 2) {
                    AppendPadded(out, date.day, t.count);
                } else {
                    auto dow = static_cast<std::size_t>(value.DayOfWeek());
                    out.append((t.count == 3 ? kDayAbbr : kDayNames)[dow]);
                }
                break;
            case Tok::Hour24: AppendPadded(out, value.Hour(), t.count); break;
            case Tok::Hour12: {
                int h = value.Hour() % 12;
                AppendPadded(out, h == 0 ? 12 : h, t.count);
                break;
            }
            case Tok::Minute: AppendPadded(out, value.Minute(), t.count); break;
            case Tok::Second: AppendPadded(out, value.Second(), t.count); break;
            case Tok::Fraction:
            case Tok::FractionOpt: {
                std::string digits;
                AppendPadded(digits, fraction, 7);
                digits.resize(static_cast<std::size_t>(t.count));
                if (t.kind == Tok::FractionOpt) {
                    std::size_t end = digits.find_last_not_of('0');
                    digits.resize(end == std::string::npos ? 0 : end + 1);
                    if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out.append(digits);
                break;
            }
            case Tok::AmPm: {
                const char* designator = value.Hour() < 12 ? "AM" : "PM";
                out.append(designator, t.count == 1 ? 1 : 2);
                break;
            }
            case Tok::ZoneK:
                if (value.Kind() == DateTimeKind::Utc)
                    out.push_back('Z');
                else if (value.Kind() == DateTimeKind::Local)
                    AppendOffset(out, DeviceClock::Current()->UtcOffsetForLocal(value), 3);
                break;
            case Tok::ZoneZ: {
                TimeSpan offset = value.Kind() == DateTimeKind::Utc ? TimeSpan::Zero()
                                                                    : DeviceClock::Current()->UtcOffsetForLocal(value);
                AppendOffset(out, offset, t.count);
                break;
            }
            case Tok::Era: out.append("A.D."); break;
            case Tok::Literal: out.append(t.literal); break;
        }
    }
    return out;
}

// ---- Parsing ------------------------------------------------------------------------------

enum class Zone { None, Utc, Offset };

struct Parsed {
    int year = -1, month = -1, day = -1;
    int hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0;  // ticks
    int hour12 = -1;
    int ampm = -1;  // 0 AM, 1 PM
    int dayOfWeek = -1;
    Zone zone = Zone::None;
    TimeSpan offset;
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool MatchIgnoreCase(std::string_view text, std::size_t pos, std::string_view word) {
    if (pos + word.size() > text.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Lower(text[pos + i]) != Lower(word[i])) return false;
    return true;
}

bool ReadDigits(std::string_view text, std::size_t& pos, int minDigits, int maxDigits, int& value) {
    int count = 0;
    int v = 0;
    while (count < maxDigits && pos + static_cast<std::size_t>(count) < text.size()) {
        char c = text[pos + static_cast<std::size_t>(count)];
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        ++count;
    }
    if (count < minDigits) return false;
    pos += static_cast<std::size_t>(count);
    value = v;
    return true;
}

template <std::size_t N>
bool ReadName(std::string_view text, std::size_t& pos, const std::array<const char*, N>& names, int& index) {
    for (std::size_t i = 0; i < N; ++i) {
        std::string_view name = names[i];
        if (MatchIgnoreCase(text, pos, name)) {
            pos += name.size();
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

bool ReadOffset(std::string_view text, std::size_t& pos, TimeSpan& offset) {
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
    bool negative = text[pos] == '-';
    std::size_t p = pos + 1;
    int hours = 0, minutes = 0;
    if (!ReadDigits(text, p, 1, 2, hours)) return false;
    if (p < text.size() && text[p] == ':') {
        ++p;
        if (!ReadDigits(text, p, 2, 2, minutes)) return false;
    } else if (p + 1 < text.size() && text[p] >= '0' && text[p] <= '9') {
        if (!ReadDigits(text, p, 2, 2, minutes)) return false;
    }
    if (hours > 14 || minutes > 59) return false;
    std::int64_t ticks = hours * TimeSpan::TicksPerHour + minutes * TimeSpan::TicksPerMinute;
    offset = TimeSpan(negative ? -ticks : ticks);
    pos = p;
    return true;
}

bool ParseTokens(std::string_view text, const std::vector<Token>& tokens, Parsed& r) {
    std::size_t pos = 0;
    for (std::size_t ti = 0; ti < tokens.size(); ++ti) {
        const Token& t = tokens[ti];
        int v = 0;
        switch (t.kind) {
            case Tok::Year:
                if (t.count <= 2) {
                    if (!ReadDigits(text, pos, t.count, 2, v)) return false;
                    r.year = v < 30 ? 2000 + v : 1900 + v;  // two-digit years 1930 to 2029
                } else {
                    if (!ReadDigits(text, pos, t.count, t.count, v)) return false;
                    r.year = v;
                }
                break;
            case Tok::Month:
                if (t.count <= 2) {
                    if (!ReadDigits(text, pos, t.count, 2, v)) return false;
                    r.month = v;
                } else {
                    if (!ReadName(text, pos, t.count == 3 ? kMonthAbbr : kMonthNames, v)) return false;
                    r.month = v + 1;
                }
                break;
            case Tok::Day:
                if (t.count <= 2) {
                    if (!ReadDigits(text, pos, t.count, 2, v)) return false;
                    r.day = v;
                } else {
                    if (!ReadName(text, pos, t.count == 3 ? kDayAbbr : kDayNames, v)) return false;
                    r.dayOfWeek = v;
                }
                break;
            case Tok::Hour24:
                if (!ReadDigits(text, pos, t.count, 2, v)) return false;
                r.hour = v;
                break;
            case Tok::Hour12:
                if (!ReadDigits(text, pos, t.count, 2, v)) return false;
                r.hour12 = v;
                break;
            case Tok::Minute:
                if (!ReadDigits(text, pos, t.count, 2, v)) return false;
                r.minute = v;
                break;
            case Tok::Second:
                if (!ReadDigits(text, pos, t.count, 2, v)) return false;
                r.second = v;
                break;
            case Tok::Fraction:
            case Tok::FractionOpt: {
                std::size_t start = pos;
                int digits = 0;
                if (!ReadDigits(text, pos, t.kind == Tok::Fraction ? t.count : 0, t.count, v)) return false;
                digits = static_cast<int>(pos - start);
                std::int64_t ticks = v;
                for (int k = digits; k < 7; ++k) ticks *= 10;
                r.fraction = ticks;
                break;
            }
            case Tok::AmPm:
                if (t.count == 1) {
                    if (pos >= text.size()) return false;
                    char c = Lower(text[pos]);
                    if (c != 'a' && c != 'p') return false;
                    r.ampm = c == 'p' ? 1 : 0;
                    ++pos;
                } else if (MatchIgnoreCase(text, pos, "AM")) {
                    r.ampm = 0;
                    pos += 2;
                } else if (MatchIgnoreCase(text, pos, "PM")) {
                    r.ampm = 1;
                    pos += 2;
                } else {
                    return false;
                }
                break;
            case Tok::ZoneK:
                if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
                    r.zone = Zone::Utc;
                    ++pos;
                } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
                    if (!ReadOffset(text, pos, r.offset)) return false;
                    r.zone = Zone::Offset;
                }
                break;
            case Tok::ZoneZ:
                if (!ReadOffset(text, pos, r.offset)) return false;
                r.zone = Zone::Offset;
                break;
            case Tok::Era:
                if (MatchIgnoreCase(text, pos, "A.D.")) pos += 4;
                else if (MatchIgnoreCase(text, pos, "AD")) pos += 2;
                else return false;
                break;
            case Tok::Literal: {
                std::string_view lit = t.literal;
                // A point before an optional fraction may be left out together with the fraction.
                bool optionalPoint = lit.back() == '.' && ti + 1 < tokens.size() && tokens[ti + 1].kind == Tok::FractionOpt;
                if (text.substr(pos, lit.size()) == lit) {
                    pos += lit.size();
                } else if (optionalPoint && text.substr(pos, lit.size() - 1) == lit.substr(0, lit.size() - 1)) {
                    pos += lit.size() - 1;
                    ++ti;  // no fraction either
                } else {
                    return false;
                }
                break;
            }
        }
    }
    return pos == text.size();
}

// Turns parsed fields into a date-time. `keepUtc`: a "Z" gives a Utc value instead of local.
std::optional<DateTime> Build(const Parsed& p, bool keepUtc) {
    int year = p.year, month = p.month, day = p.day;
    if (year < 0 && month < 0 && day < 0) {
        DateTime today = DateTime::Now();
        year = today.Year();
        month = today.Month();
        day = today.Day();
    } else {
        if (year < 0) year = DateTime::Now().Year();
        if (month < 0) month = 1;
        if (day < 0) day = 1;
    }
    int hour = p.hour;
    if (p.hour12 >= 0) {
        if (p.hour12 > 12) return std::nullopt;
        hour = p.ampm < 0 ? p.hour12 : p.hour12 % 12 + (p.ampm == 1 ? 12 : 0);
    } else if (p.ampm >= 0) {
        if (hour > 12 && p.ampm == 0) return std::nullopt;
        if (p.ampm == 1 && hour < 12) hour += 12;
        if (p.ampm == 0 && hour == 12) hour = 0;
    }
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month))
        return std::nullopt;
    if (hour > 23 || p.minute > 59 || p.second > 59) return std::nullopt;
    std::int64_t ticks = DateToTicks(year, month, day) + TimeToTicks(hour, p.minute, p.second) + p.fraction;
    DateTime value(ticks);
    if (p.dayOfWeek >= 0 && static_cast<int>(value.DayOfWeek()) != p.dayOfWeek) return std::nullopt;
    if (p.zone == Zone::None) return value;
    std::int64_t utcTicks = ticks - (p.zone == Zone::Offset ? p.offset.Ticks() : 0);
    if (utcTicks < DateTime::MinTicks || utcTicks > DateTime::MaxTicks) return std::nullopt;
    DateTime utc(utcTicks, DateTimeKind::Utc);
    if (keepUtc && p.zone == Zone::Utc) return utc;
    return utc.ToLocalTime();
}

std::vector<Token> PatternTokens(std::string_view format) {
    if (format.empty()) throw FormatException(kBadPattern);
    if (format.size() == 1) return Tokenize(ExpandStandard(format[0]));
    return Tokenize(format);
}

std::optional<DateTime> TryPattern(std::string_view text, std::string_view format, bool keepUtc) {
    std::vector<Token> tokens = PatternTokens(format);
    Parsed parsed;
    if (!ParseTokens(text, tokens, parsed)) return std::nullopt;
    return Build(parsed, keepUtc);
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r'))) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || (text.back() >= '\t' && text.back() <= '\r'))) text.remove_suffix(1);
    return text;
}

[[noreturn]] void ThrowBadText(std::string_view text) {
    throw FormatException(std::string("String '") + std::string(text) + "' was not recognized as a valid DateTime.");
}

}  // namespace

// ---- TimeSpan ---------------------------------------------------------------------------------

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds) {
    // In milliseconds every part, and their sum, fits in 64 bits; only the ticks can overflow.
    std::int64_t ms = static_cast<std::int64_t>(days) * 86'400'000 + static_cast<std::int64_t>(hours) * 3'600'000 +
                      static_cast<std::int64_t>(minutes) * 60'000 + static_cast<std::int64_t>(seconds) * 1'000 +
                      milliseconds;
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / TicksPerMillisecond;
    if (ms > limit || ms < -limit)
        throw ArgumentOutOfRangeException("TimeSpan overflowed because the duration is too long.");
    ticks_ = ms * TicksPerMillisecond;
}

TimeSpan TimeSpan::FromMilliseconds(double value) { return TimeSpan(DoubleToTicks(value, TicksPerMillisecond, true)); }
TimeSpan TimeSpan::FromSeconds(double value) { return TimeSpan(DoubleToTicks(value, TicksPerSecond, true)); }
TimeSpan TimeSpan::FromMinutes(double value) { return TimeSpan(DoubleToTicks(value, TicksPerMinute, true)); }
TimeSpan TimeSpan::FromHours(double value) { return TimeSpan(DoubleToTicks(value, TicksPerHour, true)); }
TimeSpan TimeSpan::FromDays(double value) { return TimeSpan(DoubleToTicks(value, TicksPerDay, true)); }

TimeSpan TimeSpan::Add(TimeSpan other) const {
    std::int64_t result;
    if (__builtin_add_overflow(ticks_, other.ticks_, &result))
        throw OverflowException("TimeSpan overflowed because the duration is too long.");
    return TimeSpan(result);
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const {
    std::int64_t result;
    if (__builtin_sub_overflow(ticks_, other.ticks_, &result))
        throw OverflowException("TimeSpan overflowed because the duration is too long.");
    return TimeSpan(result);
}

TimeSpan TimeSpan::Negate() const {
    if (ticks_ == std::numeric_limits<std::int64_t>::min())
        throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
    return TimeSpan(-ticks_);
}

TimeSpan TimeSpan::Duration() const { return ticks_ < 0 ? Negate() : *this; }

std::string TimeSpan::ToString() const {
    std::string out;
    // Work on the magnitude in unsigned arithmetic so that MinValue prints too.
    std::uint64_t magnitude = ticks_ < 0 ? 0 - static_cast<std::uint64_t>(ticks_) : static_cast<std::uint64_t>(ticks_);
    if (ticks_ < 0) out.push_back('-');
    std::uint64_t days = magnitude / TicksPerDay;
    std::uint64_t rest = magnitude % TicksPerDay;
    if (days > 0) out += std::to_string(days) + ".";
    auto two = [&](std::uint64_t v) {
        if (v < 10) out.push_back('0');
        out += std::to_string(v);
    };
    two(rest / TicksPerHour);
    out.push_back(':');
    two((rest / TicksPerMinute) % 60);
    out.push_back(':');
    two((rest / TicksPerSecond) % 60);
    std::uint64_t fraction = rest % TicksPerSecond;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        out.push_back('.');
        out.append(7 - digits.size(), '0');
        out += digits;
    }
    return out;
}

TimeSpan TimeSpan::Parse(std::string_view input) {
    std::string_view text = Trim(input);
    auto fail = [&]() -> TimeSpan { throw FormatException(std::string("String '") + std::string(input) + "' was not recognized as a valid TimeSpan."); };
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && text[pos] == '-') {
        negative = true;
        ++pos;
    }
    auto readNumber = [&](std::int64_t& value, int maxDigits) {
        std::size_t start = pos;
        value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && static_cast<int>(pos - start) < maxDigits)
            value = value * 10 + (text[pos++] - '0');
        return pos > start;
    };
    std::int64_t first = 0, days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    if (!readNumber(first, 8)) return fail();
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        days = first;
        if (!readNumber(hours, 2)) return fail();
    } else {
        hours = first;
    }
    if (pos >= text.size() || text[pos] != ':') return fail();
    ++pos;
    if (!readNumber(minutes, 2)) return fail();
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!readNumber(seconds, 2)) return fail();
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            std::size_t start = pos;
            if (!readNumber(fraction, 7)) return fail();
            for (std::size_t k = pos - start; k < 7; ++k) fraction *= 10;
        }
    }
    if (pos != text.size() || hours > 23 || minutes > 59 || seconds > 59) return fail();
    // Days have at most 8 digits, so the sum stays far inside 64 bits.
    std::int64_t ticks = days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute +
                         seconds * TicksPerSecond + fraction;
    return TimeSpan(negative ? -ticks : ticks);
}

// ---- DateTime ---------------------------------------------------------------------------------

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
    if (ticks < MinTicks || ticks > MaxTicks)
        throw ArgumentOutOfRangeException("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind) : ticks_(DateToTicks(year, month, day)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : ticks_(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : ticks_(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second)), kind_(kind) {
    if (millisecond < 0 || millisecond >= 1000)
        throw ArgumentOutOfRangeException("Valid values are between 0 and 999, inclusive.");
    ticks_ += millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::UnixEpoch() { return DateTime(kUnixEpochTicks, DateTimeKind::Utc); }
DateTime DateTime::UtcNow() { return DeviceClock::Current()->UtcNow(); }
DateTime DateTime::Now() { return DeviceClock::Current()->LocalNow(); }
DateTime DateTime::Today() { return Now().Date(); }

bool DateTime::IsLeapYear(int year) {
    if (year < 1 || year > 9999) throw ArgumentOutOfRangeException("Year must be between 1 and 9999.");
    return LeapYear(year);
}

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) throw ArgumentOutOfRangeException("Month must be between one and twelve.");
    const auto& days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[static_cast<std::size_t>(month)] - days[static_cast<std::size_t>(month) - 1];
}

int DateTime::Year() const { return SplitDate(ticks_).year; }
int DateTime::Month() const { return SplitDate(ticks_).month; }
int DateTime::Day() const { return SplitDate(ticks_).day; }
int DateTime::DayOfYear() const { return SplitDate(ticks_).dayOfYear; }

platform::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<platform::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }

DateTime DateTime::Add(TimeSpan span) const {
    std::int64_t result;
    if (__builtin_add_overflow(ticks_, span.Ticks(), &result))
        throw ArgumentOutOfRangeException("The added or subtracted value results in an un-representable DateTime.");
    return DateTime(CheckedTicks(result), kind_);
}

DateTime DateTime::AddTicks(std::int64_t ticks) const { return Add(TimeSpan(ticks)); }
DateTime DateTime::Subtract(TimeSpan span) const {
    if (span.Ticks() == std::numeric_limits<std::int64_t>::min())
        throw ArgumentOutOfRangeException("The added or subtracted value results in an un-representable DateTime.");
    return Add(TimeSpan(-span.Ticks()));
}

DateTime DateTime::AddMilliseconds(double value) const { return AddTicks(DoubleToTicks(value, TimeSpan::TicksPerMillisecond, false)); }
DateTime DateTime::AddSeconds(double value) const { return AddTicks(DoubleToTicks(value, TimeSpan::TicksPerSecond, false)); }
DateTime DateTime::AddMinutes(double value) const { return AddTicks(DoubleToTicks(value, TimeSpan::TicksPerMinute, false)); }
DateTime DateTime::AddHours(double value) const { return AddTicks(DoubleToTicks(value, TimeSpan::TicksPerHour, false)); }
DateTime DateTime::AddDays(double value) const { return AddTicks(DoubleToTicks(value, TimeSpan::TicksPerDay, false)); }

DateTime DateTime::AddMonths(int months) const {
    if (months < -120000 || months > 120000) throw ArgumentOutOfRangeException("Months value must be between +/-120000.");
    DateParts parts = SplitDate(ticks_);
    long long index = static_cast<long long>(parts.year) * 12 + (parts.month - 1) + months;
    long long year = index / 12;
    int month = static_cast<int>(index % 12) + 1;
    if (year < 1 || year > 9999)
        throw ArgumentOutOfRangeException("The added or subtracted value results in an un-representable DateTime.");
    int day = std::min(parts.day, DaysInMonth(static_cast<int>(year), month));
    return DateTime(DateToTicks(static_cast<int>(year), month, day) + ticks_ % TimeSpan::TicksPerDay, kind_);
}

DateTime DateTime::AddYears(int years) const {
    if (years < -10000 || years > 10000) throw ArgumentOutOfRangeException("Years value must be between +/-10000.");
    return AddMonths(years * 12);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    std::shared_ptr<DeviceClock> clock = DeviceClock::Current();
    std::int64_t ticks = ticks_ + clock->UtcOffsetAt(DateTime(ticks_, DateTimeKind::Utc)).Ticks();
    // Near the ends of the calendar the result is held at the end.
    if (ticks < MinTicks) ticks = MinTicks;
    if (ticks > MaxTicks) ticks = MaxTicks;
    return DateTime(ticks, DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    std::shared_ptr<DeviceClock> clock = DeviceClock::Current();
    std::int64_t ticks = ticks_ - clock->UtcOffsetForLocal(*this).Ticks();
    if (ticks < MinTicks) ticks = MinTicks;
    if (ticks > MaxTicks) ticks = MaxTicks;
    return DateTime(ticks, DateTimeKind::Utc);
}

std::string DateTime::ToString() const { return ToString("G"); }

std::string DateTime::ToString(std::string_view format) const {
    if (format.empty()) return ToString("G");
    DateTime value = *this;
    if (format.size() == 1 && (format[0] == 'R' || format[0] == 'r') && kind_ == DateTimeKind::Local) value = ToUniversalTime();
    if (format.size() == 1 && format[0] == 'U') value = DateTime(ToUniversalTime().ticks_, DateTimeKind::Unspecified);
    return FormatTokens(value, PatternTokens(format));
}

DateTime DateTime::ParseExact(std::string_view text, std::string_view format) {
    std::optional<DateTime> value = TryPattern(text, format, false);
    if (!value) ThrowBadText(text);
    return *value;
}

bool DateTime::TryParseExact(std::string_view text, std::string_view format, DateTime& result) {
    std::optional<DateTime> value = TryPattern(text, format, false);
    if (!value) return false;
    result = *value;
    return true;
}

DateTime DateTime::ParseRoundTrip(std::string_view text) {
    std::optional<DateTime> value = TryPattern(Trim(text), "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'FFFFFFFK", true);
    if (!value) ThrowBadText(text);
    return *value;
}

bool DateTime::TryParse(std::string_view input, DateTime& result) {
    static const char* const kForms[] = {
        "yyyy-M-d",
        "yyyy-M-d'T'H:mm:ss.FFFFFFFK",
        "yyyy-M-d'T'H:mmK",
        "yyyy-M-d H:mm:ss.FFFFFFFK",
        "yyyy-M-d H:mmK",
        "yyyy/M/d",
        "yyyy/M/d H:mm:ss.FFFFFFFK",
        "yyyy/M/d H:mmK",
        "M/d/yyyy",
        "M/d/yyyy H:mm:ss.FFFFFFF",
        "M/d/yyyy H:mm",
        "M/d/yyyy h:mm:ss.FFFFFFF tt",
        "M/d/yyyy h:mm tt",
    };
    std::string_view text = Trim(input);
    for (const char* form : kForms) {
        std::optional<DateTime> value = TryPattern(text, form, false);
        if (value) {
            result = *value;
            return true;
        }
    }
    return false;
}

DateTime DateTime::Parse(std::string_view text) {
    DateTime result;
    if (!TryParse(text, result)) ThrowBadText(text);
    return result;
}

void PrintTo(const DateTime& value, std::ostream* os) {
    static const char* const kinds[] = {"Unspecified", "Utc", "Local"};
    *os << DateTime::SpecifyKind(value, DateTimeKind::Unspecified).ToString("o") << " ("
        << kinds[static_cast<int>(value.Kind())] << ")";
}

void PrintTo(const TimeSpan& value, std::ostream* os) { *os << value.ToString(); }

}  // namespace platform
