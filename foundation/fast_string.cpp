#include "foundation/fast_string.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime/errors.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/numeric.h"
#include "platform/runtime/utf16.h"

namespace Korvo {

FastString::FastString(std::int32_t initialCapacity) {
    if (initialCapacity < 0) throw platform::OverflowException("Arithmetic operation resulted in an overflow.");
    charsCapacity_ = initialCapacity;
    buffer_.assign(static_cast<std::size_t>(initialCapacity), u'\0');
}

bool FastString::IsEmpty() const { return isGenerated_ ? generatedString_.empty() : bufferPos_ == 0; }

const std::string& FastString::ToString() {
    if (!isGenerated_) {
        generatedString_ = platform::FromUtf16(std::u16string_view(buffer_.data(), static_cast<std::size_t>(bufferPos_)));
        isGenerated_ = true;
    }
    return generatedString_;
}

bool FastString::IsModified(std::int32_t newControlValue) {
    if (newControlValue == valueControlInt_) return false;
    valueControlInt_ = newControlValue;
    return true;
}

bool FastString::IsModified(const BoxedValue& newControlValue) {
    if (newControlValue.ValueEquals(valueControl_)) return false;
    valueControl_ = newControlValue;
    return true;
}

FastString& FastString::Clear() {
    bufferPos_ = 0;
    isGenerated_ = false;
    return *this;
}

void FastString::Set(std::string_view str) {
    Clear();
    Append(str);
    generatedString_ = std::string(str);
    isGenerated_ = true;
}

FastString& FastString::Append(std::string_view str) {
    const std::u16string units = platform::ToUtf16(str);
    ReallocateIFN(static_cast<std::int64_t>(units.size()));
    AppendUnits(units);
    return *this;
}

FastString& FastString::Append(std::int32_t value) {
    ReallocateIFN(16);
    isGenerated_ = false;
    std::int64_t v = value;  // 64-bit, so the most negative int negates exactly
    if (v < 0) {
        PushUnit(u'-');
        v = -v;
    }
    const std::int32_t start = bufferPos_;
    do {
        PushUnit(static_cast<char16_t>(u'0' + v % 10));
        v /= 10;
    } while (v != 0);
    ReverseFrom(start);
    return *this;
}

FastString& FastString::Append(float value) {
    ReallocateIFN(32);
    isGenerated_ = false;
    if (std::isnan(value)) {
        AppendUnits(u"NaN");
        return *this;
    }
    if (std::isinf(value)) {
        AppendUnits(value > 0 ? u"Infinity" : u"-Infinity");
        return *this;
    }
    if (value == 0.0f) {
        PushUnit(u'0');
        return *this;
    }
    double v = value;
    if (v < 0) {
        PushUnit(u'-');
        v = -v;
    }
    // Scale up to seven integer digits; each step is one decimal.
    std::int32_t decimals = 0;
    while (v < 1000000.0) {
        v *= 10.0;
        ++decimals;
    }
    const std::string digits = platform::ToText(platform::RoundHalfEven(v), "F0");

    // Written from the last digit to the first, then reversed: trailing zeros of the fraction
    // are dropped, the point follows the last fraction digit, and zeros stand in for missing
    // digits until the integer part has a digit.
    const std::int32_t start = bufferPos_;
    std::size_t pos = digits.size();
    while (decimals > 0 && pos > 0 && digits[pos - 1] == '0') {
        --pos;
        --decimals;
    }
    bool integerWritten = false;
    for (;;) {
        PushUnit(static_cast<char16_t>(pos > 0 ? digits[--pos] : '0'));
        if (decimals > 0) {
            if (--decimals == 0) PushUnit(u'.');
        } else {
            integerWritten = true;
        }
        if (pos == 0 && integerWritten) break;
    }
    ReverseFrom(start);
    return *this;
}

FastString& FastString::Replace(std::string_view oldStr, std::string_view newStr) {
    if (bufferPos_ == 0 || oldStr.empty()) return *this;
    const std::u16string oldUnits = platform::ToUtf16(oldStr);
    const std::u16string newUnits = platform::ToUtf16(newStr);
    const auto length = static_cast<std::size_t>(bufferPos_);
    replacement_.clear();
    for (std::size_t i = 0; i < length;) {
        const auto here = buffer_.begin() + static_cast<std::ptrdiff_t>(i);
        if (i + oldUnits.size() <= length && std::equal(oldUnits.begin(), oldUnits.end(), here)) {
            replacement_.insert(replacement_.end(), newUnits.begin(), newUnits.end());
            i += oldUnits.size();
        } else {
            replacement_.push_back(buffer_[i]);
            ++i;
        }
    }
    ReallocateIFN(static_cast<std::int64_t>(replacement_.size()) - bufferPos_);
    std::copy(replacement_.begin(), replacement_.end(), buffer_.begin());
    bufferPos_ = static_cast<std::int32_t>(replacement_.size());
    replacement_.clear();
    isGenerated_ = false;
    return *this;
}

void FastString::ReallocateIFN(std::int64_t count) {
    if (count <= 0 || bufferPos_ + count <= charsCapacity_) return;
    const std::int64_t grown = std::max<std::int64_t>(charsCapacity_ + count, 2 * static_cast<std::int64_t>(charsCapacity_));
    if (grown > std::numeric_limits<std::int32_t>::max())
        throw platform::OverflowException("The text is too long for the builder.");
    charsCapacity_ = static_cast<std::int32_t>(grown);
    buffer_.resize(static_cast<std::size_t>(charsCapacity_), u'\0');
}

void FastString::AppendUnits(std::u16string_view units) {
    ReallocateIFN(static_cast<std::int64_t>(units.size()));
    std::copy(units.begin(), units.end(), buffer_.begin() + bufferPos_);
    bufferPos_ += static_cast<std::int32_t>(units.size());
    isGenerated_ = false;
}

void FastString::PushUnit(char16_t unit) {
    ReallocateIFN(1);
    buffer_[static_cast<std::size_t>(bufferPos_++)] = unit;
}

void FastString::ReverseFrom(std::int32_t from) {
    std::reverse(buffer_.begin() + from, buffer_.begin() + bufferPos_);
}

}  // namespace Korvo
