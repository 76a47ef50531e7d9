/*
 * Holds single values in memory, XORed with a random mask except for strings, and mirrors them
 * through SafeData when the mode is not None. Constructors end in Init, which sets key and mode,
 * lets a stored value replace the given one, and calls Reset. Reset updates the held value and the
 * store together, and most changes pass through it. Because Init writes back what it settled on,
 * constructing a synced object already stores a value.
 */
#include "storage/safe_values.h"

#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "platform/crypto/secure_random.h"
#include "platform/runtime/errors.h"

namespace Korvo {

namespace {

using Mode = SafeData::SyncMode;

// The draw repeats until the mask is not zero, since XOR with zero would leave the value in memory
// unchanged.
std::uint64_t DrawMask() {
    std::uint64_t mask = 0;
    while (mask == 0) platform::SecureRandom::FillNonZero(std::span(reinterpret_cast<std::uint8_t*>(&mask), sizeof mask));
    return mask;
}

}  // namespace

void safe_detail::MaskedWord::Put(std::uint64_t value) {
    // A new mask for each write changes both words even when the value stays the same. With mask
    // 0x0F the value 5 is kept as 0x0A, and XOR with the same mask gives 5 again.
    mask_ = DrawMask();
    masked_ = value ^ mask_;
}

// ---- SafeInt ----

SafeInt::SafeInt(std::int32_t n, std::string key, Mode syncMode) { Init(n, std::move(key), syncMode); }
SafeInt::SafeInt(std::string key, Mode syncMode) { Init(0, std::move(key), syncMode); }

void SafeInt::Init(std::int32_t n, std::string key, Mode syncMode) {
    key_ = std::move(key);
    syncMode_ = syncMode;
    // Key and mode must be set before this point, as both the read here and the write in Reset use
    // them. The given n serves as the default.
    if (syncMode_ != Mode::None) n = SafeData::Get(key_, n, syncMode_);
    Reset(n);
}

// Going through uint32 keeps the upper half of the word zero: -1 is put as 0xFFFFFFFF, not
// sign-extended to 64 bits.
void SafeInt::Hold(std::int32_t n) { value_.Put(static_cast<std::uint32_t>(n)); }

std::int32_t SafeInt::Reset(std::int32_t n) {
    Hold(n);
    if (syncMode_ != Mode::None) SafeData::Set(key_, n, syncMode_);
    return n;
}

std::int32_t SafeInt::Get() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value_.Take())); }

std::int32_t SafeInt::Incr(std::int32_t amount) {
    // Unsigned addition makes overflow wrap instead of being undefined: 2147483647 plus 1 becomes
    // -2147483648.
    const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(Get()) + static_cast<std::uint32_t>(amount));
    return Reset(sum);
}

// ---- SafeFloat ----

SafeFloat::SafeFloat(float n, std::string key, Mode syncMode) { Init(n, std::move(key), syncMode); }
SafeFloat::SafeFloat(std::string key, Mode syncMode) { Init(0.0f, std::move(key), syncMode); }

std::int32_t SafeFloat::StepsOf(float n) const {
    // Exact in double: the float times the precision, rounded half to even.
    const double steps = std::nearbyint(static_cast<double>(n) * precision_);
    // The range is tested while the number is still a double, because casting NaN or an oversized
    // double to int32 is undefined. With precision 100, 0.125 gives 12.5 and is held as 12 steps,
    // the even neighbour.
    if (!std::isfinite(steps) || steps < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        steps > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        throw platform::OverflowException("SafeFloat: the value does not fit the held range");
    return static_cast<std::int32_t>(steps);
}

std::int32_t SafeFloat::HeldSteps() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(steps_.Take()));
}

void SafeFloat::Init(float n, std::string key, Mode syncMode) {
    key_ = std::move(key);
    syncMode_ = syncMode;
    precision_ = kDefaultPrecision;
    if (syncMode_ != Mode::None) {
        const float persisted = SafeData::Get(key_, n, syncMode_);
        try {
            // Called only to see whether it throws. The precision has to be set by now, since the
            // limit depends on it; the given n gets no such guard and can still make Reset throw.
            StepsOf(persisted);
            n = persisted;
        } catch (const platform::OverflowException&) {
            // A stored value this holder cannot take: keep the given one.
        }
    }
    Reset(n);
}

