#include "storage/encrypted_player_prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kill_child.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/md5.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/runtime/errors.h"
#include "platform/services/settings.h"
#include "support/temp_folder.h"
#include "tagged_store_fixture.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::PlayerPrefs;
using E = EncryptedPlayerPrefs;

namespace {

const std::string kUdi = "0123456789abcdef0123456789abcdef";
const std::string kPrivateKey = "Zq7Lm2Xc9Vb4Nn6Ty1Ur8Io3Pa";  // a test value, 26 letters and digits

class TaggedPrefsTest : public TaggedStoreFixture {
protected:
    TaggedPrefsTest() : TaggedStoreFixture(kUdi) {}
    // The tag as the stored format defines it, computed here independently.
    static std::string ExpectedTag(const std::string& key, const std::string& type, const std::string& value,
                                   const std::string& udi = kUdi) {
        return platform::Md5Text(key + "_" + type + "_" + kPrivateKey + "_" + udi + "_" + value);
    }
    platform::ScopedSettingOverride key{E::SETTING_PRIVATE_KEY, kPrivateKey};
};

TEST_F(TaggedPrefsTest, ScalarsAreStoredPlainWithTheirTags) {
    EXPECT_TRUE(E::SetString("name", "h\xC3\xA9llo|x"));
    EXPECT_TRUE(E::SetInt("coin", -57));
    EXPECT_TRUE(E::SetBool("sound", true));
    EXPECT_TRUE(E::SetBool("music", false));
    EXPECT_TRUE(E::SetFloat("volume", 0.1f));
    EXPECT_TRUE(E::SetFloat("big", 3.4028235e38f));

    struct Case {
        const char* key;
        platform::PrefType type;
        const char* typeWord;
        const char* valueText;
    } cases[] = {
        {"name", platform::PrefType::Text, "string", "h\xC3\xA9llo|x"},
        {"coin", platform::PrefType::Int, "int", "-57"},
        {"sound", platform::PrefType::Int, "int", "1"},
        {"music", platform::PrefType::Int, "int", "0"},
        {"volume", platform::PrefType::Float, "float", "0.1"},
        {"big", platform::PrefType::Float, "float", "3.4028235E+38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PlayerPrefs::Store().TypeOf(c.key), c.type);
        EXPECT_EQ(PlayerPrefs::GetString(std::string(c.key) + "_dbl_kv"), ExpectedTag(c.key, c.typeWord, c.valueText));
        EXPECT_TRUE(E::HasKey(c.key));
    }
    EXPECT_EQ(PlayerPrefs::GetInt("sound"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("coin"), -57);

    EXPECT_EQ(E::GetString("name"), "h\xC3\xA9llo|x");
    EXPECT_EQ(E::GetInt("coin", 3), -57);
    EXPECT_TRUE(E::GetBool("sound"));
    EXPECT_FALSE(E::GetBool("music", true));
    EXPECT_EQ(E::GetFloat("volume"), 0.1f);
    EXPECT_EQ(E::GetFloat("big"), 3.4028235e38f);
}

TEST_F(TaggedPrefsTest, SpecialFloatsVerify) {
    for (float f : {-0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
                    std::numeric_limits<float>::quiet_NaN(), 123456.78f}) {
        E::SetFloat("f", f);
        float back = E::GetFloat("f", 42.0f);
        if (std::isnan(f)) {
            EXPECT_TRUE(std::isnan(back));
        } else {
            EXPECT_EQ(std::signbit(back), std::signbit(f));
            EXPECT_EQ(back, f);
        }
    }
}

TEST_F(TaggedPrefsTest, MissingValuesReadTheirDefaults) {
    EXPECT_FALSE(E::HasKey("absent"));
    EXPECT_EQ(E::GetString("absent"), "");
    EXPECT_EQ(E::GetString("absent", "d"), "d");
    EXPECT_EQ(E::GetInt("absent"), 0);
    EXPECT_EQ(E::GetInt("absent", 3), 3);
    EXPECT_EQ(E::GetFloat("absent"), 0.0f);
    EXPECT_EQ(E::GetFloat("absent", 2.5f), 2.5f);
    EXPECT_FALSE(E::GetBool("absent"));
    EXPECT_TRUE(E::GetBool("absent", true));
}

TEST_F(TaggedPrefsTest, TamperedValuesReadTheirDefaults) {
    // Tag removed: absent.
    E::SetInt("K", 7);
    EXPECT_EQ(E::GetInt("K", 3), 7);
    PlayerPrefs::DeleteKey("K_dbl_kv");
    EXPECT_EQ(E::GetInt("K", 3), 3);
    EXPECT_FALSE(E::HasKey("K"));

    // Value edited without its tag: present, but it reads as the default.
    E::SetInt("K", 7);
    PlayerPrefs::SetInt("K", 8);
    EXPECT_EQ(E::GetInt("K", 3), 3);
    EXPECT_TRUE(E::HasKey("K"));

    // Tag edited (same digest in capitals): the comparison is exact.
    E::SetString("S", "v");
    std::string tag = PlayerPrefs::GetString("S_dbl_kv");
    for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    PlayerPrefs::SetString("S_dbl_kv", tag);
    EXPECT_EQ(E::GetString("S", "d"), "d");

    // Value stored with another engine type than the getter's.
    E::SetString("T", "12");
    EXPECT_EQ(E::GetInt("T", 5), 5);
    E::SetInt("U", 12);
    EXPECT_EQ(E::GetFloat("U", 5.0f), 5.0f);
    EXPECT_EQ(E::GetString("U", "d"), "d");

    // A tag written for the right text but another type word.
    PlayerPrefs::SetInt("W", 4);
    PlayerPrefs::SetString("W_dbl_kv", ExpectedTag("W", "string", "4"));
    EXPECT_EQ(E::GetInt("W", 1), 1);
    PlayerPrefs::SetString("W_dbl_kv", ExpectedTag("W", "int", "4"));
    EXPECT_EQ(E::GetInt("W", 1), 4);
}

TEST_F(TaggedPrefsTest, BoolReadsThroughTheIntRules) {
    E::SetInt("b", 2);
    EXPECT_FALSE(E::GetBool("b", true));  // a tagged int other than 0 and 1
    E::SetBool("b", false);
    PlayerPrefs::SetInt("b", 1);  // edited: the tag fails
    EXPECT_TRUE(E::GetBool("b", true));
    EXPECT_FALSE(E::GetBool("b", false));
}

TEST_F(TaggedPrefsTest, AnotherInstallationOrKeyReadsDefaults) {
    E::SetInt("coin", 99);
    E::SetIntArray("list", {1, 2});
    // The same store under another per-install identifier.
    PlayerPrefs::SetString("_KV_", "fedcba9876543210fedcba9876543210");
    E::ResetForTesting();
    LogCapture log;
    EXPECT_EQ(E::GetInt("coin", 1), 1);
    EXPECT_TRUE(E::GetIntArray("list").empty());
    EXPECT_TRUE(log.Contains("Corrupt preference file for list", LogLevel::Error));
    // Another private key.
    PlayerPrefs::SetString("_KV_", kUdi);
    E::ResetForTesting();
    EXPECT_EQ(E::GetInt("coin", 1), 99);
    {
        platform::ScopedSettingOverride other(E::SETTING_PRIVATE_KEY, "Other0Key1Other2Key3Other4");
        E::ResetForTesting();
        EXPECT_EQ(E::GetInt("coin", 1), 1);
    }
    E::ResetForTesting();
    // The private key is never written to the log.
    for (const auto& m : log.Messages()) EXPECT_EQ(m.text.find(kPrivateKey), std::string::npos) << m.text;
}

TEST_F(TaggedPrefsTest, ArraysHaveTheExactByteLayouts) {
    struct Case {
        const char* name;
        std::function<void()> write;
        const char* stored;
    } cases[] = {
        {"ints", [] { E::SetIntArray("a", {5, -1}); }, "AQUAAAD/////"},
        {"no ints", [] { E::SetIntArray("a", {}); }, "AQ=="},
        {"floats", [] { E::SetFloatArray("a", {1.0f, -2.5f}); }, "AAAAgD8AACDA"},
        {"no floats", [] { E::SetFloatArray("a", {}); }, "AA=="},
        {"bools", [] { E::SetBoolArray("a", {true, false, true}); }, "AgMAAAAF"},
        {"no bools", [] { E::SetBoolArray("a", {}); }, "AgAAAAA="},
        {"nine bools",
         [] { E::SetBoolArray("a", {true, false, true, false, false, false, false, true, true}); },
         "AgkAAACFAQ=="},
        {"strings", [] { E::SetStringArray("a", std::vector<std::string>{"ab", "", "xyz"}); }, "AwIAAw==|abxyz"},
        {"no strings", [] { E::SetStringArray("a", std::vector<std::string>{}); }, "Aw==|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        EXPECT_EQ(PlayerPrefs::GetString("a"), c.stored);
        EXPECT_EQ(PlayerPrefs::GetString("a_dbl_kv"), ExpectedTag("a", "string", c.stored));
    }
}

TEST_F(TaggedPrefsTest, ArraysRoundTrip) {
    LogCapture log;
    const std::vector<std::int32_t> ints{0, 1, -1, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max()};
    EXPECT_TRUE(E::SetIntArray("i", ints));
    EXPECT_EQ(E::GetIntArray("i"), ints);
    E::SetIntArray("i0", {});
    EXPECT_TRUE(E::GetIntArray("i0").empty());

    const std::vector<float> floats{0.5f, -0.0f, 1e-45f, 3.4028235e38f};
    E::SetFloatArray("f", floats);
    EXPECT_EQ(E::GetFloatArray("f"), floats);

    for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 64u}) {
        std::vector<bool> bools(n);
        for (std::size_t k = 0; k < n; ++k) bools[k] = (k * 7 + 3) % 3 == 0;
        E::SetBoolArray("b", bools);
        EXPECT_EQ(E::GetBoolArray("b"), bools) << n;
    }

    const std::vector<std::string> texts{"a|b", "", "|", "\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80!", std::string(255, 'z')};
    E::SetStringArray("s", texts);
    EXPECT_EQ(E::GetStringArray("s"), texts);
    // Lengths count UTF-16 code units: "été" is 3, the emoji and "!" are 3.
    std::string stored = PlayerPrefs::GetString("s");
    auto lengths = platform::Base64Decode(stored.substr(0, stored.find('|')));
    EXPECT_EQ(lengths, (std::vector<std::uint8_t>{3, 3, 0, 1, 3, 3, 255}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(TaggedPrefsTest, StringArrayNullsBecomeEmptyInTheCallersArray) {
    std::vector<std::optional<std::string>> values{std::nullopt, std::string("a")};
    EXPECT_TRUE(E::SetStringArray("s", values));
    ASSERT_TRUE(values[0].has_value());
    EXPECT_EQ(*values[0], "");
    std::string stored = PlayerPrefs::GetString("s");
    EXPECT_EQ(platform::Base64Decode(stored.substr(0, stored.find('|'))), (std::vector<std::uint8_t>{3, 0, 1}));
    EXPECT_EQ(E::GetStringArray("s"), (std::vector<std::string>{"", "a"}));
}

TEST_F(TaggedPrefsTest, OverlongStringElementIsRefusedAndNothingWritten) {
    E::SetStringArray("s", std::vector<std::string>{"kept"});
    std::vector<std::optional<std::string>> values{std::nullopt, std::string(256, 'x')};
    EXPECT_THROW(E::SetStringArray("s", values), platform::ArgumentOutOfRangeException);
    EXPECT_FALSE(values[0].has_value());
    EXPECT_EQ(E::GetStringArray("s"), (std::vector<std::string>{"kept"}));
    // 128 emoji are 256 UTF-16 units.
    std::string emoji;
    for (int i = 0; i < 128; ++i) emoji += "\xF0\x9F\x98\x80";
    EXPECT_THROW(E::SetStringArray("s", std::vector<std::string>{emoji}), platform::ArgumentOutOfRangeException);
}

TEST_F(TaggedPrefsTest, DamagedArrayDataReadsEmptyWithAnError) {
    struct Case {
        const char* name;
        int kind;  // 0 ints, 1 floats, 2 bools, 3 strings
        const char* text;
    } cases[] = {
        {"ints: 8 bytes", 0, "AQEAAAACAAA="},
        {"ints: not Base64", 0, "AQ=!"},
        {"ints: empty text", 0, ""},
        {"floats: 2 bytes", 1, "AAA="},
        {"bools: 4 bytes", 2, "AgAAAA=="},
        {"bools: negative count", 2, "Av////8B"},
        {"bools: count beyond the bits", 2, "AgkAAAAB"},
        {"bools: not Base64", 2, "Ag@@AAAB"},
        {"strings: no bar", 3, "abc"},
        {"strings: bar too early", 3, "Aw=|x"},
        {"strings: cut past the end", 3, "AwU=|abc"},
        {"strings: not Base64", 3, "A!!!|x"},
        {"strings: half an emoji", 3, "AwE=|\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        E::SetString("a", c.text);  // correctly tagged, wrong shape
        LogCapture log;
        std::size_t size = 99;
        switch (c.kind) {
            case 0: size = E::GetIntArray("a").size(); break;
            case 1: size = E::GetFloatArray("a").size(); break;
            case 2: size = E::GetBoolArray("a").size(); break;
            case 3: size = E::GetStringArray("a").size(); break;
        }
        EXPECT_EQ(size, 0u);
        EXPECT_TRUE(log.Contains("Corrupt preference file for a", LogLevel::Error));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
    // Text after the last element is ignored; the type byte is not checked.
    E::SetString("a", "AwEC|abcTRAIL");
    EXPECT_EQ(E::GetStringArray("a"), (std::vector<std::string>{"a", "bc"}));
    E::SetString("a", "AgUAAAAA");  // bool bytes read as ints: 1 + 4 + 1 = 6 bytes, wrong shape
    EXPECT_TRUE(E::GetIntArray("a").empty());
    E::SetString("a", "AgMAAAAF");
    EXPECT_EQ(E::GetFloatArray("a").size(), 0u);  // 6 bytes
    E::SetIntArray("a", {1});
    EXPECT_EQ(E::GetFloatArray("a").size(), 1u);
}

TEST_F(TaggedPrefsTest, ArrayGettersWithDefaults) {
    LogCapture log;
    EXPECT_EQ(E::GetIntArray("absent", 9, 3), (std::vector<std::int32_t>{9, 9, 9}));
    EXPECT_EQ(E::GetFloatArray("absent", 0.5f, 2), (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(E::GetBoolArray("absent", true, 1), (std::vector<bool>{true}));
    EXPECT_EQ(E::GetStringArray("absent", "x", 2), (std::vector<std::string>{"x", "x"}));
    EXPECT_TRUE(E::GetIntArray("absent", 9, 0).empty());
    EXPECT_TRUE(E::GetIntArray("absent").empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_THROW(E::GetIntArray("absent", 9, -1), platform::OverflowException);

    // A present key whose tag fails gives the error and an empty array, not the defaults.
    E::SetIntArray("k", {1, 2, 3});
    PlayerPrefs::SetString("k", "AQEAAAA=");
    EXPECT_TRUE(E::GetIntArray("k", 9, 3).empty());
    EXPECT_TRUE(log.Contains("Corrupt preference file for k", LogLevel::Error));
}

TEST_F(TaggedPrefsTest, DeleteKeyAndDeleteAll) {
    E::SetInt("a", 1);
    E::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("a_dbl_kv"));

    E::SetInt("b", 2);
    E::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("_KV_"));
    // Written after the reset, the value verifies with the new identifier, also after a restart.
    E::SetInt("c", 3);
    const std::string fresh = PlayerPrefs::GetString("_KV_");
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, kUdi);
    E::ResetForTesting();
    PlayerPrefs::UseFolder(folder.path());
    EXPECT_EQ(E::GetInt("c"), 3);
}

TEST_F(TaggedPrefsTest, FirstUseMakesThePerInstallIdentifier) {
    PlayerPrefs::DeleteAll();
    E::ResetForTesting();
    E::SetInt("x", 5);
    const std::string udi = PlayerPrefs::GetString("_KV_");
    EXPECT_EQ(udi.size(), 32u);
    EXPECT_EQ(PlayerPrefs::GetString("x_dbl_kv"), ExpectedTag("x", "int", "5", udi));
}

TEST_F(TaggedPrefsTest, MissingPrivateKeySettingIsAClearError) {
    platform::ScopedSettingOverride hidden(E::SETTING_PRIVATE_KEY, std::nullopt);
    E::ResetForTesting();
    EXPECT_THROW(E::SetInt("x", 1), platform::KeyNotFoundException);
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
}

// A value and its tag are on disk when the set returns: the child is killed right after.
TEST_F(TaggedPrefsTest, StoredValueSurvivesTheProcessBeingKilled) {
    PlayerPrefs::UseFolder(folder.path());  // close the connection before forking
    ASSERT_TRUE(testing_support::RunInChild([&] {
        PlayerPrefs::UseFolder(folder.path());
        E::SetInt("coins", 120);
        E::SetString("lang", "ko");
        E::SetIntArray("players", {1, 4, 9});
        E::SetBool("sound", true);
    }));
    PlayerPrefs::UseFolder(folder.path());
    E::ResetForTesting();
    EXPECT_EQ(E::GetInt("coins"), 120);
    EXPECT_EQ(E::GetString("lang"), "ko");
    EXPECT_EQ(E::GetIntArray("players"), (std::vector<std::int32_t>{1, 4, 9}));
    EXPECT_TRUE(E::GetBool("sound"));
}

}  // namespace
