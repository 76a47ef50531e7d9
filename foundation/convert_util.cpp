#include "foundation/convert_util.h"

#include <algorithm>
#include <string>

#include "platform/crypto/base64.h"
#include "platform/crypto/md5.h"
#include "platform/crypto/rijndael.h"
#include "platform/crypto/secure_random.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/utf16.h"
#include "platform/services/settings.h"
#include "shared/constants.h"

namespace Korvo {

namespace {

constexpr char kVectorSeparator = '|';
constexpr std::size_t kVectorSize = 16;

std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Decoded bytes as text; bytes that are not valid UTF-8 become U+FFFD.
std::string TextOf(std::span<const std::uint8_t> bytes) {
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return platform::FromUtf16(platform::ToUtf16(raw));
}

std::string ToWebSafe(std::string text) {
    for (char& c : text) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
        else if (c == '=') c = ',';
    }
    return text;
}

std::string FromWebSafe(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
        else if (c == ',') c = '=';
    }
    return out;
}

std::vector<std::uint8_t> KeySetting(const char* key, std::size_t size) {
    std::string value;
    try {
        value = platform::Settings::Get(key);
    } catch (const platform::KeyNotFoundException& error) {
        throw platform::InvalidOperationException(error.what());
    }
    if (value.size() != size)
        throw platform::InvalidOperationException("the setting \"" + std::string(key) + "\" must be " +
                                                  std::to_string(size) + " bytes long, not " +
                                                  std::to_string(value.size()));
    return {value.begin(), value.end()};
}

std::string CreateNickOf(std::string_view id) {
    const std::size_t length = platform::Utf16Length(id);
    if (length < 4)
        throw platform::ArgumentOutOfRangeException("a nickname needs an id of at least 4 characters, not " +
                                                    std::to_string(length));
    return "User#" + platform::Utf16Substring(id, 0, 3) + platform::Utf16Substring(id, length - 4, 4);
}

}  // namespace

std::vector<std::uint8_t> ConvertUtil::KORVO_AES_KEY() { return KeySetting(SETTING_AES_KEY, 32); }

std::vector<std::uint8_t> ConvertUtil::KORVO_AES_IV() { return KeySetting(SETTING_AES_IV, kVectorSize); }

std::string ConvertUtil::MD5(std::string_view text) { return platform::Md5Text(text); }

std::string ConvertUtil::MD5(std::istream& stream) { return platform::ToLowerHex(platform::Md5(stream)); }

std::string ConvertUtil::MD5Sum(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string sum;
    for (std::uint8_t b : platform::Md5(text)) {
        sum.push_back(kDigits[b >> 4]);
        sum.push_back(kDigits[b & 0x0f]);
    }
    if (sum.size() < 32) sum.insert(0, 32 - sum.size(), '0');
    return sum;
}

std::int32_t ConvertUtil::MD5HashToInt(std::string_view text) {
    const platform::Md5Digest digest = platform::Md5(text);
    const std::uint32_t value = std::uint32_t{digest[0]} | (std::uint32_t{digest[1]} << 8) |
                                (std::uint32_t{digest[2]} << 16) | (std::uint32_t{digest[3]} << 24);
    return static_cast<std::int32_t>(value);
}

platform::AesCbc ConvertUtil::CreateAES(std::span<const std::uint8_t> key, std::span<const std::uint8_t> vector) {
    return platform::AesCbc(key, vector);
}

std::string ConvertUtil::Encrypt(std::string_view data, std::span<const std::uint8_t> key,
                                 std::span<const std::uint8_t> vector, bool safeBase64) {
    if (data.empty()) return "";
    std::string out;
    std::vector<std::uint8_t> drawn;
    if (vector.empty()) {
        drawn = platform::SecureRandom::NonZeroBytes(kVectorSize);
        vector = drawn;
        out = platform::Base64Encode(drawn);
        out.push_back(kVectorSeparator);
    }
    out += platform::Base64Encode(CreateAES(key, vector).Encrypt(data));
    return safeBase64 ? ToWebSafe(std::move(out)) : out;
}

