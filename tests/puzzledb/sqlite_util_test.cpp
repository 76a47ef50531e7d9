#include "storage/sqlite_util.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>

#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/runtime/errors.h"
#include "puzzledb_fixture.h"

namespace puzzledb_test {
namespace {

using platform::LogCapture;
using platform::LogLevel;

FixtureDb OneStageDb(std::int32_t reward) {
    FixtureDb db;
    db.puzzles.push_back({0, 1, "0,2,1,1,2", 1, reward});
    return db;
}

// Files in the data folder other than the ones named.
std::vector<std::string> DataFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using SQLiteUtilTest = PuzzleDbTest;

TEST_F(SQLiteUtilTest, FirstUseCopiesThePackagedFileAndNamesItInTheConnectionText) {
    OneStageDb(0).Write(PackagedDb());
    const std::string connection = SQLiteUtil::GetConnectionString("puzzles.db");
    EXPECT_EQ(connection, "URI=file:" + LocalDb().string());
    EXPECT_TRUE(fs::path(connection.substr(9)).is_absolute());
    EXPECT_EQ(testing_support::ReadBytes(LocalDb()), testing_support::ReadBytes(PackagedDb()));
    // Only the copy itself is left in the data folder.
    EXPECT_EQ(DataFiles(DataFolder()), std::vector<std::string>{"puzzles.db"});
}

TEST_F(SQLiteUtilTest, AUsableLocalCopyIsKeptEvenWhenThePackageDiffers) {
    OneStageDb(1).Write(PackagedDb());
    SQLiteUtil::CheckDataFile("puzzles.db");
    const std::string first = testing_support::ReadBytes(LocalDb());
    OneStageDb(2).Write(PackagedDb());
    EXPECT_EQ(SQLiteUtil::CheckDataFile("puzzles.db"), LocalDb().string());
    EXPECT_EQ(testing_support::ReadBytes(LocalDb()), first);
    // Only deleting the copy (a new data version) brings the new package in.
    SQLiteUtil::DeleteDataFile("puzzles.db");
    SQLiteUtil::CheckDataFile("puzzles.db");
    EXPECT_EQ(testing_support::ReadBytes(LocalDb()), testing_support::ReadBytes(PackagedDb()));
}

// A failed copy is reported and leaves nothing at the local path (no empty file that later
// starts would read as a database).
TEST_F(SQLiteUtilTest, AFailedCopyRaisesAndLeavesNoFileBehind) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> makePackage;  // nothing: no packaged file
    };
    const Case cases[] = {
        {"missing package", nullptr},
        {"not a database", [](const fs::path& p) { testing_support::WriteBytes(p, "this is not SQLite"); }},
        {"empty package", [](const fs::path& p) { testing_support::WriteBytes(p, ""); }},
        {"a table missing",
         [](const fs::path& p) {
             FixtureDb db = OneStageDb(0);
             db.skipTables = {"puzzles_daily"};
             db.Write(p);
         }},
        {"truncated database",
         [](const fs::path& p) {
             FixtureDb db = OneStageDb(0);
             for (int i = 0; i < 400; ++i) db.puzzles.push_back({1, 1, std::string(200, 'x'), i + 1, 0});
             db.Write(p);
             std::string bytes = testing_support::ReadBytes(p);
             bytes.resize(bytes.size() / 2);
             testing_support::WriteBytes(p, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(PackagedDb());
        if (c.makePackage) c.makePackage(PackagedDb());
        LogCapture log;
        EXPECT_THROW(SQLiteUtil::GetConnectionString("puzzles.db"), platform::IOException);
        EXPECT_FALSE(fs::exists(LocalDb()));
        EXPECT_TRUE(DataFiles(DataFolder()).empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
}

TEST_F(SQLiteUtilTest, AnUnusableLocalCopyIsReplacedFromThePackage) {
    OneStageDb(0).Write(PackagedDb());
    testing_support::WriteBytes(LocalDb(), "");  // an empty file left by an older build
    LogCapture log;
    EXPECT_EQ(SQLiteUtil::CheckDataFile("puzzles.db"), LocalDb().string());
    EXPECT_EQ(testing_support::ReadBytes(LocalDb()), testing_support::ReadBytes(PackagedDb()));
    EXPECT_TRUE(log.Contains("unusable", LogLevel::Warning));
}

TEST_F(SQLiteUtilTest, DeleteLogsTheFileNameBeforeAndAfter) {
    OneStageDb(0).Write(PackagedDb());
    SQLiteUtil::CheckDataFile("puzzles.db");
    {
        LogCapture log;
        SQLiteUtil::DeleteDataFile("puzzles.db");
        EXPECT_FALSE(fs::exists(LocalDb()));
        const auto messages = log.Messages();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].text, "SQLiteUtil.DeleteDataFile - before delete: puzzles.db");
        EXPECT_EQ(messages[0].level, LogLevel::Info);
        EXPECT_EQ(messages[1].text, "SQLiteUtil.DeleteDataFile - after delete: puzzles.db");
    }
    {
        LogCapture log;
        SQLiteUtil::DeleteDataFile("puzzles.db");  // nothing there any more: the first line only
        const auto messages = log.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "SQLiteUtil.DeleteDataFile - before delete: puzzles.db");
    }
}

TEST_F(SQLiteUtilTest, FileNamesThatLeaveTheFolderAreRefused) {
    OneStageDb(0).Write(PackagedDb());
    EXPECT_THROW(SQLiteUtil::CheckDataFile("../puzzles.db"), platform::UnsafePathException);
    EXPECT_THROW(SQLiteUtil::CheckDataFile("/etc/passwd"), platform::UnsafePathException);
    EXPECT_THROW(SQLiteUtil::DeleteDataFile("../puzzles.db"), platform::UnsafePathException);
}

TEST_F(SQLiteUtilTest, TheConnectionTextOpensThePlainPathReadOnly) {
    // URI-like characters in the folder name stay part of the path.
    const fs::path odd = DataFolder() / "a?mode=rwc#b";
    fs::create_directories(odd);
    OneStageDb(0).Write(odd / "puzzles.db");
    SQLiteUtil::Connection db = SQLiteUtil::OpenReadOnly("URI=file:" + (odd / "puzzles.db").string());
    ASSERT_NE(db.get(), nullptr);
    EXPECT_EQ(sqlite3_exec(db.get(), "INSERT INTO puzzles (mode) VALUES (1)", nullptr, nullptr, nullptr),
              SQLITE_READONLY);
    EXPECT_FALSE(fs::exists(DataFolder() / "a"));

    EXPECT_THROW(SQLiteUtil::OpenReadOnly("Data Source=" + (odd / "puzzles.db").string()), platform::ArgumentException);
    EXPECT_THROW(SQLiteUtil::OpenReadOnly("URI=file:"), platform::ArgumentException);
    EXPECT_THROW(SQLiteUtil::OpenReadOnly("URI=file:" + (odd / "none.db").string()), platform::FileNotFoundException);
    EXPECT_FALSE(fs::exists(odd / "none.db"));  // opening never creates a file
}

}  // namespace
}  // namespace puzzledb_test
