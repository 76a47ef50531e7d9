#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "crypto/crypto_test_util.h"
#include "foundation/convert_util.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_errors.h"
#include "platform/runtime/errors.h"
#include "platform/services/settings.h"

using crypto_test::Bytes;
using platform::CryptographicException;
using platform::FormatException;
using platform::ScopedSettingOverride;
using KConvert = Korvo::ConvertUtil;

namespace {

const std::vector<std::uint8_t> kKey = Bytes("0123456789abcdef0123456789abcdef");
const std::vector<std::uint8_t> kVector = Bytes("fedcba9876543210");

// Runs with a known cipher key and vector, whatever the settings file holds.
class ConvertUtilTest : public ::testing::Test {
protected:
    ScopedSettingOverride key{KConvert::SETTING_AES_KEY, "0123456789abcdef0123456789abcdef"};
    ScopedSettingOverride iv{KConvert::SETTING_AES_IV, "fedcba9876543210"};
};

TEST(ConvertUtilDigest, Md5AndMd5SumAgreeAndHashUtf8) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC\xF0\x9F\x8E\xAE", "eb4be01a6c58148069cc89ccb85401d8"},  // é日本🎮
    };
    for (const auto& [text, md5] : cases) {
        EXPECT_EQ(KConvert::MD5(text), md5);
        EXPECT_EQ(KConvert::MD5Sum(text), md5);
        EXPECT_EQ(::ConvertUtil::MD5(text), md5);
        EXPECT_EQ(::ConvertUtil::MD5Sum(text), md5);
        std::istringstream stream("skip" + text);
        stream.seekg(4);
        EXPECT_EQ(KConvert::MD5(stream), md5);
    }
}

TEST(ConvertUtilDigest, Md5HashToIntReadsTheFirstFourBytesLittleEndian) {
    EXPECT_EQ(KConvert::MD5HashToInt(""), -645128748);     // d4 1d 8c d9
    EXPECT_EQ(KConvert::MD5HashToInt("abc"), -1739587184);  // 90 01 50 98
    EXPECT_EQ(KConvert::MD5HashToInt("hello"), 708854109);  // 5d 41 40 2a
}

TEST_F(ConvertUtilTest, FixedVectorGivesPlainBase64OfTheCipherText) {
    // Reference values from the openssl command line (aes-256-cbc, same key and vector).
    const std::pair<const char*, const char*> cases[] = {
        {"hello, korvo", "BOGZ/SBqVGxmr4kU/iYR8w=="},
        {"Hello Korvo Slide! 1234567890 ab", "kbuUKNQquy3DzquSw47+b3Ad3CG3e4VO6+RC7TgSnUsvAvT14JUYgEWjBRo/o4Uw"},
    };
    for (const auto& [plain, cipher] : cases) {
        EXPECT_EQ(KConvert::Encrypt(plain, kKey, kVector, false), cipher);
        EXPECT_EQ(KConvert::EncryptData(plain, KConvert::KORVO_AES_IV(), false), cipher);
        EXPECT_EQ(KConvert::Decrypt(cipher, kKey, kVector, false), plain);
        EXPECT_EQ(KConvert::DecryptData(cipher, KConvert::KORVO_AES_IV(), false), plain);
    }
    const std::string safe = KConvert::EncryptData("hello, korvo", kVector, true);
    EXPECT_EQ(safe, "BOGZ_SBqVGxmr4kU_iYR8w,,");
    EXPECT_EQ(KConvert::DecryptData(safe, kVector, true), "hello, korvo");
    // Without the vector, the fixed-vector form has no vector part to read.
    EXPECT_THROW(KConvert::DecryptData("BOGZ/SBqVGxmr4kU/iYR8w==", {}, false), FormatException);
}

