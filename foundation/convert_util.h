#pragma once
// Conversion and encryption of texts: MD5 texts, AES text encryption with a fixed or a random
// initialisation vector, Base64 and the library's web-safe Base64, nicknames and speed units.
// `Korvo::ConvertUtil` is the in-house library's; the older global `ConvertUtil` repeats part of
// it and adds a Rijndael text cipher with a 32-byte block.
//
// Text forms:
//  - MD5 text: the 16-byte digest of the UTF-8 bytes as 32 lower-case hexadecimal digits.
//  - web-safe Base64: standard Base64 with "+" -> "-", "/" -> "_" and "=" -> "," (the padding is
//    mapped, not dropped).
//  - encrypted text, fixed vector: Base64 of the cipher text.
//  - encrypted text, random vector: Base64 of the 16 vector bytes, "|", Base64 of the cipher text.
//    The web-safe mapping, when asked for, runs over the whole text; "|" is left alone.
//
// Errors: text that is not valid Base64 raises platform::FormatException, and so does a
// random-vector text without "|"; a wrong-size key or vector, cipher text that is not whole
// blocks and padding that does not check out (wrong key or vector, damaged text) raise
// platform::CryptographicException. The keys come from the settings (never from the source) and
// are never logged; a missing or wrong-size key setting raises platform::InvalidOperationException.
#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/mini_json.h"
#include "platform/crypto/aes_cbc.h"

namespace Korvo {

class ConvertUtil {
public:
    // Settings that hold the cipher key (32 bytes) and the fixed vector (16 bytes).
    static constexpr const char* SETTING_AES_KEY = "crypto.aes_key";
    static constexpr const char* SETTING_AES_IV = "crypto.aes_iv";

    // The AES-256 key of EncryptData and DecryptData.
    static std::vector<std::uint8_t> KORVO_AES_KEY();
    // The fixed vector the protected values pass to EncryptData and DecryptData.
    static std::vector<std::uint8_t> KORVO_AES_IV();

    static std::string MD5(std::string_view text);
    // MD5 text of the stream's bytes from its current position to its end.
    static std::string MD5(std::istream& stream);
    // Built byte by byte; equal to MD5 of text for every input.
    static std::string MD5Sum(std::string_view text);
    // The first four digest bytes read as a little-endian signed 32-bit integer.
    static std::int32_t MD5HashToInt(std::string_view text);

    // AES in CBC mode with PKCS#7 padding; the key size follows the key (32 bytes: AES-256).
    static platform::AesCbc CreateAES(std::span<const std::uint8_t> key, std::span<const std::uint8_t> vector);

    // An empty vector means none: a random one of 16 non-zero bytes is drawn and carried in front
    // of the cipher text. Empty data gives "" (no vector drawn).
    static std::string Encrypt(std::string_view data, std::span<const std::uint8_t> key,
                               std::span<const std::uint8_t> vector, bool safeBase64);
    // With no vector, the vector is read from the text before the first "|".
    static std::string Decrypt(std::string_view data, std::span<const std::uint8_t> key,
                               std::span<const std::uint8_t> vector, bool safeBase64);
    static std::string EncryptData(std::string_view data, std::span<const std::uint8_t> vector, bool safeBase64);
    static std::string DecryptData(std::string_view data, std::span<const std::uint8_t> vector, bool safeBase64);

    // "" for an empty text.
    static std::string StringToBase64(std::string_view text, bool safeBase64);
    // "" for an empty text; bytes that are not valid UTF-8 read as U+FFFD.
    static std::string Base64ToString(std::string_view text, bool safeBase64);
    static std::string StringToWebSafeBase64(std::string_view text);
    static std::string Base64ToWebSafeBase64(std::string_view base64);
    static std::string JsonToBase64(const MiniJSON::Dict& map);

    // "User#" + the first three and the last four characters (UTF-16 units) of the id;
    // platform::ArgumentOutOfRangeException for an id shorter than 4.
    static std::string CreateNick(std::string_view id);
    static float ConvertSpeedH2M(float kmsSpeed);
    static float ConvertSpeedM2H(float blockSpeed);
};

}  // namespace Korvo

// The older game-wide conversion utility.
class ConvertUtil {
public:
    static std::string MD5(std::string_view text);
    static std::string MD5(std::istream& stream);
    static std::string MD5Sum(std::string_view text);
    static std::string CreateNick(std::string_view id);
    static float ConvertSpeedH2M(float kmsSpeed);
    static float ConvertSpeedM2H(float blockSpeed);
    static std::string StringToWebSafeBase64(std::string_view text);
    static std::string Base64ToWebSafeBase64(std::string_view base64);
    static std::string JsonToBase64(const Korvo::MiniJSON::Dict& map);

    // Rijndael with a 32-byte block in ECB mode with zero padding, keyed with the 16 bytes of
    // Korvo::Constants::ENC_SALT, as web-safe Base64. Only a last partial block is padded, so an
    // empty text gives "".
    static std::string Encode(std::string_view text);
    // The text of all decrypted bytes: the zero bytes of the padding stay at the end as NULs.
    static std::string Decode(std::string_view text);
};
