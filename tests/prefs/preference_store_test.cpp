/*
 * Tests a key-value preference store kept in an SQLite file, often by writing through one store
 * object and reading through another on the same folder, so that the answers must come from disk.
 * Beside typed reads and deletes, the tests kill a child process after its writes, hand the store
 * broken or foreign files, and overwrite the file under an open store. A damaged file is expected
 * to move to a side name while a fresh one takes over. An unusable folder leaves a store that
 * works in memory but reports its writes as not stored.
 */
#include "platform/engine/preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "kill_child.h"
#include "platform/engine/log.h"
#include "support/temp_folder.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::PlayerPrefs;
using platform::PreferenceStore;
using platform::PrefType;
using testing_support::ReadBytes;
using testing_support::RunInChild;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Log::SetConsoleEnabled(false); }
    std::filesystem::path File() const { return folder / PreferenceStore::kDefaultFileName; }
    TempFolder folder;
};

// Lets floats be compared by their bits, because == holds 0.0f equal to -0.0f and would hide a
// lost sign. memcpy reads the representation without breaking the aliasing rules.
std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST_F(PreferenceStoreTest, TypedValuesRoundTripAndSurviveReopen) {
    // The length 3 is passed because the constructor from a plain literal would stop at the inner
    // zero byte and keep just "a".
    const std::string withNul("a\0b", 3);
    const float floats[] = {0.0f,  -0.0f, 1.5f, -3.25e-7f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder.path()));
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_TRUE(store.SetString("text", "h\xC3\xA9llo"));
        EXPECT_TRUE(store.SetString("nul", withNul));
        EXPECT_TRUE(store.SetString("", "empty key"));
        EXPECT_TRUE(store.SetString("blank", ""));
        EXPECT_TRUE(store.SetInt("min", std::numeric_limits<std::int32_t>::min()));
        EXPECT_TRUE(store.SetInt("max", std::numeric_limits<std::int32_t>::max()));
        for (std::size_t i = 0; i < std::size(floats); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.path()));
    EXPECT_EQ(store.GetString("text"), "h\xC3\xA9llo");
    EXPECT_EQ(store.GetString("nul"), withNul);
    EXPECT_EQ(store.GetString(""), "empty key");
    EXPECT_TRUE(store.HasKey("blank"));
    EXPECT_EQ(store.GetString("blank", "dflt"), "");
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<std::int32_t>::max());
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(Bits(store.GetFloat("f" + std::to_string(i))), Bits(floats[i])) << i;
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1.0f)));
    EXPECT_EQ(store.TypeOf("nan"), PrefType::Float);
}

TEST_F(PreferenceStoreTest, WrongTypeAndMissingKeyAnswerTheDefault) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.path()));
    // The three rows hold the same number in different types, so a read that converted between
    // them would answer 12 and not the default.
    store.SetString("s", "12");
    store.SetInt("i", 12);
    store.SetFloat("f", 12.0f);

    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("f", "d"), "d");
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetInt("absent", 7), 7);
    EXPECT_EQ(store.GetString("absent"), "");
    EXPECT_FALSE(store.HasKey("absent"));
    EXPECT_EQ(store.TypeOf("absent"), std::nullopt);

    // A set with another type replaces the value and its type.
    store.SetFloat("s", 2.5f);
    EXPECT_EQ(store.TypeOf("s"), PrefType::Float);
    EXPECT_EQ(store.GetString("s", "gone"), "gone");
    EXPECT_EQ(store.GetFloat("s"), 2.5f);
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAll) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.path()));
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetString("c", "3");
    EXPECT_TRUE(store.DeleteKey("a"));
    EXPECT_TRUE(store.DeleteKey("never there"));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_TRUE(store.Keys().empty());
    store.Close();
    ASSERT_TRUE(store.Open(folder.path()));
    EXPECT_FALSE(store.HasKey("b"));
}

TEST_F(PreferenceStoreTest, KeysAndValuesAreDataNotSql) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.path()));
    const std::string key = "x'); DROP TABLE prefs; --";
    const std::string value = "'; DELETE FROM prefs; SELECT '";
    store.SetInt("kept", 1);
    store.SetString(key, value);
    EXPECT_EQ(store.GetString(key), value);
    EXPECT_EQ(store.GetInt("kept"), 1);
    // Spliced into SQL text these could match other rows, as a LIKE wildcard or as a condition
    // that is true everywhere. Taken as data they match no key, so both rows remain.
    store.DeleteKey("%");
    store.DeleteKey("' OR '1'='1");
    EXPECT_EQ(store.Keys().size(), 2u);
}