TEST_F(ConvertUtilTest, RandomVectorIsFreshNonZeroAndCarriedInFront) {
    const std::string text = "the same text, twice \xE2\x9C\x93";
    const std::string first = KConvert::EncryptData(text, {}, false);
    const std::string second = KConvert::EncryptData(text, {}, false);
    EXPECT_NE(first, second);
    for (const std::string& out : {first, second}) {
        const auto bar = out.find('|');
        ASSERT_EQ(bar, 24u) << out;
        EXPECT_EQ(out.substr(22, 2), "==");
        const auto vector = platform::Base64Decode(out.substr(0, 24));
        ASSERT_EQ(vector.size(), 16u);
        for (auto b : vector) EXPECT_NE(b, 0);
        EXPECT_EQ(out.find('|', bar + 1), std::string::npos);
        EXPECT_EQ(KConvert::DecryptData(out, {}, false), text);
        // A text that still carries its vector part cannot be read with a given vector.
        EXPECT_THROW(KConvert::DecryptData(out, kVector, false), FormatException);
    }
    // Pieces after a second "|" are ignored.
    EXPECT_EQ(KConvert::DecryptData(first + "|anything", {}, false), text);
}

TEST_F(ConvertUtilTest, WebSafeRandomVectorFormHasNoPlusSlashOrEquals) {
    // Over many draws the standard form surely contains "+" and "/"; the safe form never does.
    bool sawMappedCharacters = false;
    for (int i = 0; i < 40; ++i) {
        const std::string plain = "value " + std::to_string(i);
        const std::string out = KConvert::EncryptData(plain, {}, true);
        EXPECT_EQ(out.find_first_of("+/="), std::string::npos) << out;
        EXPECT_EQ(out.substr(22, 3), ",,|") << out;
        sawMappedCharacters = sawMappedCharacters || out.find_first_of("-_") != std::string::npos;
        EXPECT_EQ(KConvert::DecryptData(out, {}, true), plain);
    }
    EXPECT_TRUE(sawMappedCharacters);
}

TEST_F(ConvertUtilTest, EmptyDataGivesEmptyTextWithoutAVector) {
    EXPECT_EQ(KConvert::EncryptData("", {}, false), "");
    EXPECT_EQ(KConvert::EncryptData("", {}, true), "");
    EXPECT_EQ(KConvert::Encrypt("", kKey, kVector, false), "");
    EXPECT_EQ(KConvert::DecryptData("", {}, false), "");
    EXPECT_EQ(KConvert::Decrypt("", kKey, {}, true), "");
    // Empty data never needs a key, so even a bad key is not an error there.
    EXPECT_EQ(KConvert::Encrypt("", Bytes("short"), {}, false), "");
}

TEST_F(ConvertUtilTest, DamagedTextWrongKeyOrVectorFailsLoudly) {
    const std::string good = KConvert::EncryptData("a protected value", {}, false);
    const std::string vectorPart = good.substr(0, 25);
    const std::string cipherPart = good.substr(25);

    EXPECT_THROW(KConvert::DecryptData(vectorPart + "not*base64", {}, false), FormatException);
    EXPECT_THROW(KConvert::DecryptData("QUJD" + good.substr(24), {}, false), CryptographicException);  // 3-byte vector
    EXPECT_THROW(KConvert::DecryptData("|" + cipherPart, {}, false), CryptographicException);          // empty vector
    EXPECT_THROW(KConvert::DecryptData(vectorPart + "QUJD", {}, false), CryptographicException);       // 3 bytes
    EXPECT_THROW(KConvert::DecryptData(vectorPart, {}, false), CryptographicException);                // no cipher text
    EXPECT_THROW(KConvert::DecryptData("no separator at all", {}, false), FormatException);

    // A wrong key is refused by the padding check or, rarely, yields other text: never the value.
    auto otherKey = kKey;
    otherKey[0] ^= 0x01;
    try {
        EXPECT_NE(KConvert::Decrypt(good, otherKey, {}, false), "a protected value");
    } catch (const CryptographicException&) {
    }
    EXPECT_THROW(KConvert::Encrypt("x", Bytes("too short a key"), {}, false), CryptographicException);
    EXPECT_THROW(KConvert::Encrypt("x", kKey, Bytes("short"), false), CryptographicException);
}

