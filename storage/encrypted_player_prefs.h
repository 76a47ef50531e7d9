#pragma once
// The tagged preference store: every value the game keeps about the player, stored plain in the
// engine's preference store next to an integrity tag. A value whose tag is missing or does not
// match (edited outside the game, copied from another installation) reads as the caller's
// default.
//
// A value under key K takes two engine keys:
//   K            the value: text (strings and encoded arrays), int (ints and bools), float
//   K + "_dbl_kv" the tag: MD5 text of "K_type_privateKey_udi_valueText", where type is
//                "string" (strings, arrays), "int" (ints, bools as 1/0) or "float", privateKey
//                comes from the settings ("prefs.private_key") and udi is the per-install
//                identifier. The value and its tag are written in one durable step.
//
// Arrays are stored as Base64 text (with a "string" tag) of a byte sequence whose first byte
// is the ArrayType; numbers are little-endian on every machine:
//   ints    01, then each element as 4 bytes                 {5, -1} -> 01 05000000 FFFFFFFF
//   floats  00, then each element's IEEE-754 single bits as 4 bytes
//   bools   02, the count as 4 bytes, then one bit per element (element k: byte 5 + k/8,
//           bit k%8)                                          {t, f, t} -> 02 03000000 05
//   strings 03, then one byte per element: its length in UTF-16 code units; the stored text
//           is the Base64, "|", then the elements joined     {"ab", "", "xyz"} -> "AwIAAw==|abxyz"
// Array data of the wrong shape is logged as "Corrupt preference file for " + K and reads as an
// empty array. Nothing here fails towards the caller on missing or tampered data.
//
// Every setter answers whether the value and its tag were stored: false (with an error in the
// log) when the write failed or the engine's store is in memory only, so the value would not be
// there at the next start. Callers that do not need to know may ignore the answer.
//
// The first operation of any kind reads (or, in a fresh installation, makes) the per-install
// identifier; from then on the engine's store carries it into the fresh store should the file
// be found damaged, so that the values kept and written later still verify.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class EncryptedPlayerPrefs {
public:
    EncryptedPlayerPrefs() = delete;

    enum class ArrayType : std::uint8_t { Float = 0, Int32 = 1, Bool = 2, String = 3 };

    static constexpr const char* encKeySuffix = "dbl_kv";
    // The setting that holds the private key of the tags.
    static constexpr const char* SETTING_PRIVATE_KEY = "prefs.private_key";

    // Both the value and its tag are stored; the tag need not match.
    static bool HasKey(std::string_view _key);
    static void DeleteKey(std::string_view _key);
    // Clears the whole engine store, the per-install identifier included; a new identifier is
    // made at the next use, so values written afterwards keep verifying after a restart.
    static void DeleteAll();

    static std::string GetString(std::string_view _key);
    static std::string GetString(std::string_view _key, std::string_view _default);
    static bool SetString(std::string_view _key, std::string_view _val);

    static std::int32_t GetInt(std::string_view _key);
    static std::int32_t GetInt(std::string_view _key, std::int32_t _default);
    static bool SetInt(std::string_view _key, std::int32_t _val);

    static float GetFloat(std::string_view _key);
    static float GetFloat(std::string_view _key, float _default);
    static bool SetFloat(std::string_view _key, float _val);

    static bool GetBool(std::string_view _key);
    static bool GetBool(std::string_view _key, bool _default);
    static bool SetBool(std::string_view _key, bool _val);

    // The one-argument getters give an empty array when the key is absent. The three-argument
    // getters give `_size` copies of `_default` when it is absent (OverflowException for a
    // negative size) and otherwise what the one-argument getter gives.
    static std::vector<std::int32_t> GetIntArray(std::string_view _key);
    static std::vector<std::int32_t> GetIntArray(std::string_view _key, std::int32_t _default, std::int32_t _size);
    static bool SetIntArray(std::string_view _key, const std::vector<std::int32_t>& _val);

    static std::vector<float> GetFloatArray(std::string_view _key);
    static std::vector<float> GetFloatArray(std::string_view _key, float _default, std::int32_t _size);
    static bool SetFloatArray(std::string_view _key, const std::vector<float>& _val);

    static std::vector<bool> GetBoolArray(std::string_view _key);
    static std::vector<bool> GetBoolArray(std::string_view _key, bool _default, std::int32_t _size);
    static bool SetBoolArray(std::string_view _key, const std::vector<bool>& _val);

    static std::vector<std::string> GetStringArray(std::string_view _key);
    static std::vector<std::string> GetStringArray(std::string_view _key, std::string_view _default,
                                                   std::int32_t _size);
    // Null elements are replaced by "" in the given array itself. An element longer than 255
    // UTF-16 code units cannot be stored: ArgumentOutOfRangeException, and nothing is written.
    static bool SetStringArray(std::string_view _key, std::vector<std::optional<std::string>>& _val);
    static bool SetStringArray(std::string_view _key, const std::vector<std::string>& _val);

    // The 32-digit lower-case MD5 text of the UTF-8 bytes.
    static std::string Md5(std::string_view _str);
    static bool SaveEncryption(std::string_view _key, std::string_view _type, std::string_view _val);
    static bool CheckEncryption(std::string_view _key, std::string_view _type, std::string_view _val);

    // Forgets the private key and the per-install identifier read so far (tests).
    static void ResetForTesting();
};
