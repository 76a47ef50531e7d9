// Protected values: they come back after a restart in every mode, read as the default (or keep
// their last good value) when the stored copy was tampered with, and never hold the plain value
// in memory.
#include "storage/safe_values.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/convert_util.h"
#include "platform/crypto/base64.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/runtime/errors.h"
#include "platform/services/settings.h"
#include "storage/encrypted_player_prefs.h"
#include "support/temp_folder.h"
#include "tagged_store_fixture.h"

using Korvo::BigInteger;
using Korvo::SafeBigInteger;
using Korvo::SafeBool;
using Korvo::SafeData;
using Korvo::SafeDouble;
using Korvo::SafeFloat;
using Korvo::SafeInt;
using Korvo::SafeString;
using platform::PlayerPrefs;
using Mode = Korvo::SafeData::SyncMode;
using E = EncryptedPlayerPrefs;

namespace {

const std::string kUdi = "fedcba9876543210fedcba9876543210";

// Fixes the two key settings for the length of a test. Both overrides are members, so they stay in
// force across Restart as well as in the rest of the test body.
class SafeValuesTest : public TaggedStoreFixture {
public:
    SafeValuesTest() : TaggedStoreFixture(kUdi) {}
    // Edits one row of the preference file behind the store's back.
    void EditRow(const std::string& key, const std::function<void(sqlite3_stmt*)>& bindValue) {
        // Writes through a separate SQLite connection, so one row changes while its partner, value
        // or tag, keeps what it had. The key is parameter 1, and bindValue has to fill parameter
        // 2.
        const auto file = folder / platform::PreferenceStore::kDefaultFileName;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?2 WHERE key = ?1", -1, &s, nullptr), SQLITE_OK);
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        bindValue(s);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        // An UPDATE that matches no row also ends with SQLITE_DONE, so the change count is what
        // proves that the tampering took place.
        EXPECT_EQ(sqlite3_changes(db), 1) << key;
        sqlite3_finalize(s);
        sqlite3_close(db);
    }

    platform::ScopedSettingOverride privateKey{E::SETTING_PRIVATE_KEY, "Hq3Wd8Rt5Yp2Mn7Kb4Vx9Lc6Zs"};
    platform::ScopedSettingOverride aesKey{Korvo::ConvertUtil::SETTING_AES_KEY, "Tf6Hy2Ju8Ki4Lo0Pm3Nb7Vc1Xz5As9Dq"};
};

// Every holder, written in a mode, then read back by a new holder after a restart.
struct RoundTrip {
    const char* name;
    std::function<void(Mode)> write;          // writes the value under the key "v"
    std::function<std::string(Mode)> readBack;  // a new holder with another default, as text
    std::string written;
    std::string defaultText;
};

// The writes that use Incr or Toggle end on another value than they started with, so the later
// update must reach the store: -7 + -5 gives -12, and 3.5 + 0.25 gives "3.750". The string
// contains '|', the character that separates the parts of an encrypted copy.
std::vector<RoundTrip> RoundTrips() {
    return {
        {"int", [](Mode m) { SafeInt(-7, "v", m).Incr(-5); },
         [](Mode m) { return std::to_string(SafeInt(1, "v", m).Get()); }, "-12", "1"},
        {"float", [](Mode m) { SafeFloat(2.25f, "v", m); },
         [](Mode m) { return SafeData::TextOf(SafeFloat(1.0f, "v", m).Get()); }, "2.25", "1"},
        {"double", [](Mode m) { SafeDouble(3.5, "v", m).Incr(0.25); },
         [](Mode m) { return SafeData::TextOf(SafeDouble(1.0, "v", m).Get()); }, "3.750", "1.000"},
        {"bool", [](Mode m) { SafeBool(false, "v", m).Toggle(); },
         [](Mode m) { return std::string(SafeBool(false, "v", m).Get() ? "true" : "false"); }, "true", "false"},
        {"string", [](Mode m) { SafeString("kept | text", "v", m); },
         [](Mode m) { return SafeString("other", "v", m).Get(); }, "kept | text", "other"},
        {"big integer", [](Mode m) { SafeBigInteger(BigInteger::Parse("123456789012345678901234567890"), "v", m); },
         [](Mode m) { return SafeBigInteger(5, "v", m).Get().ToString(); }, "123456789012345678901234567890", "5"},
    };
}

TEST_F(SafeValuesTest, ValuesComeBackAfterARestartInEveryMode) {
    for (const RoundTrip& c : RoundTrips()) {
        for (Mode mode : {Mode::None, Mode::Normal, Mode::Encrypt}) {
            SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(static_cast<int>(mode)));
            // A stored value wins over the start value of a new holder, so a leftover from the
            // previous mode or type has to go first.
            E::DeleteKey("v");
            c.write(mode);
            // A holder without a mode never touches the store.
            EXPECT_EQ(PlayerPrefs::HasKey("v"), mode != Mode::None);
            Restart();
            EXPECT_EQ(c.readBack(mode), mode == Mode::None ? c.defaultText : c.written);
        }
    }
}