TEST(ConvertUtilKeys, KeysComeFromTheSettingsAndMustHaveTheirSizes) {
    {
        ScopedSettingOverride key(KConvert::SETTING_AES_KEY, "only-31-bytes-long-secret-value");
        try {
            KConvert::EncryptData("x", {}, false);
            FAIL() << "expected InvalidOperationException";
        } catch (const platform::InvalidOperationException& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(KConvert::SETTING_AES_KEY), std::string::npos) << text;
            EXPECT_EQ(text.find("only-31"), std::string::npos) << text;
        }
    }
    {
        ScopedSettingOverride key(KConvert::SETTING_AES_KEY, std::nullopt);
        EXPECT_THROW(KConvert::KORVO_AES_KEY(), platform::InvalidOperationException);
    }
    {
        ScopedSettingOverride iv(KConvert::SETTING_AES_IV, "17-bytes-is-wrong");
        EXPECT_THROW(KConvert::KORVO_AES_IV(), platform::InvalidOperationException);
    }
    // Text encrypted under one key setting does not read under another.
    std::string cipher;
    {
        ScopedSettingOverride key(KConvert::SETTING_AES_KEY, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
        cipher = KConvert::EncryptData("value", {}, false);
        EXPECT_EQ(KConvert::DecryptData(cipher, {}, false), "value");
    }
    ScopedSettingOverride key(KConvert::SETTING_AES_KEY, "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB");
    try {
        EXPECT_NE(KConvert::DecryptData(cipher, {}, false), "value");
    } catch (const CryptographicException&) {
    }
}

