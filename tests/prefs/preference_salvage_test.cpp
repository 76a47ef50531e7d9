// A damaged preference file is salvaged: the fresh store gets every row that can still be read,
// the damaged file is kept aside as it was, and the log says what was lost without any value.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "damage_util.h"
#include "kill_child.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "support/temp_folder.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::PreferenceStore;
using testing_support::KeysSqliteCanReach;
using testing_support::OverwritePage;
using testing_support::PrefsPages;
using testing_support::ReadBytes;
using testing_support::TempFolder;

namespace {

std::string KeyOf(int i) {
    char key[16];
    std::snprintf(key, sizeof key, "key%03d", i);
    return key;
}
// Every value is recognisable, so that the log can be searched for any of them.
std::string TextOf(int i) { return "secret-value-" + std::to_string(i) + std::string(60, 'v'); }

class PreferenceSalvageTest : public ::testing::Test {
protected:
    static constexpr int kRows = 400;  // 200 texts and 200 ints over a dozen leaf pages

    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder.path()));
        std::vector<PreferenceStore::Entry> entries;
        for (int i = 0; i < kRows; ++i) {
            if (i % 2 == 0) {
                entries.push_back({KeyOf(i), TextOf(i)});
            } else {
                entries.push_back({KeyOf(i), std::int32_t{i * 1000}});
            }
        }
        ASSERT_TRUE(store.SetBatch(entries));
        for (int i = 0; i < kRows; ++i) keys.push_back(KeyOf(i));
    }

    std::filesystem::path File() const { return folder / PreferenceStore::kDefaultFileName; }

    // True when the store holds the row exactly as written.
    static bool Holds(PreferenceStore& store, int i) {
        if (i % 2 == 0) return store.GetString(KeyOf(i), "absent") == TextOf(i);
        return store.GetInt(KeyOf(i), -1) == i * 1000;
    }

    static void ExpectNoValueLogged(const LogCapture& log) {
        for (const auto& m : log.Messages()) EXPECT_EQ(m.text.find("secret-value-"), std::string::npos) << m.text;
    }

    TempFolder folder;
    std::vector<std::string> keys;
};

// A leaf page overwritten: SQLite itself, asked key by key, still finds the rows on the other
// pages (all but the one whose search passes through the lost page); the salvage must keep all
// of those and lose exactly the rows the page held, keeping every value as it was.
TEST_F(PreferenceSalvageTest, OverwrittenLeafPageCostsOnlyItsOwnRows) {
    const auto leaves = PrefsPages(File(), "leaf");
    ASSERT_GE(leaves.size(), 6u);
    const auto damaged = leaves[leaves.size() / 2];
    OverwritePage(File(), damaged.number);
    const std::string damagedBytes = ReadBytes(File());
    const std::set<std::string> reachable = KeysSqliteCanReach(File(), keys);
    ASSERT_GE(reachable.size(), static_cast<std::size_t>(kRows - damaged.cells - 1));

    LogCapture log;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.path()));
    std::vector<std::string> lost;
    for (int i = 0; i < kRows; ++i) {
        SCOPED_TRACE(KeyOf(i));
        if (store.HasKey(KeyOf(i))) {
            EXPECT_TRUE(Holds(store, i));
        } else {
            EXPECT_FALSE(reachable.count(KeyOf(i))) << "readable, yet not salvaged";
            lost.push_back(KeyOf(i));
        }
    }
    const std::size_t kept = kRows - lost.size();
    EXPECT_EQ(lost.size(), static_cast<std::size_t>(damaged.cells));
    EXPECT_EQ(store.Keys().size(), kept);
    // The damaged file is kept aside as it was.
    EXPECT_EQ(ReadBytes(File().string() + ".corrupt"), damagedBytes);
    // The log names the loss and where it lies: between the keys around the lost page.
    ASSERT_FALSE(lost.empty());
    EXPECT_TRUE(log.Contains("with the " + std::to_string(kept) + " value(s)", LogLevel::Error));
    EXPECT_TRUE(log.Contains("lost 1 unreadable page(s)", LogLevel::Error));
    const int first = std::stoi(lost.front().substr(3)), last = std::stoi(lost.back().substr(3));
    EXPECT_TRUE(log.Contains("after \"" + KeyOf(first - 1) + "\" and before \"" + KeyOf(last + 1) + "\"",
                             LogLevel::Error));
    ExpectNoValueLogged(log);
    // What was salvaged is stored for good.
    store.Close();
    ASSERT_TRUE(store.Open(folder.path()));
    EXPECT_EQ(store.Keys().size(), kept);
    for (int i = 0; i < kRows; ++i) {
        if (reachable.count(KeyOf(i))) {
            EXPECT_TRUE(Holds(store, i)) << KeyOf(i);
        }
    }
}

