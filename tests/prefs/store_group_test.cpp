// Groups of writes in the preference store, and StoreTransaction over them: the group lands in
// one durable commit or not at all.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kill_child.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "storage/store_transaction.h"
#include "support/temp_folder.h"

using platform::LogCapture;
using platform::PlayerPrefs;
using platform::PreferenceStore;
using testing_support::TempFolder;

namespace {

class StoreGroupTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Log::SetConsoleEnabled(false); }
    void TearDown() override { PlayerPrefs::Reset(); }

    std::filesystem::path File() const { return folder / PreferenceStore::kDefaultFileName; }

    // The keys committed to the file, as another connection reads them.
    std::vector<std::string> CommittedKeys() const {
        std::vector<std::string> keys;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT key FROM prefs ORDER BY key", -1, &s, nullptr);
            while (s != nullptr && sqlite3_step(s) == SQLITE_ROW)
                keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return keys;
    }

    // Makes every write of the key "poison" fail, as a full disk or an I/O error would.
    void PoisonFile() const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

    TempFolder folder;
};

using Keys = std::vector<std::string>;

// Nothing reaches the file before the outermost group ends; the group's own reads see its
// writes, and an inner group's end commits nothing.
TEST_F(StoreGroupTest, NestedGroupCommitsOnceAtTheOutermostEnd) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.path()));
    ASSERT_TRUE(store.SetInt("before", 1));

    ASSERT_TRUE(store.BeginGroup());
    EXPECT_TRUE(store.InGroup());
    EXPECT_TRUE(store.SetInt("coins", 30));
    EXPECT_TRUE(store.DeleteKey("before"));
    ASSERT_TRUE(store.BeginGroup());
    EXPECT_TRUE(store.SetInt("coins", store.GetInt("coins") + 5));
    std::vector<PreferenceStore::Entry> pair{{"claimed", std::int32_t{1}}, {"claimed_tag", std::string("t")}};
    EXPECT_TRUE(store.SetBatch(pair));
    EXPECT_TRUE(store.EndGroup(true));

    EXPECT_EQ(store.GetInt("coins"), 35);
    EXPECT_FALSE(store.HasKey("before"));
    EXPECT_EQ(CommittedKeys(), Keys{"before"});

    EXPECT_TRUE(store.EndGroup(true));
    EXPECT_FALSE(store.InGroup());
    EXPECT_EQ(CommittedKeys(), (Keys{"claimed", "claimed_tag", "coins"}));
    EXPECT_FALSE(store.EndGroup(true)) << "no group is open";
}

// One failed write rolls the whole group back, deletes included; the rest of the group is not
// written, and the store takes writes again once the group has ended.
TEST_F(StoreGroupTest, AFailedWriteRollsTheWholeGroupBack) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder.path()));
        ASSERT_TRUE(store.SetInt("coins", 10));
        ASSERT_TRUE(store.SetInt("gift", 1));
    }
    PoisonFile();
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.path()));
    LogCapture log;
    ASSERT_TRUE(store.BeginGroup());
    EXPECT_TRUE(store.SetInt("coins", 0));
    EXPECT_TRUE(store.DeleteKey("gift"));
    EXPECT_FALSE(store.SetInt("poison", 1));
    EXPECT_TRUE(log.Contains("rolled back", platform::LogLevel::Error));
    EXPECT_EQ(store.GetInt("coins"), 10) << "the group's writes are undone at once";
    EXPECT_FALSE(store.SetInt("stage", 2));
    EXPECT_FALSE(store.DeleteAll());
    EXPECT_FALSE(store.EndGroup(true));

    EXPECT_EQ(store.GetInt("coins"), 10);
    EXPECT_EQ(store.GetInt("gift"), 1);
    EXPECT_FALSE(store.HasKey("stage"));
    EXPECT_EQ(CommittedKeys(), (Keys{"coins", "gift"}));
    EXPECT_TRUE(store.SetInt("after", 3));
    EXPECT_EQ(CommittedKeys(), (Keys{"after", "coins", "gift"}));
}

// Ending any level without committing drops the whole group: the outer level writes nothing
// more and reports the failure.
TEST_F(StoreGroupTest, AnAbandonedInnerGroupDropsTheOuterOne) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.path()));
    ASSERT_TRUE(store.BeginGroup());
    EXPECT_TRUE(store.SetInt("a", 1));
    ASSERT_TRUE(store.BeginGroup());
    EXPECT_TRUE(store.SetInt("b", 2));
    EXPECT_FALSE(store.EndGroup(false));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.SetInt("c", 3));
    EXPECT_FALSE(store.EndGroup(true));
    EXPECT_EQ(CommittedKeys(), Keys{});
}