TEST(ConvertUtilBase64, PlainAndWebSafeForms) {
    struct Case {
        std::string text, base64, safe;
    };
    const Case cases[] = {
        {"<<\?\?\?>>", "PDw/Pz8+Pg==", "PDw_Pz8-Pg,,"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
        {"f", "Zg==", "Zg,,"},
        {"\xC3\xA9", "w6k=", "w6k,"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KConvert::StringToBase64(c.text, false), c.base64);
        EXPECT_EQ(KConvert::StringToBase64(c.text, true), c.safe);
        EXPECT_EQ(KConvert::StringToWebSafeBase64(c.text), c.safe);
        EXPECT_EQ(::ConvertUtil::StringToWebSafeBase64(c.text), c.safe);
        EXPECT_EQ(KConvert::Base64ToWebSafeBase64(c.base64), c.safe);
        EXPECT_EQ(::ConvertUtil::Base64ToWebSafeBase64(c.base64), c.safe);
        EXPECT_EQ(KConvert::Base64ToString(c.base64, false), c.text);
        EXPECT_EQ(KConvert::Base64ToString(c.safe, true), c.text);
    }
    EXPECT_EQ(KConvert::StringToBase64("", true), "");
    EXPECT_EQ(KConvert::Base64ToString("", false), "");
    // Decoded bytes that are not UTF-8 read as the replacement character.
    EXPECT_EQ(KConvert::Base64ToString("/w==", false), "\xEF\xBF\xBD");
    // Damaged text; the web-safe form is not standard Base64 unless undone.
    EXPECT_THROW(KConvert::Base64ToString("Zg", false), FormatException);
    EXPECT_THROW(KConvert::Base64ToString("PDw_Pz8-Pg,,", false), FormatException);
    EXPECT_THROW(KConvert::Base64ToString("Zg=!", true), FormatException);
}

TEST(ConvertUtilBase64, JsonToBase64IsTheWebSafeFormOfTheJsonText) {
    Korvo::MiniJSON::Dict map;
    map.Set("b", Korvo::MiniJSON::Value("x?>"));
    map.Set("a", Korvo::MiniJSON::Value(1));
    const std::string expected = KConvert::StringToWebSafeBase64(R"({"b":"x?>","a":1})");
    EXPECT_EQ(KConvert::JsonToBase64(map), expected);
    EXPECT_EQ(::ConvertUtil::JsonToBase64(map), expected);
}

TEST(ConvertUtilOther, CreateNickCutsUtf16Units) {
    const std::pair<const char*, const char*> cases[] = {
        {"abcdefghij", "User#abcghij"},
        {"abcd", "User#abcabcd"},
        {"abcde", "User#abcbcde"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE" "id",  // 日本語のid
         "User#\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE8\xAA\x9E\xE3\x81\xAE" "id"},
    };
    for (const auto& [id, nick] : cases) {
        EXPECT_EQ(KConvert::CreateNick(id), nick) << id;
        EXPECT_EQ(::ConvertUtil::CreateNick(id), nick) << id;
    }
    for (const char* shortId : {"", "a", "abc", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"})
        EXPECT_THROW(KConvert::CreateNick(shortId), platform::ArgumentOutOfRangeException) << shortId;
}

TEST(ConvertUtilOther, SpeedConversions) {
    EXPECT_FLOAT_EQ(KConvert::ConvertSpeedH2M(120.0f), 4.0f);
    EXPECT_FLOAT_EQ(KConvert::ConvertSpeedM2H(4.0f), 120.0f);
    EXPECT_FLOAT_EQ(KConvert::ConvertSpeedH2M(30.0f), 1.0f);
    EXPECT_FLOAT_EQ(::ConvertUtil::ConvertSpeedH2M(120.0f), 4.0f);
    EXPECT_FLOAT_EQ(::ConvertUtil::ConvertSpeedM2H(1.0f), 30.0f);
    EXPECT_FLOAT_EQ(KConvert::ConvertSpeedM2H(KConvert::ConvertSpeedH2M(77.0f)), 77.0f);
}

}  // namespace

namespace {

// The older cipher: Rijndael, 32-byte block, ECB, zero padding, keyed by the 16-byte salt.
TEST(ConvertUtilLegacyCipher, EncodeMatchesTheRijndaelReferenceVector) {
    // Gladman's 16-byte key with a 32-byte block; the salt setting carries the raw key bytes.
    const auto key = crypto_test::Hex("2b7e151628aed2a6abf7158809cf4f3c");
    ScopedSettingOverride salt("crypto.enc_salt", std::string(key.begin(), key.end()));
    const auto plain = crypto_test::Hex("3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8");
    const auto cipher = crypto_test::Hex("7d15479076b69a46ffb3b3beae97ad8313f622f67fedb487de9f06b9ed9c8f19");
    const std::string expected = KConvert::Base64ToWebSafeBase64(platform::Base64Encode(cipher));
    EXPECT_EQ(::ConvertUtil::Encode(std::string(plain.begin(), plain.end())), expected);
}

TEST(ConvertUtilLegacyCipher, DecodeKeepsThePaddingAsNulCharacters) {
    ScopedSettingOverride salt("crypto.enc_salt", "0123456789abcdef");
    const std::string exact32 = "0123456789abcdef0123456789abcdef";
    const std::pair<std::string, std::size_t> cases[] = {
        {"a", 31}, {"short text", 22}, {exact32, 0}, {exact32 + "x", 31},
        {"\xC3\xA9t\xC3\xA9", 27},  // été: 5 UTF-8 bytes
    };
    for (const auto& [text, nuls] : cases) {
        const std::string encoded = ::ConvertUtil::Encode(text);
        EXPECT_EQ(encoded.find_first_of("+/="), std::string::npos) << encoded;
        EXPECT_EQ(::ConvertUtil::Decode(encoded), text + std::string(nuls, '\0')) << text;
    }
    EXPECT_EQ(::ConvertUtil::Encode(""), "");
    EXPECT_EQ(::ConvertUtil::Decode(""), "");
    // ECB: equal 32-byte blocks encrypt equally.
    const std::string twice = ::ConvertUtil::Encode(exact32 + exact32);
    std::string standard = twice;
    for (char& c : standard) c = c == '-' ? '+' : c == '_' ? '/' : c == ',' ? '=' : c;
    const auto bytes = platform::Base64Decode(standard);
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 32, bytes.begin() + 32));
}

TEST(ConvertUtilLegacyCipher, DamagedTextAndBadSaltFail) {
    ScopedSettingOverride salt("crypto.enc_salt", "0123456789abcdef");
    const std::string encoded = ::ConvertUtil::Encode("some text");
    EXPECT_THROW(::ConvertUtil::Decode(encoded.substr(0, encoded.size() - 4)), CryptographicException);
    EXPECT_THROW(::ConvertUtil::Decode("not base64!"), FormatException);
    ScopedSettingOverride badSalt("crypto.enc_salt", "fifteen bytes!!");
    EXPECT_THROW(::ConvertUtil::Encode("x"), platform::InvalidOperationException);
}

}  // namespace
