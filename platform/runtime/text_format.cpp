#include "platform/runtime/text_format.h"

#include <fmt/format.h>

#include "platform/runtime/errors.h"
#include "platform/runtime/utf16.h"

namespace platform {

namespace {

const char* const kBadFormat = "Input string was not in a correct format.";

[[noreturn]] void Fail(std::string_view format, const char* why) {
    throw FormatException(std::string(kBadFormat) + " " + why + " (\"" + std::string(format) + "\")");
}

}  // namespace

std::string FormatArg::Render(std::string_view format) const {
    switch (kind_) {
        case Kind::Signed: return detail::FormatSigned(signed_, bits_, format);
        case Kind::Unsigned: return detail::FormatUnsigned(unsigned_, bits_, format);
        case Kind::Bool: return ToText(signed_ != 0);
        case Kind::Float:
            return format.empty() ? ToText(static_cast<float>(double_)) : ToText(static_cast<float>(double_), format);
        case Kind::Double: return format.empty() ? ToText(double_) : ToText(double_, format);
        case Kind::Text: return text_;
        case Kind::Date: return format.empty() ? date_.ToString() : date_.ToString(format);
        case Kind::Span:
            if (!format.empty() && format != "c" && format != "t" && format != "T")
                throw FormatException("Input string was not in a correct format (time span format).");
            return span_.ToString();
    }
    return {};
}

std::string FormatList(std::string_view format, std::span<const FormatArg> args) {
    fmt::memory_buffer out;
    const std::size_t n = format.size();
    std::size_t i = 0;
    while (i < n) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            Fail(format, "A closing brace has no opening brace.");
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // A format item: {index[,alignment][:format]}
        ++i;
        if (i >= n || format[i] < '0' || format[i] > '9') Fail(format, "A format item needs an index.");
        std::size_t index = 0;
        while (i < n && format[i] >= '0' && format[i] <= '9') {
            index = index * 10 + static_cast<std::size_t>(format[i] - '0');
            if (index > 1'000'000) Fail(format, "The index is too large.");
            ++i;
        }
        while (i < n && format[i] == ' ') ++i;
        int alignment = 0;
        if (i < n && format[i] == ',') {
            ++i;
            while (i < n && format[i] == ' ') ++i;
            bool left = false;
            if (i < n && format[i] == '-') {
                left = true;
                ++i;
            }
            if (i >= n || format[i] < '0' || format[i] > '9') Fail(format, "The alignment is not a number.");
            while (i < n && format[i] >= '0' && format[i] <= '9') {
                alignment = alignment * 10 + (format[i] - '0');
                if (alignment > 1'000'000) Fail(format, "The alignment is too large.");
                ++i;
            }
            if (left) alignment = -alignment;
            while (i < n && format[i] == ' ') ++i;
        }
        std::string itemFormat;
        if (i < n && format[i] == ':') {
            ++i;
            while (true) {
                if (i >= n) Fail(format, "A format item is not closed.");
                char f = format[i];
                if (f == '}') {
                    if (i + 1 < n && format[i + 1] == '}') {
                        itemFormat.push_back('}');
                        i += 2;
                        continue;
                    }
                    break;
                }
                if (f == '{') {
                    if (i + 1 < n && format[i + 1] == '{') {
                        itemFormat.push_back('{');
                        i += 2;
                        continue;
                    }
                    Fail(format, "An opening brace inside a format item.");
                }
                itemFormat.push_back(f);
                ++i;
            }
        }
        if (i >= n || format[i] != '}') Fail(format, "A format item is not closed.");
        ++i;
        if (index >= args.size())
            throw FormatException(
                "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
        std::string text = args[index].Render(itemFormat);
        // Alignment pads to a width in characters (UTF-16 units), as the game counts text.
        std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        std::size_t length = width > 0 ? Utf16Length(text) : 0;
        std::string padding = length < width ? std::string(width - length, ' ') : std::string();
        if (alignment > 0) out.append(padding);
        out.append(text);
        if (alignment < 0) out.append(padding);
    }
    return fmt::to_string(out);
}

}  // namespace platform