// A process killed inside a group leaves none of the group in the file, and everything
// committed before it.
TEST_F(StoreGroupTest, ProcessKilledInsideAGroupLeavesNoneOfIt) {
    ASSERT_TRUE(testing_support::RunInChild([&] {
        auto* store = new PreferenceStore();  // never closed: the process just dies
        store->Open(folder.path());
        store->SetInt("coins", 10);
        store->BeginGroup();
        store->SetInt("coins", 0);
        std::vector<PreferenceStore::Entry> grant{{"mode", std::int32_t{4}}, {"mode_tag", std::string("t")}};
        store->SetBatch(grant);
        store->BeginGroup();
        store->SetString("claimed", "yes");
        store->EndGroup(true);
    }));
    EXPECT_EQ(CommittedKeys(), Keys{"coins"});
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.path()));
    EXPECT_EQ(store.GetInt("coins"), 10);
    EXPECT_EQ(store.Keys(), Keys{"coins"});
}

// A damaged file found while a group is open: the group goes, the file is recovered with the
// values from before the group (a carried value too), and the store takes writes again once the
// group has ended.
TEST_F(StoreGroupTest, DamageFoundInsideAGroupDropsItBeforeTheRecovery) {
    {
        // More data than the page cache holds, so that reads go back to the file.
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder.path()));
        std::vector<PreferenceStore::Entry> entries;
        for (int i = 0; i < 3000; ++i) entries.push_back({"key" + std::to_string(i), std::string(1000, 'q')});
        ASSERT_TRUE(store.SetBatch(entries));
        ASSERT_TRUE(store.SetString("id", "before"));
    }
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.path()));
    store.CarryAcrossRecovery("id");
    ASSERT_TRUE(store.BeginGroup());
    EXPECT_TRUE(store.SetString("id", "inside"));
    EXPECT_TRUE(store.SetInt("granted", 1));
    {
        std::string bytes = testing_support::ReadBytes(File());
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
        std::FILE* f = std::fopen(File().c_str(), "r+b");  // same file, same inode
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    LogCapture log;
    for (int i = 0; i < 3000 && !log.Contains("damaged"); i += 97) store.GetString("key" + std::to_string(i));
    ASSERT_TRUE(log.Contains("damaged", platform::LogLevel::Error));
    EXPECT_TRUE(log.Contains("rolled back", platform::LogLevel::Error));
    EXPECT_FALSE(store.SetInt("more", 1));
    EXPECT_FALSE(store.EndGroup(true));
    EXPECT_FALSE(store.HasKey("granted"));
    EXPECT_EQ(store.GetString("id"), "before");
    EXPECT_TRUE(store.SetInt("after", 1));
    store.Close();
    ASSERT_TRUE(store.Open(folder.path()));
    EXPECT_EQ(store.GetString("id"), "before");
    EXPECT_EQ(store.GetInt("after", -1), 1);
    EXPECT_FALSE(store.HasKey("granted"));
    EXPECT_FALSE(store.HasKey("more"));
}

// In memory only, a group still keeps or drops its writes together, and its end says it was
// not stored.
TEST_F(StoreGroupTest, InMemoryAGroupStillEndsWhole) {
    const auto blocked = folder / "plain-file";
    testing_support::WriteBytes(blocked, "x");  // a file where the folder should be
    PreferenceStore store;
    ASSERT_FALSE(store.Open(blocked));
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        ASSERT_TRUE(store.BeginGroup());
        EXPECT_FALSE(store.SetInt("coins", 5)) << "not stored";
        EXPECT_FALSE(store.SetInt("claimed", 1));
        EXPECT_EQ(store.GetInt("coins"), 5);
        EXPECT_FALSE(store.EndGroup(commit));
        EXPECT_EQ(store.GetInt("coins", -1), commit ? 5 : -1);
        EXPECT_EQ(store.GetInt("claimed", -1), commit ? 1 : -1);
    }
}

// StoreTransaction over the game's store: committed when the outermost scope ends, rolled back
// when an exception leaves it.
TEST_F(StoreGroupTest, StoreTransactionCommitsAtItsEndAndRollsBackOnAnException) {
    PlayerPrefs::UseFolder(folder.path());
    {
        StoreTransaction claim;
        EXPECT_TRUE(StoreTransaction::Active());
        PlayerPrefs::SetInt("coins", 25);
        {
            StoreTransaction inner;
            PlayerPrefs::SetInt("claimed", 1);
        }
        EXPECT_TRUE(PlayerPrefs::Store().InGroup());
        EXPECT_EQ(CommittedKeys(), Keys{});
    }
    EXPECT_FALSE(StoreTransaction::Active());
    EXPECT_EQ(CommittedKeys(), (Keys{"claimed", "coins"}));

    try {
        StoreTransaction claim;
        PlayerPrefs::SetInt("coins", 50);
        throw std::runtime_error("cut off");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(PlayerPrefs::Store().InGroup());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 25);

    // A scope that begins while another exception is already in flight still commits.
    struct InDestructor {
        ~InDestructor() {
            StoreTransaction late;
            PlayerPrefs::SetInt("late", 7);
        }
    };
    try {
        InDestructor d;
        throw std::runtime_error("unwinding");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(PlayerPrefs::GetInt("late"), 7);
    EXPECT_EQ(CommittedKeys(), (Keys{"claimed", "coins", "late"}));
}

}  // namespace