// The root page overwritten: SQLite reaches no row at all, but every leaf is intact. Only the
// rows the root itself held are lost.
TEST_F(PreferenceSalvageTest, OverwrittenRootPageCostsOnlyTheRowsItHeld) {
    const auto interior = PrefsPages(File(), "internal");
    ASSERT_EQ(interior.size(), 1u);
    OverwritePage(File(), interior[0].number);
    ASSERT_TRUE(KeysSqliteCanReach(File(), keys).empty());

    LogCapture log;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.path()));
    int kept = 0;
    for (int i = 0; i < kRows; ++i) {
        if (!store.HasKey(KeyOf(i))) continue;
        EXPECT_TRUE(Holds(store, i)) << KeyOf(i);
        ++kept;
    }
    EXPECT_EQ(kept, kRows - interior[0].cells);
    EXPECT_EQ(store.Keys().size(), static_cast<std::size_t>(kept));
    EXPECT_TRUE(log.Contains("lost 1 unreadable page(s)", LogLevel::Error));
    ExpectNoValueLogged(log);
}

// The app was killed with its last values still in the write-ahead log; then a page of the
// main file was damaged. The log's committed pages count as the file's newest copy.
TEST_F(PreferenceSalvageTest, ValuesStillInTheWriteAheadLogAreSalvaged) {
    const auto leaves = PrefsPages(File(), "leaf");
    ASSERT_GE(leaves.size(), 3u);
    ASSERT_TRUE(testing_support::RunInChild([&] {
        auto* store = new PreferenceStore();  // never closed: the log is not checkpointed
        store->Open(folder.path());
        store->SetString("zz.late", "late-text");
        store->SetInt(KeyOf(1), -5);  // replaces a value held in the main file
    }));
    std::filesystem::path wal = File();
    wal += "-wal";
    ASSERT_GT(std::filesystem::file_size(wal), 0u);
    // A leaf in the middle, which the child did not write: its rows are the only loss.
    const auto damaged = leaves[leaves.size() / 2];
    OverwritePage(File(), damaged.number);
    std::vector<std::string> all = keys;
    all.push_back("zz.late");
    const std::set<std::string> reachable = KeysSqliteCanReach(File(), all);
    ASSERT_TRUE(reachable.count("zz.late"));

    LogCapture log;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.path()));
    EXPECT_TRUE(log.Contains("damaged", LogLevel::Error));
    EXPECT_EQ(store.GetString("zz.late"), "late-text");
    EXPECT_EQ(store.GetInt(KeyOf(1)), -5);
    for (int i = 2; i < kRows; ++i) {
        if (reachable.count(KeyOf(i))) {
            EXPECT_TRUE(Holds(store, i)) << KeyOf(i);
        }
    }
    EXPECT_EQ(store.Keys().size(), static_cast<std::size_t>(kRows + 1 - damaged.cells));
    EXPECT_TRUE(std::filesystem::exists(File().string() + ".corrupt-wal"));  // the log went aside with its file
}

// A deleted value must not come back from a salvage, nor an older copy of a replaced one. The
// file is written the way a library that leaves freed pages as they were writes it.
TEST_F(PreferenceSalvageTest, DeletedAndReplacedValuesStayGone) {
    std::filesystem::remove(File());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    std::string sql =
        "PRAGMA secure_delete=OFF;"
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
        "BEGIN;";
    for (int i = 0; i < kRows; ++i) sql += "INSERT INTO prefs VALUES ('" + KeyOf(i) + "', 0, '" + TextOf(i) + "');";
    // Deleting most rows frees whole pages; replacing texts leaves their old cells behind.
    sql += "COMMIT; DELETE FROM prefs WHERE key >= 'key100'; UPDATE prefs SET value = 'new' WHERE key LIKE '%0';";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const auto leaves = PrefsPages(File(), "leaf");
    ASSERT_GE(leaves.size(), 2u);
    OverwritePage(File(), leaves.back().number);
    const std::set<std::string> reachable = KeysSqliteCanReach(File(), keys);

    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.path()));
    int kept = 0;
    for (int i = 0; i < kRows; ++i) {
        SCOPED_TRACE(KeyOf(i));
        if (i >= 100) {
            EXPECT_FALSE(store.HasKey(KeyOf(i)));
        } else if (store.HasKey(KeyOf(i))) {
            EXPECT_EQ(store.GetString(KeyOf(i)), i % 10 == 0 ? "new" : TextOf(i));
            ++kept;
        } else {
            EXPECT_FALSE(reachable.count(KeyOf(i)));
        }
    }
    EXPECT_EQ(kept, 100 - leaves.back().cells);
}

}  // namespace