float SafeFloat::Reset(float n) {
    // StepsOf runs first, so a value out of range throws before the held steps or the store
    // change. The store receives n itself, while Get later returns it rounded to whole steps.
    steps_.Put(static_cast<std::uint32_t>(StepsOf(n)));
    if (syncMode_ != Mode::None) SafeData::Set(key_, n, syncMode_);
    return n;
}

float SafeFloat::Get() const { return static_cast<float>(HeldSteps()) / static_cast<float>(precision_); }

float SafeFloat::Incr(float amount) {
    // The amount is rounded to steps before adding, so with precision 100 an amount of 0.004 adds
    // nothing. Adding whole steps avoids a trip through float, which cannot hold every count above
    // 16777216, and the 64-bit sum shows an overflow before anything is changed.
    const std::int64_t sum = static_cast<std::int64_t>(HeldSteps()) + StepsOf(amount);
    if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max())
        throw platform::OverflowException("SafeFloat: the sum does not fit the held range");
    steps_.Put(static_cast<std::uint32_t>(static_cast<std::int32_t>(sum)));
    const float value = Get();
    if (syncMode_ != Mode::None) SafeData::Set(key_, value, syncMode_);
    return value;
}

bool SafeFloat::Equal(float n) const {
    try {
        // Equality is judged in steps: with precision 100, a held 1.0 equals 1.001, as both give
        // 100.
        return StepsOf(n) == HeldSteps();
    } catch (const platform::OverflowException&) {
        return false;  // no held value lies outside the range
    }
}

void SafeFloat::SetPrecision(int precision) {
    if (precision <= 0) throw platform::ArgumentOutOfRangeException("SafeFloat: precision must be above 0");
    // The value must be read under the old precision before the new one is set. 1.25 held as 125
    // steps at precision 100 becomes 12 steps at precision 10 and then reads as 1.2. The store is
    // not rewritten.
    const float value = Get();
    const int before = precision_;
    precision_ = precision;
    try {
        steps_.Put(static_cast<std::uint32_t>(StepsOf(value)));
    } catch (...) {
        // The steps are still those of the old precision, so it must come back or Get would return
        // a differently scaled number.
        precision_ = before;
        throw;
    }
}

// ---- SafeDouble ----

SafeDouble::SafeDouble(double n, std::string key, Mode syncMode) { Init(n, std::move(key), syncMode); }
SafeDouble::SafeDouble(std::string key, Mode syncMode) { Init(0.0, std::move(key), syncMode); }

void SafeDouble::Init(double n, std::string key, Mode syncMode) {
    key_ = std::move(key);
    syncMode_ = syncMode;
    if (syncMode_ != Mode::None) n = SafeData::Get(key_, n, syncMode_);
    Reset(n);
}

void SafeDouble::Hold(double n) {
    // Rounding through the stored text form makes the held value match what a reload would give:
    // 1.23456 is held as 1.235.
    const double rounded = SafeData::ParseDouble(SafeData::TextOf(n)).value_or(n);
    bits_.Put(std::bit_cast<std::uint64_t>(rounded));
}

double SafeDouble::Reset(double n) {
    Hold(n);
    if (syncMode_ != Mode::None) SafeData::Set(key_, n, syncMode_);
    return n;
}

double SafeDouble::Get() const { return std::bit_cast<double>(bits_.Take()); }

double SafeDouble::Incr(double amount) {
    // Each sum starts from the rounded held value: adding 0.0004 to 0 returns 0.0004 but holds 0,
    // so such small amounts do not build up.
    const double sum = Get() + amount;
    Reset(sum);
    return sum;
}

bool SafeDouble::Equal(double n) const { return Get() == n; }

// ---- SafeBool ----

