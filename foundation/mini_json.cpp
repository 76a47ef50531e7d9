#include "foundation/mini_json.h"

#include "platform/runtime/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace Korvo::MiniJSON {

namespace {

// ---- UTF-8 ----

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at text[pos]; sets length to the bytes used. Malformed bytes
// (overlong forms, surrogates, beyond U+10FFFF, truncated sequences) give U+FFFD, one byte each.
char32_t DecodeUtf8(std::string_view text, std::size_t pos, std::size_t& length) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    length = 1;
    if (b0 < 0x80) return b0;
    int extra;
    char32_t cp;
    char32_t minimum;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    if (pos + static_cast<std::size_t>(extra) >= text.size()) return kReplacement;
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    length = static_cast<std::size_t>(extra) + 1;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Builds UTF-8 text from code points and UTF-16 code units, joining surrogate pairs.
class TextBuilder {
public:
    void AppendUnit(char16_t unit) {
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            FlushHigh();
            high_ = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (high_ != 0) {
                const char32_t cp = 0x10000 + ((static_cast<char32_t>(high_) - 0xD800) << 10) +
                                    (static_cast<char32_t>(unit) - 0xDC00);
                high_ = 0;
                AppendUtf8(text_, cp);
            } else {
                AppendUtf8(text_, kReplacement);
            }
        } else {
            AppendCodePoint(unit);
        }
    }
    void AppendCodePoint(char32_t cp) {
        FlushHigh();
        AppendUtf8(text_, cp);
    }
    std::string Take() {
        FlushHigh();
        return std::move(text_);
    }

private:
    void FlushHigh() {
        if (high_ != 0) AppendUtf8(text_, kReplacement);
        high_ = 0;
    }
    std::string text_;
    char16_t high_ = 0;
};

