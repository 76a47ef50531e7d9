// The tagged store over a preference file that goes bad or cannot be written: values keep
// verifying after a recovery and a restart, a salvage keeps every value whose rows survive, and
// a write that did not happen is never reported as done.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "damage_util.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/services/settings.h"
#include "storage/encrypted_player_prefs.h"
#include "support/temp_folder.h"
#include "tagged_store_fixture.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::PlayerPrefs;
using platform::PreferenceStore;
using E = EncryptedPlayerPrefs;

namespace {

const std::string kUdi = "0123456789abcdef0123456789abcdef";

class TaggedRecoveryTest : public TaggedStoreFixture {
protected:
    TaggedRecoveryTest() : TaggedStoreFixture(kUdi) {}
    std::filesystem::path File() const { return folder / PreferenceStore::kDefaultFileName; }

    platform::ScopedSettingOverride key{E::SETTING_PRIVATE_KEY, "Rt5Gh8Jk2Lm4Np6Qs8Uv0Wx3Y"};
};

// Runs `step` in a forked child and answers its exit code (-1 when it did not exit).
int ExitCodeOfChild(const std::function<int()>& step) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) _exit(step());
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The file is overwritten while the game runs, including the row of the per-install identifier:
// the fresh store must still hold the identifier the tags are made with, or every value written
// after the recovery would read as its default at the next start.
TEST_F(TaggedRecoveryTest, DamageWhileRunningKeepsTheIdentifierForValuesWrittenAfter) {
    // More data than SQLite's page cache holds, so that reads go back to the file.
    std::vector<PreferenceStore::Entry> filler;
    for (int i = 0; i < 3000; ++i) filler.push_back({"key" + std::to_string(i), std::string(1000, 'q')});
    ASSERT_TRUE(PlayerPrefs::SetBatch(filler));
    Restart();
    EXPECT_EQ(E::GetInt("coins", -1), -1);  // the tagged store's first use reads the identifier
    {
        std::string bytes = testing_support::ReadBytes(File());
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
        std::FILE* f = std::fopen(File().c_str(), "r+b");  // same file, same inode
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    LogCapture log;
    for (int i = 0; i < 3000 && !log.Contains("damaged"); i += 97) PlayerPrefs::GetString("key" + std::to_string(i));
    ASSERT_TRUE(log.Contains("damaged", LogLevel::Error));
    EXPECT_TRUE(E::SetInt("coins", 120));
    EXPECT_TRUE(E::SetString("name", "kept"));
    EXPECT_TRUE(E::SetIntArray("players", {1, 4, 9}));

    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("_KV_"), kUdi);
    EXPECT_EQ(E::GetInt("coins"), 120);
    EXPECT_EQ(E::GetString("name"), "kept");
    EXPECT_EQ(E::GetIntArray("players"), (std::vector<std::int32_t>{1, 4, 9}));
}

// The same recovery, and the game quits before it writes anything: the identifier was still
// carried into the fresh store.
TEST_F(TaggedRecoveryTest, RecoveryWithoutLaterWritesStillKeepsTheIdentifier) {
    std::vector<PreferenceStore::Entry> filler;
    for (int i = 0; i < 3000; ++i) filler.push_back({"key" + std::to_string(i), std::string(1000, 'q')});
    ASSERT_TRUE(PlayerPrefs::SetBatch(filler));
    Restart();
    E::GetInt("coins");
    std::string bytes = testing_support::ReadBytes(File());
    for (char& c : bytes) c = '\x5A';
    std::FILE* f = std::fopen(File().c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    LogCapture log;
    for (int i = 0; i < 3000 && !log.Contains("damaged"); i += 97) PlayerPrefs::GetString("key" + std::to_string(i));
    ASSERT_TRUE(log.Contains("damaged", LogLevel::Error));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("_KV_"), kUdi);
}

// Something removed the identifier from the store while the game ran: the next tagged write
// stores it again with the value, so the value verifies after a restart.
TEST_F(TaggedRecoveryTest, TaggedWriteStoresAMissingIdentifierWithTheValue) {
    EXPECT_TRUE(E::SetInt("coins", 5));
    PlayerPrefs::DeleteKey("_KV_");
    EXPECT_TRUE(E::SetInt("coins", 6));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("_KV_"), kUdi);
    EXPECT_EQ(E::GetInt("coins", -1), 6);
}