SafeBool::SafeBool(bool isTrue, std::string key, Mode syncMode) { Init(isTrue, std::move(key), syncMode); }
SafeBool::SafeBool(std::string key, Mode syncMode) { Init(false, std::move(key), syncMode); }

void SafeBool::Init(bool isTrue, std::string key, Mode syncMode) {
    key_ = std::move(key);
    syncMode_ = syncMode;
    if (syncMode_ != Mode::None) isTrue = SafeData::Get(key_, isTrue, syncMode_);
    Reset(isTrue);
}

bool SafeBool::Reset(bool isTrue) {
    flag_.Put(isTrue ? 1u : 0u);
    if (syncMode_ != Mode::None) SafeData::Set(key_, isTrue, syncMode_);
    return isTrue;
}

bool SafeBool::Get() const { return flag_.Take() == 1u; }

bool SafeBool::Toggle() { return Reset(!Get()); }

// ---- SafeString ----

SafeString::SafeString(std::string n, std::string key, Mode syncMode) {
    Init(std::move(n), std::move(key), syncMode);
}

void SafeString::Init(std::string n, std::string key, Mode syncMode) {
    key_ = std::move(key);
    syncMode_ = syncMode;
    if (syncMode_ != Mode::None) n = SafeData::Get(key_, n, syncMode_);
    Reset(std::move(n));
}

std::string SafeString::Reset(std::string n) {
    // Only an unsynced string is kept in the object, and it is not masked. In the other modes the
    // store has the sole copy and value_ is left alone.
    if (syncMode_ == Mode::None) value_ = n;
    else SafeData::Set(key_, n, syncMode_);
    return n;
}

std::string SafeString::Get() const {
    if (syncMode_ == Mode::None) return value_;
    // Read from the store on each call, so a missing or refused entry gives "" here rather than
    // the text passed to the constructor.
    return SafeData::Get(key_, std::string(), syncMode_);
}

// ---- SafeBigInteger ----

SafeBigInteger::SafeBigInteger(std::int32_t n, std::string key, Mode syncMode)
    : SafeBigInteger(BigInteger(n), std::move(key), syncMode) {}
SafeBigInteger::SafeBigInteger(const BigInteger& n, std::string key, Mode syncMode) {
    Init(n, std::move(key), syncMode);
}
SafeBigInteger::SafeBigInteger(std::string key, Mode syncMode) : SafeBigInteger(BigInteger(), std::move(key), syncMode) {}

void SafeBigInteger::Init(const BigInteger& n, std::string key, Mode syncMode) {
    key_ = std::move(key);
    syncMode_ = syncMode;
    Reset(syncMode_ != Mode::None ? SafeData::Get(key_, n, syncMode_) : n);
}

void SafeBigInteger::Hold(const BigInteger& n) {
    mask_ = DrawMask();
    const std::string text = n.ToString();
    masked_.assign(text.begin(), text.end());
    // Character i uses mask byte i % 8, so characters 0 and 8 share one. Shifting, unlike reading
    // the mask's memory, gives the same bytes on any machine. Get repeats this formula and must
    // change together with it.
    for (std::size_t i = 0; i < masked_.size(); ++i) masked_[i] ^= static_cast<std::uint8_t>(mask_ >> (8 * (i % 8)));
}

BigInteger SafeBigInteger::Reset(const BigInteger& n) {
    Hold(n);
    if (syncMode_ != Mode::None) SafeData::Set(key_, n, syncMode_);
    return n;
}

BigInteger SafeBigInteger::Get() const {
    std::string text(masked_.size(), '\0');
    for (std::size_t i = 0; i < masked_.size(); ++i)
        text[i] = static_cast<char>(masked_[i] ^ static_cast<std::uint8_t>(mask_ >> (8 * (i % 8))));
    // Unmasking gives back the decimal text that Hold took from ToString, so the number survives
    // at any length.
    return BigInteger::Parse(text);
}

BigInteger SafeBigInteger::Incr(const BigInteger& amount) { return Reset(Get() + amount); }

}  // namespace Korvo