TEST_F(PreferenceStoreTest, BatchIsWrittenWhole) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.path()));
    std::vector<PreferenceStore::Entry> entries{{"v", std::int32_t{5}}, {"v_tag", std::string("t")},
                                                {"w", 0.5f}};
    EXPECT_TRUE(store.SetBatch(entries));
    EXPECT_EQ(store.GetInt("v"), 5);
    EXPECT_EQ(store.GetString("v_tag"), "t");
    EXPECT_EQ(store.GetFloat("w"), 0.5f);
}

// A set must be on disk when it returns: a child process sets values and is killed at
// once, without closing anything; the parent then finds every value.
TEST_F(PreferenceStoreTest, ProcessKilledRightAfterASetLosesNothing) {
    for (auto end : {testing_support::ChildEnd::Kill, testing_support::ChildEnd::Exit}) {
        // Each round starts without the folder, so values left by the first round cannot satisfy
        // the second. Open in the child therefore has to create the folder as well as the file.
        std::filesystem::remove_all(folder.path());
        ASSERT_TRUE(RunInChild(
            [&] {
                auto* store = new PreferenceStore();  // never closed: the process just dies
                store->Open(folder.path());
                store->SetInt("coins", 41);
                store->SetInt("coins", 42);
                store->SetString("name", "kept");
                std::vector<PreferenceStore::Entry> batch{{"pair", std::int32_t{7}}, {"pair_tag", std::string("x")}};
                store->SetBatch(batch);
                store->SetFloat("volume", 0.75f);
            },
            end));
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder.path()));
        EXPECT_EQ(store.GetInt("coins"), 42);
        EXPECT_EQ(store.GetString("name"), "kept");
        EXPECT_EQ(store.GetInt("pair"), 7);
        EXPECT_EQ(store.GetString("pair_tag"), "x");
        EXPECT_EQ(store.GetFloat("volume"), 0.75f);
    }
}

// Builds a real store file with a few values, closed and checkpointed.
std::string MakeValidFile(const std::filesystem::path& folder) {
    {
        PreferenceStore store;
        store.Open(folder);
        // Values follow from their keys, so a test can check a recovered row without keeping a
        // list: key27 holds 100 times 'b', as 27 % 26 is 1.
        for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    }
    return ReadBytes(folder / PreferenceStore::kDefaultFileName);
}

TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideAndWhatIsReadableCarriedOver) {
    TempFolder source;
    const std::string valid = MakeValidFile(source.path());
    ASSERT_GT(valid.size(), 8192u);
    std::string headerThenGarbage = valid;
    // The first 100 bytes, the size of an SQLite header, stay valid, so the file still looks like
    // a database until its content is read. At i = 100 the byte becomes 3100 mod 256, which is 28.
    for (std::size_t i = 100; i < headerThenGarbage.size(); ++i) headerThenGarbage[i] = static_cast<char>(i * 31);
    std::string badPage = valid;
    for (std::size_t i = 4096; i < 8192; ++i) badPage[i] = '\xFF';

    struct Case {
        const char* name;
        std::string bytes;
        bool keepsSome;  // rows of intact pages survive
    } cases[] = {
        {"garbage", std::string(5000, '\x5A'), false},
        {"text", "not a database at all\n", false},
        {"truncated to half", valid.substr(0, valid.size() / 2), true},
        {"truncated inside the header", valid.substr(0, 60), false},
        {"truncated off page boundary", valid.substr(0, valid.size() - 1000), true},
        {"garbage after the header", headerThenGarbage, false},
        {"one page overwritten", badPage, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the side copy of the previous case. A leftover .corrupt file would push the next
        // copy to a numbered name, and the check below would then read the old one.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        WriteBytes(File(), c.bytes);
        LogCapture log;
        PreferenceStore store;
        EXPECT_TRUE(store.Open(folder.path()));
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_TRUE(log.Contains("damaged", LogLevel::Error));
        std::filesystem::path aside = File();
        aside += ".corrupt";
        ASSERT_TRUE(std::filesystem::exists(aside));
        EXPECT_EQ(ReadBytes(aside), c.bytes);  // kept as it was, for inspection
        // Whatever was carried over is exactly what was stored.
        const auto carried = store.Keys();
        // Fixes whether something survived but not how many rows, since that depends on how they
        // lie on the pages.
        EXPECT_EQ(!carried.empty(), c.keepsSome);
        for (const auto& key : carried)
            EXPECT_EQ(store.GetString(key), std::string(100, 'a' + std::stoi(key.substr(3)) % 26)) << key;
        // The fresh store works and keeps what is set.
        EXPECT_TRUE(store.SetInt("after", 3));
        store.Close();
        ASSERT_TRUE(store.Open(folder.path()));
        EXPECT_EQ(store.GetInt("after"), 3);
        // The one extra key is "after". The carried rows must have been written to the fresh file,
        // not just held by the store that recovered them.
        EXPECT_EQ(store.Keys().size(), carried.size() + 1);
    }
}

TEST_F(PreferenceStoreTest, ForeignDatabaseIsTreatedAsDamagedAndEarlierCopiesAreKept) {
    for (int round = 0; round < 2; ++round) {
        // Removes the database and its side files but leaves the .corrupt copies, so the second
        // round finds the first name already taken.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(File().string() + suffix);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        // The file is sound SQLite and even has a prefs table, but with columns a and b, so it is
        // the layout and not broken bytes that has to be recognised.
        sqlite3_exec(db, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        LogCapture log;
        PreferenceStore store;
        EXPECT_TRUE(store.Open(folder.path()));
        EXPECT_TRUE(log.Contains("damaged", LogLevel::Error));
        EXPECT_TRUE(store.SetInt("x", 1));
    }
    std::filesystem::path first = File(), second = File();
    first += ".corrupt";
    second += ".2.corrupt";
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
}

TEST_F(PreferenceStoreTest, FolderThatCannotBeUsedFallsBackToMemory) {
    const auto blocked = folder / "plain-file";
    WriteBytes(blocked, "x");  // a file where the folder should be
    LogCapture log;
    PreferenceStore store;
    // Open reports false here although the store stays usable, so a false result does not mean
    // that later reads answer just defaults.
    EXPECT_FALSE(store.Open(blocked));
    EXPECT_TRUE(log.Contains("in memory", LogLevel::Error));
    EXPECT_FALSE(store.IsPersistent());
    // Kept for this run, but not stored: the set says so.
    EXPECT_FALSE(store.SetInt("k", 4));
    EXPECT_TRUE(log.Contains("kept in memory only", LogLevel::Error));
    EXPECT_EQ(store.GetInt("k"), 4);
}

TEST_F(PreferenceStoreTest, ClosedStoreAnswersDefaults) {
    PreferenceStore store;
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.GetInt("k", 9), 9);
    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_FALSE(store.SetInt("k", 1));
}

TEST_F(PreferenceStoreTest, PlayerPrefsOpensLazilyInTheChosenFolder) {
    // Choosing a folder creates nothing yet; the first read opens the store and with it makes the
    // file.
    PlayerPrefs::UseFolder(folder.path());
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(PlayerPrefs::GetInt("k", 2), 2);
    EXPECT_TRUE(std::filesystem::exists(File()));
    PlayerPrefs::SetInt("k", 5);
    PlayerPrefs::SetString("s", "v");
    PlayerPrefs::SetFloat("f", 1.25f);
    PlayerPrefs::UseFolder(folder.path());  // closes; the next call opens the file again
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 5);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "v");
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.25f);
    EXPECT_EQ(PlayerPrefs::Store().FilePath(), File());
    PlayerPrefs::DeleteKey("k");
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("s"));
    // The store and folder behind the static calls would outlive this test, so they are reset here
    // rather than left to the next one.
    PlayerPrefs::Reset();
}

}  // namespace

namespace {

// The file is damaged while the store is open (another program wrote over it): the next
// statement that meets the damage moves the file aside and carries on with a fresh store.
TEST_F(PreferenceStoreTest, DamageFoundWhileOpenIsRecovered) {
    {
        // More data than the page cache holds, so that reads go back to the file.
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder.path()));
        std::vector<PreferenceStore::Entry> entries;
        for (int i = 0; i < 3000; ++i) entries.push_back({"key" + std::to_string(i), std::string(1000, 'q')});
        ASSERT_TRUE(store.SetBatch(entries));
    }
    PreferenceStore store;
    // The store opens while the file is still intact, so the damage has to be met by a later read
    // and not by Open.
    ASSERT_TRUE(store.Open(folder.path()));
    {
        std::string bytes = ReadBytes(File());
        // Only the length of the old content matters: each byte becomes 0xA5 XOR its index, cut to
        // 8 bits, starting A5, A4, A7, so header and pages are both lost.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
        // Mode r+b writes in place. Mode w would truncate the file first, and a replaced file
        // would leave the open store reading the old inode.
        std::FILE* f = std::fopen(File().c_str(), "r+b");  // same file, same inode
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    LogCapture log;
    // Reads at most 31 widely spaced keys (0, 97, up to 2910), since pages still in the cache
    // would not touch the file, and stops once the damage is logged.
    for (int i = 0; i < 3000 && !log.Contains("damaged"); i += 97) store.GetString("key" + std::to_string(i));
    EXPECT_TRUE(log.Contains("damaged", LogLevel::Error));
    std::filesystem::path aside = File();
    aside += ".corrupt";
    EXPECT_TRUE(std::filesystem::exists(aside));
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.SetInt("after", 1));
    store.Close();
    ASSERT_TRUE(store.Open(folder.path()));
    EXPECT_EQ(store.GetInt("after", -1), 1);
}

}  // namespace