// A few hundred tagged values, one page of the file overwritten: every value whose value row and
// tag row are both still readable comes back and verifies; no value comes back wrong.
TEST_F(TaggedRecoveryTest, OnePageOverwrittenKeepsEveryValueWhoseRowsSurvive) {
    constexpr int kValues = 300;
    std::vector<std::string> names, rows{"_KV_"};
    for (int i = 0; i < kValues; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "v%03d", i);
        names.push_back(name);
        rows.push_back(name);
        rows.push_back(std::string(name) + "_dbl_kv");
        if (i % 3 == 0) {
            ASSERT_TRUE(E::SetString(name, "text " + std::to_string(i)));
        } else if (i % 3 == 1) {
            ASSERT_TRUE(E::SetInt(name, i * 7));
        } else {
            ASSERT_TRUE(E::SetFloat(name, i + 0.25f));
        }
    }
    PlayerPrefs::Reset();  // closes the file
    const auto leaves = testing_support::PrefsPages(File(), "leaf");
    ASSERT_GE(leaves.size(), 4u);
    // A leaf in the middle: not the first, which holds the identifier.
    const auto damaged = leaves[leaves.size() / 2];
    testing_support::OverwritePage(File(), damaged.number);
    const std::set<std::string> reachable = testing_support::KeysSqliteCanReach(File(), rows);
    ASSERT_TRUE(reachable.count("_KV_"));

    LogCapture log;
    Restart();
    std::size_t rowsLeft = 0;
    for (const auto& row : rows) {
        const bool present = PlayerPrefs::HasKey(row);
        rowsLeft += present;
        if (reachable.count(row)) {
            EXPECT_TRUE(present) << row << " was readable but not salvaged";
        }
    }
    EXPECT_EQ(rowsLeft, rows.size() - damaged.cells);
    int kept = 0;
    for (int i = 0; i < kValues; ++i) {
        const std::string& name = names[i];
        SCOPED_TRACE(name);
        const bool whole = PlayerPrefs::HasKey(name) && PlayerPrefs::HasKey(name + "_dbl_kv");
        kept += whole;
        if (i % 3 == 0) {
            EXPECT_EQ(E::GetString(name, "default"), whole ? "text " + std::to_string(i) : "default");
        } else if (i % 3 == 1) {
            EXPECT_EQ(E::GetInt(name, -1), whole ? i * 7 : -1);
        } else {
            EXPECT_EQ(E::GetFloat(name, -1.0f), whole ? i + 0.25f : -1.0f);
        }
    }
    EXPECT_LT(kept, kValues);
    EXPECT_GE(kept, kValues - damaged.cells);
    EXPECT_TRUE(log.Contains("lost 1 unreadable page(s)", LogLevel::Error));
    for (const auto& m : log.Messages()) {
        EXPECT_EQ(m.text.find("text 1"), std::string::npos) << m.text;
        EXPECT_EQ(m.text.find(kUdi), std::string::npos) << m.text;
    }
}

// Every setter, for the tables of the write-failure tests.
struct Setter {
    const char* name;
    std::function<bool()> write;
};
std::vector<Setter> EverySetter() {
    return {
        {"SetString", [] { return E::SetString("s", "v"); }},
        {"SetInt", [] { return E::SetInt("i", 3); }},
        {"SetFloat", [] { return E::SetFloat("f", 0.5f); }},
        {"SetBool", [] { return E::SetBool("b", true); }},
        {"SetIntArray", [] { return E::SetIntArray("ia", {1, 2}); }},
        {"SetFloatArray", [] { return E::SetFloatArray("fa", {1.5f}); }},
        {"SetBoolArray", [] { return E::SetBoolArray("ba", {true, false}); }},
        {"SetStringArray", [] { return E::SetStringArray("sa", std::vector<std::string>{"x", "y"}); }},
        {"SetStringArray (nulls)",
         [] {
             std::vector<std::optional<std::string>> values{std::nullopt, std::string("z")};
             return E::SetStringArray("sn", values);
         }},
        {"SaveEncryption", [] { return E::SaveEncryption("t", "int", "1"); }},
    };
}

// The disk fills up while the game runs (a file-size limit stands in for it, in a child
// process): every setter answers false and logs an error, and nothing half-written is found
// after a restart.
TEST_F(TaggedRecoveryTest, WriteThatCannotReachTheDiskIsReportedAsFailed) {
    PlayerPrefs::Reset();  // no open connection is carried into the child
    const int failed = ExitCodeOfChild([&] {
        PlayerPrefs::UseFolder(folder.path());
        if (!E::SetInt("before", 1)) return 100;
        std::uintmax_t largest = 0;
        for (const char* suffix : {"", "-wal"}) {
            std::error_code ec;
            auto size = std::filesystem::file_size(File().string() + suffix, ec);
            if (!ec && size > largest) largest = size;
        }
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        rlimit limit{static_cast<rlim_t>(largest), static_cast<rlim_t>(largest)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 101;
        auto setters = EverySetter();
        for (std::size_t i = 0; i < setters.size(); ++i) {
            LogCapture log;
            if (setters[i].write()) return static_cast<int>(i + 1);
            if (!log.Contains("could not store", LogLevel::Error)) return static_cast<int>(i + 50);
        }
        return 0;
    });
    ASSERT_NE(failed, -1);
    if (failed > 0 && failed <= 50) ADD_FAILURE() << EverySetter()[failed - 1].name << " reported success";
    if (failed > 50 && failed < 100) ADD_FAILURE() << EverySetter()[failed - 50].name << " logged no error";
    EXPECT_LT(failed, 100) << "the set-up in the child failed";
    Restart();
    EXPECT_EQ(E::GetInt("before"), 1);
    for (const char* key : {"s", "i", "f", "b", "ia", "fa", "ba", "sa", "sn"}) {
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
        EXPECT_FALSE(PlayerPrefs::HasKey(std::string(key) + "_dbl_kv")) << key;
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("t_dbl_kv"));
}

// The data folder cannot be used, so the store lives in memory: values read back for this run,
// but no setter claims they were stored.
TEST_F(TaggedRecoveryTest, MemoryOnlyStoreReportsEveryWriteAsNotStored) {
    const auto blocked = folder / "plain-file";
    testing_support::WriteBytes(blocked, "x");  // a file where the folder should be
    PlayerPrefs::UseFolder(blocked);
    E::ResetForTesting();
    for (const Setter& setter : EverySetter()) {
        SCOPED_TRACE(setter.name);
        LogCapture log;
        EXPECT_FALSE(setter.write());
        EXPECT_TRUE(log.Contains("could not store", LogLevel::Error));
    }
    EXPECT_EQ(E::GetInt("i", -1), 3);  // still there for this run
}

}  // namespace
