#pragma once
// Protected values: small holders for numbers, flags and texts that keep their value out of
// reach of memory scanners, each optionally mirrored into the tagged preference store through
// Korvo::SafeData (storage/safe_data.h, which describes the stored forms).
//
// In memory every holder but SafeString keeps its value masked: XOR-ed with a random mask that
// is drawn again at every change, so the plain number or flag never stands in the object.
// SafeString keeps its text in memory only in mode None; with a mode it holds nothing and reads
// the store every time.
//
// Init(n, key, mode) keeps key and mode; with a mode other than None the persisted value wins
// over n when there is a valid one (a missing or tampered one leaves n), and the result is
// written straight back, so the key then holds a valid tagged value. SafeString does the same.
//
//   SafeInt         int; Incr wraps around as 32-bit two's complement.
//   SafeFloat       a whole number of steps of 1/precision (100000 after Init), the float
//                   rounded to the nearest step (a half to the even step). Reset persists the
//                   float unrounded, Incr the rounded result. A value whose step count does not
//                   fit 32 bits (about +-21474.83 at the default precision), or NaN, raises
//                   platform::OverflowException and leaves the holder as it was; a persisted
//                   value that cannot be held is ignored in favour of n.
//   SafeDouble      the value to three decimals, as its "0.000" text rounds it; Incr holds and
//                   persists the rounded sum and returns the sum before rounding.
//   SafeBool        the flag; Toggle flips and persists it.
//   SafeString      the text.
//   SafeBigInteger  an arbitrary-precision integer.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/big_integer.h"
#include "storage/safe_data.h"

namespace Korvo {

namespace safe_detail {

// A 64-bit word held XOR-ed with a random mask, re-masked at every write.
class MaskedWord {
public:
    MaskedWord() { Put(0); }
    void Put(std::uint64_t value);
    std::uint64_t Take() const { return masked_ ^ mask_; }

private:
    std::uint64_t masked_ = 0;
    std::uint64_t mask_ = 0;
};

}  // namespace safe_detail

class SafeInt final {
public:
    SafeInt(std::int32_t n, std::string key, SafeData::SyncMode syncMode);
    SafeInt(std::string key, SafeData::SyncMode syncMode);

    void Init(std::int32_t n, std::string key, SafeData::SyncMode syncMode);
    std::int32_t Reset(std::int32_t n);
    std::int32_t Get() const;
    std::int32_t Incr(std::int32_t amount);

    const std::string& key() const { return key_; }
    SafeData::SyncMode syncMode() const { return syncMode_; }

private:
    void Hold(std::int32_t n);
    std::string key_;
    SafeData::SyncMode syncMode_ = SafeData::SyncMode::None;
    safe_detail::MaskedWord value_;
};

class SafeFloat final {
public:
    static constexpr int kDefaultPrecision = 100000;

    SafeFloat(float n, std::string key, SafeData::SyncMode syncMode);
    SafeFloat(std::string key, SafeData::SyncMode syncMode);

    void Init(float n, std::string key, SafeData::SyncMode syncMode);
    float Reset(float n);
    float Get() const;
    float Incr(float amount);
    bool Equal(float n) const;
    // Keeps the current value, held from now on in steps of 1/precision (above 0, else
    // platform::ArgumentOutOfRangeException).
    void SetPrecision(int precision);

    int precision() const { return precision_; }
    const std::string& key() const { return key_; }
    SafeData::SyncMode syncMode() const { return syncMode_; }

private:
    std::int32_t StepsOf(float n) const;
    std::int32_t HeldSteps() const;
    std::string key_;
    SafeData::SyncMode syncMode_ = SafeData::SyncMode::None;
    int precision_ = kDefaultPrecision;
    safe_detail::MaskedWord steps_;
};

class SafeDouble final {
public:
    SafeDouble(double n, std::string key, SafeData::SyncMode syncMode);
    SafeDouble(std::string key, SafeData::SyncMode syncMode);

    void Init(double n, std::string key, SafeData::SyncMode syncMode);
    double Reset(double n);
    double Get() const;
    double Incr(double amount);
    bool Equal(double n) const;

    const std::string& key() const { return key_; }
    SafeData::SyncMode syncMode() const { return syncMode_; }

private:
    void Hold(double n);
    std::string key_;
    SafeData::SyncMode syncMode_ = SafeData::SyncMode::None;
    safe_detail::MaskedWord bits_;
};

class SafeBool final {
public:
    SafeBool(bool isTrue, std::string key, SafeData::SyncMode syncMode);
    SafeBool(std::string key, SafeData::SyncMode syncMode);

    void Init(bool isTrue, std::string key, SafeData::SyncMode syncMode);
    bool Reset(bool isTrue);
    bool Get() const;
    bool Toggle();

    const std::string& key() const { return key_; }
    SafeData::SyncMode syncMode() const { return syncMode_; }

private:
    std::string key_;
    SafeData::SyncMode syncMode_ = SafeData::SyncMode::None;
    safe_detail::MaskedWord flag_;
};

class SafeString final {
public:
    SafeString(std::string n, std::string key, SafeData::SyncMode syncMode);

    void Init(std::string n, std::string key, SafeData::SyncMode syncMode);
    std::string Reset(std::string n);
    std::string Get() const;

    const std::string& key() const { return key_; }
    SafeData::SyncMode syncMode() const { return syncMode_; }

private:
    std::string key_;
    SafeData::SyncMode syncMode_ = SafeData::SyncMode::None;
    std::string value_;  // mode None only
};

class SafeBigInteger final {
public:
    SafeBigInteger(std::int32_t n, std::string key, SafeData::SyncMode syncMode);
    SafeBigInteger(const BigInteger& n, std::string key, SafeData::SyncMode syncMode);
    SafeBigInteger(std::string key, SafeData::SyncMode syncMode);

    void Init(const BigInteger& n, std::string key, SafeData::SyncMode syncMode);
    BigInteger Reset(const BigInteger& n);
    BigInteger Get() const;
    BigInteger Incr(const BigInteger& amount);

    const std::string& key() const { return key_; }
    SafeData::SyncMode syncMode() const { return syncMode_; }

private:
    void Hold(const BigInteger& n);
    std::string key_;
    SafeData::SyncMode syncMode_ = SafeData::SyncMode::None;
    std::vector<std::uint8_t> masked_;  // the decimal text, XOR-ed with mask_
    std::uint64_t mask_ = 0;
};

}  // namespace Korvo