// The platform's Unicode white-space test.
bool IsWhiteSpace(char32_t c) {
    if (c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0) return true;
    if (c < 0x1680) return false;
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool IsWordBreak(char32_t c) {
    switch (c) {
        case '{': case '}': case '[': case ']': case ',': case ':': case '"':
            return true;
        default:
            return IsWhiteSpace(c);
    }
}

int HexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// ---- reader ----

enum class TOKEN {
    NONE = 0,
    CURLY_OPEN = 1,
    CURLY_CLOSE = 2,
    SQUARED_OPEN = 3,
    SQUARED_CLOSE = 4,
    COLON = 5,
    COMMA = 6,
    STRING = 7,
    NUMBER = 8,
    TRUE = 9,
    FALSE = 10,
    NULL_ = 11,
};

// Reads one value from a text. The text is only viewed; the parser lives for one call.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Value Parse() {
        Value value = ParseValue();
        if (aborted_) return Value();
        return value;
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }

    char32_t PeekChar() const {
        if (AtEnd()) throw platform::FormatException("JSON text ended where a character was expected");
        std::size_t length;
        return DecodeUtf8(text_, pos_, length);
    }

    char32_t NextChar() {
        if (AtEnd()) throw platform::FormatException("JSON text ended where a character was expected");
        std::size_t length;
        const char32_t c = DecodeUtf8(text_, pos_, length);
        pos_ += length;
        return c;
    }

    void EatWhitespace() {
        while (IsWhiteSpace(PeekChar())) {
            NextChar();
            if (AtEnd()) break;
        }
    }

    std::string NextWord() {
        std::string word;
        while (!IsWordBreak(PeekChar())) {
            AppendUtf8(word, NextChar());
            if (AtEnd()) break;
        }
        return word;
    }

    TOKEN NextToken() {
        EatWhitespace();
        if (AtEnd()) return TOKEN::NONE;
        switch (PeekChar()) {
            case '{': return TOKEN::CURLY_OPEN;
            case '}': NextChar(); return TOKEN::CURLY_CLOSE;
            case '[': return TOKEN::SQUARED_OPEN;
            case ']': NextChar(); return TOKEN::SQUARED_CLOSE;
            case ',': NextChar(); return TOKEN::COMMA;
            case '"': return TOKEN::STRING;
            case ':': return TOKEN::COLON;
            case '-': case '0': case '1': case '2': case '3': case '4':
            case '5': case '6': case '7': case '8': case '9':
                return TOKEN::NUMBER;
            default:
                break;
        }
        const std::string word = NextWord();
        if (word == "false") return TOKEN::FALSE;
        if (word == "true") return TOKEN::TRUE;
        if (word == "null") return TOKEN::NULL_;
        return TOKEN::NONE;
    }

    Value ParseValue() { return ParseByToken(NextToken()); }

    Value ParseByToken(TOKEN token) {
        switch (token) {
            case TOKEN::STRING: return Value(ParseString());
            case TOKEN::NUMBER: return ParseNumber();
            case TOKEN::CURLY_OPEN: return ParseObject();
            case TOKEN::SQUARED_OPEN: return ParseArray();
            case TOKEN::TRUE: return Value(true);
            case TOKEN::FALSE: return Value(false);
            default: return Value();
        }
    }

    // Counts one level of nesting for the lifetime of an array or object parse.
    struct DepthGuard {
        explicit DepthGuard(Parser& p) : parser(p) {
            if (++parser.depth_ > Json::MaxDepth) parser.aborted_ = true;
        }
        ~DepthGuard() { --parser.depth_; }
        Parser& parser;
    };

    Value ParseObject() {
        DepthGuard guard(*this);
        if (aborted_) return Value();
        NextChar();  // the "{"
        Dict table;
        while (true) {
            switch (NextToken()) {
                case TOKEN::NONE:
                    return Value();
                case TOKEN::COMMA:
                    continue;
                case TOKEN::CURLY_CLOSE:
                    return Value(std::move(table));
                default: {
                    std::string name = ParseString();
                    if (NextToken() != TOKEN::COLON) return Value();
                    NextChar();  // the ":"
                    Value value = ParseValue();
                    if (aborted_) return Value();
                    table.Set(std::move(name), std::move(value));
                    break;
                }
            }
        }
    }

    Value ParseArray() {
        DepthGuard guard(*this);
        if (aborted_) return Value();
        NextChar();  // the "["
        List array;
        while (true) {
            const TOKEN token = NextToken();
            switch (token) {
                case TOKEN::NONE:
                    return Value();
                case TOKEN::COMMA:
                    continue;
                case TOKEN::SQUARED_CLOSE:
                    return Value(std::move(array));
                case TOKEN::COLON:
                    // The tokenizer never takes a ":" here, so going on would meet it forever.
                    aborted_ = true;
                    return Value();
                default:
                    array.push_back(ParseByToken(token));
                    if (aborted_) return Value();
                    break;
            }
        }
    }

    std::string ParseString() {
        TextBuilder s;
        NextChar();  // the opening quote, whatever character stands there
        while (!AtEnd()) {
            char32_t c = NextChar();
            if (c == '"') break;
            if (c != '\\') {
                s.AppendCodePoint(c);
                continue;
            }
            if (AtEnd()) break;
            c = NextChar();
            switch (c) {
                case '"': case '\\': case '/': s.AppendCodePoint(c); break;
                case 'b': s.AppendCodePoint(8); break;
                case 'f': s.AppendCodePoint(12); break;
                case 'n': s.AppendCodePoint(10); break;
                case 'r': s.AppendCodePoint(13); break;
                case 't': s.AppendCodePoint(9); break;
                case 'u': {
                    unsigned unit = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int digit = HexDigit(NextChar());
                        if (digit < 0) throw platform::FormatException("bad \\u escape in JSON text");
                        unit = unit * 16 + static_cast<unsigned>(digit);
                    }
                    s.AppendUnit(static_cast<char16_t>(unit));
                    break;
                }
                default:
                    break;  // any other escaped character is dropped
            }
        }
        return s.Take();
    }

    Value ParseNumber() {
        const std::string word = NextWord();
        const char* first = word.data();
        const char* last = word.data() + word.size();
        // Integers stay integers; anything with a fraction or an exponent (the writer prints
        // large doubles as "1E+18") and integers too big for 64 bits read as doubles.
        if (word.find_first_of(".eE") == std::string::npos) {
            std::int64_t parsed = 0;
            const auto r = std::from_chars(first, last, parsed);
            if (r.ec == std::errc() && r.ptr == last) return Value(parsed);
            if (r.ec != std::errc::result_out_of_range) return Value(std::int64_t{0});
        }
        double parsed = 0.0;
        const auto r = std::from_chars(first, last, parsed, std::chars_format::general);
        if (r.ec != std::errc() || r.ptr != last || !std::isfinite(parsed)) parsed = 0.0;
        return Value(parsed);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    bool aborted_ = false;
};

// ---- writer ----

class Serializer {
public:
    std::string Take() { return std::move(builder_); }

    void SerializeValue(const Value& value) {
        switch (value.Kind()) {
            case ValueKind::Null: builder_ += "null"; break;
            case ValueKind::String: SerializeString(value.AsString()); break;
            case ValueKind::Bool: builder_ += value.AsBool() ? "true" : "false"; break;
            case ValueKind::List: SerializeArray(value.AsList()); break;
            case ValueKind::Dict: SerializeObject(value.AsDict()); break;
            case ValueKind::Int: builder_ += std::to_string(value.AsInt()); break;
            case ValueKind::Double: {
                const double d = value.AsDouble();
                builder_ += std::isfinite(d) ? platform::ToText(d) : "null";
                break;
            }
            case ValueKind::Float: {
                const float f = value.AsFloat();
                builder_ += std::isfinite(f) ? platform::ToText(f) : "null";
                break;
            }
        }
    }

    void SerializeObject(const Dict& dict) {
        bool first = true;
        builder_ += '{';
        for (const auto& [key, value] : dict) {
            if (!first) builder_ += ',';
            SerializeString(key);
            builder_ += ':';
            SerializeValue(value);
            first = false;
        }
        builder_ += '}';
    }

    void SerializeArray(const List& list) {
        bool first = true;
        builder_ += '[';
        for (const auto& value : list) {
            if (!first) builder_ += ',';
            SerializeValue(value);
            first = false;
        }
        builder_ += ']';
    }

