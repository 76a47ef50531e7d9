#pragma once
// Persistence of the protected values (storage/safe_values.h): a value mirrored into the tagged
// preference store, either plain or as encrypted text.
//
// SyncMode:
//   None     the value lives in memory only; Get answers the given value, Set does nothing.
//   Normal   the value under its key in the tagged store: int, float and bool through the
//            store's typed accessors, double, string and big integer as text.
//   Encrypt  the text form, encrypted, as a string under the key:
//              Base64(vector) "|" Base64(AES-256-CBC cipher text) "|" Base64(HMAC-SHA256)
//            with a fresh random vector for every write (equal values do not give equal
//            texts) and the authentication code over the key and the first two pieces, so a
//            cipher text that was altered, or copied from another key, is refused instead of
//            decrypting to some other value. The cipher key is the setting
//            Korvo::ConvertUtil::SETTING_AES_KEY; the code's key is derived from it.
//
// Text forms, always in the classic "C" number format so that a value reads back the same on
// any device: int and big integer as decimal text; float as its shortest round-trip text;
// double with three decimals ("1.050"; an exact half rounds away from zero); bool "1" or "0";
// a string as itself.
//
// Reads never fail towards the caller: a missing value, one that fails the store's integrity
// check, an encrypted text that does not authenticate or decrypt, and a text that is not a
// number of the asked type all read as the given value (double: that value to three decimals).
// A write whose encryption fails stores "" (which reads as the default).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/big_integer.h"

namespace Korvo {

class SafeData {
public:
    SafeData() = delete;

    enum class SyncMode : int { None = 0, Normal = 1, Encrypt = 2 };

    static std::int32_t Get(std::string_view key, std::int32_t value, SyncMode mode);
    static float Get(std::string_view key, float value, SyncMode mode);
    static double Get(std::string_view key, double value, SyncMode mode);
    static bool Get(std::string_view key, bool value, SyncMode mode);
    static std::string Get(std::string_view key, const std::string& value, SyncMode mode);
    static std::string Get(std::string_view key, const char* value, SyncMode mode) {
        return Get(key, std::string(value), mode);
    }
    static BigInteger Get(std::string_view key, const BigInteger& value, SyncMode mode);

    static void Set(std::string_view key, std::int32_t value, SyncMode mode);
    static void Set(std::string_view key, float value, SyncMode mode);
    static void Set(std::string_view key, double value, SyncMode mode);
    static void Set(std::string_view key, bool value, SyncMode mode);
    static void Set(std::string_view key, const std::string& value, SyncMode mode);
    static void Set(std::string_view key, const char* value, SyncMode mode) { Set(key, std::string(value), mode); }
    static void Set(std::string_view key, const BigInteger& value, SyncMode mode);

    // The text forms above, and their parses (none for a text that is not one of the type).
    static std::string TextOf(std::int32_t value);
    static std::string TextOf(float value);
    static std::string TextOf(double value);
    static std::string TextOf(bool value);
    static std::string TextOf(const BigInteger& value);
    static std::optional<std::int32_t> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);
    static std::optional<bool> ParseBool(std::string_view text);
    static std::optional<BigInteger> ParseBigInteger(std::string_view text);

    // The Encrypt form of text under key; raises the cipher's errors (a missing key setting
    // among them). "" for an empty text.
    static std::string Seal(std::string_view key, std::string_view text);
    // The text sealed under key, or none when the stored text does not authenticate or decrypt.
    static std::optional<std::string> Unseal(std::string_view key, std::string_view stored);
};

}  // namespace Korvo