TEST_F(SafeValuesTest, CreatingAHolderWithAModeWritesItsValueStraightBack) {
    SafeInt(9, "fresh", Mode::Normal);
    EXPECT_TRUE(E::HasKey("fresh"));
    EXPECT_EQ(E::GetInt("fresh", -1), 9);
    SafeString("hello", "text", Mode::Encrypt);
    EXPECT_EQ(SafeData::Get("text", "", Mode::Encrypt), "hello");
}

TEST_F(SafeValuesTest, AStringHolderReadsWhatAnotherHolderLastWrote) {
    SafeString reader("first", "name", Mode::Normal);
    SafeString writer("", "name", Mode::Normal);
    EXPECT_EQ(writer.Get(), "first");  // an existing stored text wins over the start value
    writer.Reset("second");
    // The reader was created before this write, so its Get has to look at the store again and not
    // rely on the text it began with.
    EXPECT_EQ(reader.Get(), "second");
}

// Each way of tampering with a stored int: every one reads as the default after a restart,
// while a holder created before it keeps its last good value.
TEST_F(SafeValuesTest, TamperedCopiesReadAsTheDefault) {
    const std::string tagKey = std::string("coins_") + E::encKeySuffix;
    struct Case {
        const char* name;
        Mode mode;
        std::function<void(SafeValuesTest&)> tamper;
    };
    // Row edits through SQL leave the tag out of step with the value, while writes through E store
    // a matching tag and so get past that check. The latter must fail further in: on the type, the
    // authentication code, the key the text was sealed for, or the number it holds.
    const std::vector<Case> cases = {
        {"value row edited", Mode::Normal,
         [](SafeValuesTest& t) { t.EditRow("coins", [](sqlite3_stmt* s) { sqlite3_bind_int(s, 2, 99999); }); }},
        {"tag row edited", Mode::Normal,
         [&](SafeValuesTest& t) { t.EditRow(tagKey, [](sqlite3_stmt* s) { sqlite3_bind_text(s, 2, "00", -1, SQLITE_STATIC); }); }},
        {"stored with another type", Mode::Normal, [](SafeValuesTest&) { E::SetString("coins", "99999"); }},
        {"encrypted row edited", Mode::Encrypt,
         [](SafeValuesTest& t) { t.EditRow("coins", [](sqlite3_stmt* s) { sqlite3_bind_text(s, 2, "AAAA", -1, SQLITE_STATIC); }); }},
        {"cipher text altered, tag redone", Mode::Encrypt,
         [](SafeValuesTest&) {
             std::string stored = E::GetString("coins");
             // Skips the vector, so the altered character is the first of the cipher text.
             // Swapping between 'A' and 'B' guarantees a change and keeps to Base64 characters.
             const auto at = stored.find('|') + 1;
             stored[at] = stored[at] == 'A' ? 'B' : 'A';
             E::SetString("coins", stored);
         }},
        {"authentication code cut off", Mode::Encrypt,
         [](SafeValuesTest&) {
             const std::string stored = E::GetString("coins");
             E::SetString("coins", stored.substr(0, stored.rfind('|')));
         }},
        {"sealed text of another key", Mode::Encrypt, [](SafeValuesTest&) { E::SetString("coins", SafeData::Seal("gains", "99999")); }},
        {"sealed text that is no number", Mode::Encrypt, [](SafeValuesTest&) { E::SetString("coins", SafeData::Seal("coins", "lots")); }},
        {"plain text where cipher text belongs", Mode::Encrypt, [](SafeValuesTest&) { E::SetString("coins", "99999"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        E::DeleteKey("coins");
        SafeInt live(250, "coins", c.mode);
        c.tamper(*this);
        EXPECT_EQ(live.Get(), 250);  // the last good value
        EXPECT_EQ(SafeData::Get("coins", 3, c.mode), 3);
        // After the restart a new holder has no earlier value to fall back on, so it takes its own
        // start value.
        Restart();
        EXPECT_EQ(SafeInt(3, "coins", c.mode).Get(), 3);
    }
}

TEST_F(SafeValuesTest, TamperedTextsOfEveryTypeReadAsTheDefault) {
    for (Mode mode : {Mode::Normal, Mode::Encrypt}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const auto store = [mode](const std::string& key, const std::string& text) {
            // Text stored here carries a matching tag and, when sealed, a valid code, so parsing
            // is the one check left to refuse it.
            E::SetString(key, mode == Mode::Encrypt ? SafeData::Seal(key, text) : text);
        };
        store("d", "1.5x");
        EXPECT_EQ(SafeDouble(4.0, "d", mode).Get(), 4.0);
        store("b", "12345678901234567890x");
        EXPECT_EQ(SafeBigInteger(6, "b", mode).Get(), BigInteger(6));
        store("b", " 7");
        EXPECT_EQ(SafeBigInteger(6, "b", mode).Get(), BigInteger(6));
    }
    // At the default 100000 steps per unit, 1e30 would need 1e35 steps, far beyond a 32-bit count.
    E::SetString("f", SafeData::Seal("f", "1e30"));  // a float no step count can hold
    EXPECT_EQ(SafeFloat(1.5f, "f", Mode::Encrypt).Get(), 1.5f);
    E::SetString("t", SafeData::Seal("t", "yes"));  // no integer: the default
    EXPECT_TRUE(SafeBool(true, "t", Mode::Encrypt).Get());
    E::SetString("t", SafeData::Seal("t", "2"));  // an integer other than 1 is false
    EXPECT_FALSE(SafeBool(true, "t", Mode::Encrypt).Get());
    E::SetString("t", SafeData::Seal("t", "0"));
    EXPECT_FALSE(SafeBool(true, "t", Mode::Encrypt).Get());
    E::SetString("s", "not sealed");
    EXPECT_EQ(SafeString("x", "s", Mode::Encrypt).Get(), "x");
    // The holder above may have replaced the row with its own sealed text, so the unsealed text is
    // put back before SafeData::Get is tried.
    E::SetString("s", "not sealed");
    EXPECT_EQ(SafeData::Get("s", "fallback", Mode::Encrypt), "fallback");
}

TEST_F(SafeValuesTest, EncryptedCopiesAreAuthenticatedCipherTextsWithAFreshVector) {
    SafeInt(42, "k", Mode::Encrypt);
    const std::string first = E::GetString("k");
    SafeInt(42, "k", Mode::Encrypt);
    const std::string second = E::GetString("k");
    EXPECT_NE(first, second);  // equal values do not give equal stored texts
    for (const std::string& stored : {first, second}) {
        // A sealed copy reads vector|cipher|code. Base64 has no '|', so the first and last one are
        // the two separators, and equal positions would mean that a part is missing.
        const auto a = stored.find('|');
        const auto b = stored.rfind('|');
        ASSERT_NE(a, b);
        const std::vector<std::uint8_t> vector = platform::Base64Decode(stored.substr(0, a));
        EXPECT_EQ(vector.size(), 16u);
        EXPECT_EQ(platform::Base64Decode(stored.substr(b + 1)).size(), 32u);
        const auto plain = Korvo::ConvertUtil::CreateAES(Korvo::ConvertUtil::KORVO_AES_KEY(), vector)
                               .Decrypt(platform::Base64Decode(stored.substr(a + 1, b - a - 1)));
        EXPECT_EQ(std::string(plain.begin(), plain.end()), "42");
    }
}

TEST_F(SafeValuesTest, AFailedEncryptionStoresNothingReadable) {
    platform::ScopedSettingOverride noKey{Korvo::ConvertUtil::SETTING_AES_KEY, std::nullopt};
    SafeInt value(8, "k", Mode::Encrypt);
    EXPECT_EQ(value.Get(), 8);
    EXPECT_TRUE(E::HasKey("k"));
    // The row exists but its text is empty: the plain 8 is not written as a substitute, and
    // reading the row gives the default 1.
    EXPECT_EQ(E::GetString("k", "x"), "");
    EXPECT_EQ(SafeData::Get("k", 1, Mode::Encrypt), 1);
}

TEST_F(SafeValuesTest, DoublesKeepThreeDecimals) {
    struct Case {
        double in, held;
        const char* text;
    };
    // 0.0625 and -0.1875 are exact in binary, so they are true ties at three decimals and show
    // that halves go away from zero: 62.5 becomes 63 and -187.5 becomes -188. 0.0624999 lies below
    // the tie and goes to 62.
    for (const Case& c : {Case{1.05, 1.05, "1.050"}, Case{-0.5, -0.5, "-0.500"}, Case{2.0004, 2.0, "2.000"},
                          Case{0.0625, 0.063, "0.063"}, Case{-0.1875, -0.188, "-0.188"}, Case{0.0624999, 0.062, "0.062"}}) {
        SCOPED_TRACE(c.text);
        E::DeleteKey("d");
        SafeDouble d(c.in, "d", Mode::Normal);
        EXPECT_EQ(d.Get(), c.held);
        EXPECT_TRUE(d.Equal(c.held));
        EXPECT_EQ(E::GetString("d"), c.text);
    }
    SafeDouble d(1.0, "", Mode::None);
    EXPECT_EQ(d.Incr(0.0004), 1.0004);  // the sum before rounding
    EXPECT_EQ(d.Get(), 1.0);
}

TEST_F(SafeValuesTest, FloatsHoldWholeSteps) {
    // A float is held as a count of steps, 100000 to the unit at first: 0.000004 is 0.4 steps and
    // rounds to 0, while 0.000006 is 0.6 and rounds to 1.
    SafeFloat f(0.000004f, "f", Mode::Normal);
    EXPECT_EQ(f.Get(), 0.0f);
    EXPECT_EQ(E::GetFloat("f"), 0.000004f);  // Reset persists the float unrounded
    EXPECT_EQ(f.Reset(0.000006f), 0.000006f);
    EXPECT_EQ(f.Get(), 0.00001f);
    // Equal compares step counts: 0.0000096 is 0.96 steps and rounds to the held 1, while 0.000004
    // rounds to 0.
    EXPECT_TRUE(f.Equal(0.0000096f));
    EXPECT_FALSE(f.Equal(0.000004f));
    EXPECT_EQ(f.Incr(0.000016f), 0.00003f);
    EXPECT_EQ(E::GetFloat("f"), 0.00003f);  // Incr persists the rounded result
    f.SetPrecision(10);
    EXPECT_EQ(f.Get(), 0.0f);
    EXPECT_EQ(f.Reset(1.26f), 1.26f);
    EXPECT_EQ(f.Get(), 1.3f);
    f.Reset(0.25f);  // a half step goes to the even one
    EXPECT_EQ(f.Get(), 0.2f);
    f.Reset(0.75f);
    EXPECT_EQ(f.Get(), 0.8f);
    EXPECT_THROW(f.SetPrecision(0), platform::ArgumentOutOfRangeException);

    // 21474 needs 2147400000 steps and fits below the 32-bit limit of 2147483647; 21475 would need
    // 2147500000 and is refused, as is NaN.
    SafeFloat g(21474.0f, "", Mode::None);
    EXPECT_THROW(g.Reset(21475.0f), platform::OverflowException);
    EXPECT_THROW(g.Incr(1.0f), platform::OverflowException);
    EXPECT_THROW(g.Reset(std::numeric_limits<float>::quiet_NaN()), platform::OverflowException);
    EXPECT_EQ(g.Get(), 21474.0f);  // unchanged by the refused ones
}

TEST_F(SafeValuesTest, IntsWrapAround) {
    SafeInt i(std::numeric_limits<std::int32_t>::max(), "i", Mode::Normal);
    EXPECT_EQ(i.Incr(1), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(E::GetInt("i"), std::numeric_limits<std::int32_t>::min());
    // The int above wraps at 32 bits and persists the wrapped value; a big integer started from
    // the same limit grows past it.
    SafeBigInteger b(std::numeric_limits<std::int32_t>::max(), "", Mode::None);
    EXPECT_EQ(b.Incr(1).ToString(), "2147483648");
}

template <class T, class V>
bool ObjectHoldsBytesOf(const T& holder, const V& value) {
    // Looks at each byte offset, not just aligned ones, for the exact bytes of value. It covers
    // the object itself and not memory it may point to.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&holder);
    for (std::size_t at = 0; at + sizeof(V) <= sizeof(T); ++at)
        if (std::memcmp(bytes + at, &value, sizeof(V)) == 0) return true;
    return false;
}

TEST_F(SafeValuesTest, ThePlainValueNeverStandsInTheHolder) {
    const std::int32_t n = 0x5A17C3E1;
    SafeInt i(n, "", Mode::None);
    SafeFloat f(1234.5f, "", Mode::None);
    SafeDouble d(8765.432, "", Mode::None);
    for (int round = 0; round < 20; ++round) {  // new masks at every write
        EXPECT_FALSE(ObjectHoldsBytesOf(i, n));
        // The float is searched for as its step count, 1234.5 times 100000, since that is the form
        // a plain holder would keep.
        EXPECT_FALSE(ObjectHoldsBytesOf(f, std::int32_t{123450000}));
        EXPECT_FALSE(ObjectHoldsBytesOf(d, 8765.432));
        // The checks run before the new writes, so the first round covers what the constructors
        // left and later rounds cover fresh masks.
        EXPECT_EQ(i.Reset(n), n);
        f.Reset(1234.5f);
        d.Reset(8765.432);
    }
    EXPECT_EQ(i.Get(), n);
    EXPECT_EQ(f.Get(), 1234.5f);
    EXPECT_EQ(d.Get(), 8765.432);
}

}  // namespace