std::string ConvertUtil::Decrypt(std::string_view data, std::span<const std::uint8_t> key,
                                 std::span<const std::uint8_t> vector, bool safeBase64) {
    if (data.empty()) return "";
    const std::string text = safeBase64 ? FromWebSafe(data) : std::string(data);
    std::string_view cipherText = text;
    std::vector<std::uint8_t> carried;
    if (vector.empty()) {
        const auto separator = text.find(kVectorSeparator);
        if (separator == std::string::npos)
            throw platform::FormatException("the encrypted text carries no vector (no \"|\")");
        carried = platform::Base64Decode(std::string_view(text).substr(0, separator));
        cipherText = std::string_view(text).substr(separator + 1);
        // Only the second piece is the cipher text; anything after a further "|" is ignored.
        cipherText = cipherText.substr(0, cipherText.find(kVectorSeparator));
        vector = carried;
    }
    const std::vector<std::uint8_t> cipher = platform::Base64Decode(cipherText);
    return TextOf(CreateAES(key, vector).Decrypt(cipher));
}

std::string ConvertUtil::EncryptData(std::string_view data, std::span<const std::uint8_t> vector, bool safeBase64) {
    if (data.empty()) return "";
    return Encrypt(data, KORVO_AES_KEY(), vector, safeBase64);
}

std::string ConvertUtil::DecryptData(std::string_view data, std::span<const std::uint8_t> vector, bool safeBase64) {
    if (data.empty()) return "";
    return Decrypt(data, KORVO_AES_KEY(), vector, safeBase64);
}

std::string ConvertUtil::StringToBase64(std::string_view text, bool safeBase64) {
    if (text.empty()) return "";
    return safeBase64 ? StringToWebSafeBase64(text) : platform::Base64Encode(BytesOf(text));
}

std::string ConvertUtil::Base64ToString(std::string_view text, bool safeBase64) {
    if (text.empty()) return "";
    const std::string standard = safeBase64 ? FromWebSafe(text) : std::string(text);
    return TextOf(platform::Base64Decode(standard));
}

std::string ConvertUtil::StringToWebSafeBase64(std::string_view text) {
    return ToWebSafe(platform::Base64Encode(BytesOf(text)));
}

std::string ConvertUtil::Base64ToWebSafeBase64(std::string_view base64) { return ToWebSafe(std::string(base64)); }

std::string ConvertUtil::JsonToBase64(const MiniJSON::Dict& map) {
    return StringToWebSafeBase64(MiniJSON::Json::Serialize(MiniJSON::Value(map)));
}

std::string ConvertUtil::CreateNick(std::string_view id) { return CreateNickOf(id); }

float ConvertUtil::ConvertSpeedH2M(float kmsSpeed) { return kmsSpeed * 4.0f / 120.0f; }

float ConvertUtil::ConvertSpeedM2H(float blockSpeed) { return blockSpeed * 120.0f * 0.25f; }

}  // namespace Korvo

std::string ConvertUtil::MD5(std::string_view text) { return Korvo::ConvertUtil::MD5(text); }

std::string ConvertUtil::MD5(std::istream& stream) { return Korvo::ConvertUtil::MD5(stream); }

std::string ConvertUtil::MD5Sum(std::string_view text) { return Korvo::ConvertUtil::MD5Sum(text); }

std::string ConvertUtil::CreateNick(std::string_view id) { return Korvo::ConvertUtil::CreateNick(id); }

float ConvertUtil::ConvertSpeedH2M(float kmsSpeed) { return Korvo::ConvertUtil::ConvertSpeedH2M(kmsSpeed); }

float ConvertUtil::ConvertSpeedM2H(float blockSpeed) { return Korvo::ConvertUtil::ConvertSpeedM2H(blockSpeed); }

std::string ConvertUtil::StringToWebSafeBase64(std::string_view text) {
    return Korvo::ConvertUtil::StringToWebSafeBase64(text);
}

std::string ConvertUtil::Base64ToWebSafeBase64(std::string_view base64) {
    return Korvo::ConvertUtil::Base64ToWebSafeBase64(base64);
}

std::string ConvertUtil::JsonToBase64(const Korvo::MiniJSON::Dict& map) { return Korvo::ConvertUtil::JsonToBase64(map); }

namespace {

constexpr std::size_t kEncodeBlockSize = 32;

}  // namespace

std::string ConvertUtil::Encode(std::string_view text) {
    const platform::Rijndael cipher(Korvo::Constants::ENC_SALT(), kEncodeBlockSize);
    return Korvo::ToWebSafe(platform::Base64Encode(cipher.EncryptEcbZeroPadding(Korvo::BytesOf(text))));
}

std::string ConvertUtil::Decode(std::string_view text) {
    const auto cipherBytes = platform::Base64Decode(Korvo::FromWebSafe(text));
    const platform::Rijndael cipher(Korvo::Constants::ENC_SALT(), kEncodeBlockSize);
    return Korvo::TextOf(cipher.DecryptEcb(cipherBytes));
}
