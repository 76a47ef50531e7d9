#pragma once
// A text builder over a growable buffer of UTF-16 units that makes a string only when asked,
// and keeps it until the text changes.
//
//   Korvo::FastString text(32);
//   text.Append("Score ").Append(1200).Append(" / ").Append(2.5f);
//   label->SetText(text.ToString());        // "Score 1200 / 2.5"
//
// Growth: before appending n units, a full buffer grows to the larger of capacity + n and
// twice the capacity. Numbers are written culture-free: ints as plain digits; floats rounded to
// seven significant digits (to an integer from 1,000,000 up, a half to even), without trailing
// zeros ("2.5", "0.125", "0.05"); NaN and infinities as "NaN", "Infinity", "-Infinity".
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/collection_extensions.h"
#include "foundation/object_extension.h"

namespace Korvo {

class FastString {
public:
    // Raises platform::OverflowException for a negative capacity.
    explicit FastString(std::int32_t initialCapacity);

    // Whether the text is empty.
    bool IsEmpty() const;
    // The text; built from the buffer only when it changed since the last call.
    const std::string& ToString();

    // True (and the value is kept) when it differs from the last control value.
    bool IsModified(std::int32_t newControlValue);
    bool IsModified(const BoxedValue& newControlValue);

    FastString& Clear();
    // The text becomes str; ToString then returns it without building.
    void Set(std::string_view str);
    // The same with the value's text form.
    template <TextFormable T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    void Set(const T& value) {
        Set(std::string_view(TextForm(value)));
    }
    // Clears and appends each value's text form in order.
    template <class A, class B, class... Rest>
    void Set(const A& first, const B& second, const Rest&... rest) {
        Clear();
        Append(first);
        Append(second);
        (Append(rest), ...);
    }

    FastString& Append(std::string_view str);
    FastString& Append(std::int32_t value);
    FastString& Append(float value);
    // Any other value by its text form.
    template <TextFormable T>
        requires(!std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, std::int32_t> &&
                 !std::is_same_v<T, float>)
    FastString& Append(const T& value) {
        return Append(std::string_view(TextForm(value)));
    }

    // Replaces every occurrence of oldStr by newStr (empty: by nothing). An empty oldStr
    // changes nothing.
    FastString& Replace(std::string_view oldStr, std::string_view newStr);

    std::int32_t Capacity() const { return charsCapacity_; }
    std::int32_t Length() const { return bufferPos_; }
    // Whether the last built or set string matches the buffer.
    bool IsGenerated() const { return isGenerated_; }

private:
    void ReallocateIFN(std::int64_t count);
    void AppendUnits(std::u16string_view units);
    void PushUnit(char16_t unit);
    // Reverses the units from `from` to the end of the text.
    void ReverseFrom(std::int32_t from);

    std::string generatedString_;
    bool isGenerated_ = false;
    std::vector<char16_t> buffer_;
    std::int32_t bufferPos_ = 0;
    std::int32_t charsCapacity_ = 0;
    std::vector<char16_t> replacement_;
    BoxedValue valueControl_;
    std::int32_t valueControlInt_ = INT32_MIN;
};

}  // namespace Korvo