    void SerializeString(std::string_view text) {
        builder_ += '"';
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t length;
            const char32_t cp = DecodeUtf8(text, pos, length);
            pos += length;
            if (cp >= 0x10000) {
                const char32_t v = cp - 0x10000;
                WriteUnit(static_cast<char16_t>(0xD800 + (v >> 10)));
                WriteUnit(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
            } else {
                WriteUnit(static_cast<char16_t>(cp));
            }
        }
        builder_ += '"';
    }

private:
    void WriteUnit(char16_t unit) {
        switch (unit) {
            case '"': builder_ += "\\\""; return;
            case '\\': builder_ += "\\\\"; return;
            case 8: builder_ += "\\b"; return;
            case 12: builder_ += "\\f"; return;
            case 10: builder_ += "\\n"; return;
            case 13: builder_ += "\\r"; return;
            case 9: builder_ += "\\t"; return;
            default: break;
        }
        if (unit >= 32 && unit <= 126) {
            builder_ += static_cast<char>(unit);
            return;
        }
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(unit));
        builder_ += buf;
    }

    std::string builder_;
};

}  // namespace

// ---- Dict ----

bool Dict::ContainsKey(std::string_view key) const { return index_.find(key) != index_.end(); }

const Value* Dict::Find(std::string_view key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

Value* Dict::Find(std::string_view key) {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

const Value& Dict::At(std::string_view key) const {
    const Value* v = Find(key);
    if (v == nullptr) throw platform::KeyNotFoundException("JSON member '" + std::string(key) + "' is absent");
    return *v;
}

Value& Dict::At(std::string_view key) {
    Value* v = Find(key);
    if (v == nullptr) throw platform::KeyNotFoundException("JSON member '" + std::string(key) + "' is absent");
    return *v;
}

Value& Dict::operator[](std::string_view key) {
    if (Value* v = Find(key)) return *v;
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), Value());
    return entries_.back().second;
}

void Dict::Set(std::string key, Value value) {
    if (Value* v = Find(key)) {
        *v = std::move(value);
        return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
}

bool Dict::Remove(std::string_view key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [k, i] : index_)
        if (i > at) --i;
    return true;
}

void Dict::Clear() {
    entries_.clear();
    index_.clear();
}

// ---- Value ----

const char* ValueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Null: return "null";
        case ValueKind::Bool: return "boolean";
        case ValueKind::Int: return "integer";
        case ValueKind::Double: return "double";
        case ValueKind::Float: return "float";
        case ValueKind::String: return "text";
        case ValueKind::List: return "list";
        case ValueKind::Dict: return "map";
    }
    return "unknown";
}

namespace {
[[noreturn]] void ThrowKind(ValueKind actual, const char* wanted) {
    throw platform::InvalidCastException(std::string("JSON value is a ") + ValueKindName(actual) + ", not a " +
                                         wanted);
}
}  // namespace

Value::Value(char32_t c) : data_(std::string()) {
    AppendUtf8(std::get<std::string>(data_), c);
}

Value::Value(const char* s) {
    if (s == nullptr)
        data_ = nullptr;
    else
        data_ = std::string(s);
}

bool Value::AsBool() const {
    if (!IsBool()) ThrowKind(Kind(), "boolean");
    return std::get<bool>(data_);
}
std::int64_t Value::AsInt() const {
    if (!IsInt()) ThrowKind(Kind(), "integer");
    return std::get<std::int64_t>(data_);
}
double Value::AsDouble() const {
    if (!IsDouble()) ThrowKind(Kind(), "double");
    return std::get<double>(data_);
}
float Value::AsFloat() const {
    if (!IsFloat()) ThrowKind(Kind(), "float");
    return std::get<float>(data_);
}
const std::string& Value::AsString() const {
    if (!IsString()) ThrowKind(Kind(), "text");
    return std::get<std::string>(data_);
}
const List& Value::AsList() const {
    if (!IsList()) ThrowKind(Kind(), "list");
    return std::get<List>(data_);
}
List& Value::AsList() {
    if (!IsList()) ThrowKind(Kind(), "list");
    return std::get<List>(data_);
}
const Dict& Value::AsDict() const {
    if (!IsDict()) ThrowKind(Kind(), "map");
    return std::get<Dict>(data_);
}
Dict& Value::AsDict() {
    if (!IsDict()) ThrowKind(Kind(), "map");
    return std::get<Dict>(data_);
}

// ---- Json ----

Value Json::Deserialize(std::string_view json) { return Parser(json).Parse(); }

Value Json::Deserialize(const char* json) {
    if (json == nullptr) return Value();
    return Deserialize(std::string_view(json));
}

Value Json::Deserialize(const std::optional<std::string>& json) {
    if (!json) return Value();
    return Deserialize(std::string_view(*json));
}

std::string Json::Serialize(const Value& value) {
    Serializer serializer;
    serializer.SerializeValue(value);
    return serializer.Take();
}

}  // namespace Korvo::MiniJSON
