// The record of shipped databases: its check catches a changed database under an old data
// version and a version used twice, and RecordDatabase raises the version in the tuning file
// exactly when the database changed.
#include "tools/puzzlerules/db_version_record.h"

#include <gtest/gtest.h>

#include <sstream>

#include "play/tuning.h"
#include "support/temp_folder.h"

namespace puzzledb_test {
namespace {

namespace fs = std::filesystem;
using DbVersionRecord::Entry;

// These stand in for SHA-256 digests: 64 lowercase hex letters, the form that Parse accepts below,
// and distinct so that a case can say which database is meant.
const std::string kA(64, 'a');
const std::string kB(64, 'b');
const std::string kC(64, 'c');

TEST(DbVersionRecord, TheCheckNamesEachFault) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::int32_t version;
        std::string digest;
        const char* expected;  // a fragment of the problem; empty: none
    };
    const Case cases[] = {
        {"the recorded database", {{1, kA}, {2, kB}}, 2, kB, ""},
        {"an older version's database again under a new version", {{1, kA}, {2, kB}, {3, kA}}, 3, kA, ""},
        {"a changed database under the same version", {{1, kA}, {2, kB}}, 2, kC, "raise bundleVersion"},
        {"a version not recorded", {{1, kA}, {2, kB}}, 3, kC, "data version 3 is not recorded"},
        {"a version recorded twice", {{1, kA}, {2, kB}, {2, kC}}, 2, kB, "version 2 follows version 2"},
        {"versions out of order", {{2, kB}, {1, kA}}, 2, kB, "version 1 follows version 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems;
        // The problems list is new for each case, so whatever it holds afterwards came from this
        // call. In the third case version 2 is recorded with kB but the database has kC, which
        // calls for a raised version.
        DbVersionRecord::Check(c.entries, c.version, c.digest, problems);
        if (std::string(c.expected).empty()) {
            // The message after << is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            // One fault must give exactly one problem. For the doubled version 2, for instance,
            // the digest kB must not be reported as well. ASSERT also stops the test before
            // problems[0] could be read from an empty list.
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
        }
    }
}

TEST(DbVersionRecord, ParsesWhatItFormatsAndNamesBadLines) {
    std::vector<std::string> problems;
    // The gap between versions 1 and 4 is deliberate: parsing takes versions that are not
    // consecutive.
    const std::vector<Entry> entries = {{1, kA}, {4, kB}};
    const std::vector<Entry> back = DbVersionRecord::Parse(DbVersionRecord::Format(entries), problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].version, 4);
    EXPECT_EQ(back[1].digest, kB);

    // In order: no digest, a version that is no number, version 0, a digest of 63 characters, a
    // third field, and uppercase hex.
    for (const std::string& bad : std::vector<std::string>{"1", "x " + kA, "0 " + kA, "2 " + kA.substr(1), "2 " + kA + " extra",
                                  "2 " + std::string(64, 'A')}) {
        SCOPED_TRACE(bad);
        // Without this, problems from the previous line could still be in the list and the count
        // below would not belong to this line alone.
        problems.clear();
        EXPECT_TRUE(DbVersionRecord::Parse(bad + "\n", problems).empty());
        EXPECT_EQ(problems.size(), 1u);
    }
}

TEST(DbVersionRecord, Sha256OfAFile) {
    testing_support::TempFolder folder;
    testing_support::WriteBytes(folder / "abc", "abc");
    // This is the well-known SHA-256 test value for the three bytes "abc", so the digest is
    // compared with an outside reference. It also fixes the lowercase hex form.
    EXPECT_EQ(DbVersionRecord::Sha256OfFile(folder / "abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// A copy of the packaged tuning with another data version, a database file and a record.
class RecordDatabaseTest : public ::testing::Test {
protected:
    // Puts the folder in the state before a first recording: a tuning file and a database, but no
    // record file. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        const std::string tuning = testing_support::ReadBytes(fs::path(KORVO_SOURCE_DIR) / "assets" / "tuning.json");
        const std::size_t at = tuning.find("\"bundleVersion\"");
        ASSERT_NE(at, std::string::npos);
        const std::size_t end = tuning.find(',', at);
        // Everything from the key to the next comma is replaced, whatever version was packaged, so
        // the tests can count from 7. The key must not be the last in its object, because the cut
        // needs that comma.
        tuningText_ = tuning.substr(0, at) + "\"bundleVersion\": 7" + tuning.substr(end);
        testing_support::WriteBytes(tuningFile(), tuningText_);
        testing_support::WriteBytes(db(), "first database");
    }

    fs::path tuningFile() const { return folder_ / "tuning.json"; }
    fs::path db() const { return folder_ / "puzzles.db"; }
    fs::path record() const { return folder_ / "puzzles_versions.txt"; }
    // Reads the file from disk again through the game's own loader, so a rewrite that broke the
    // JSON would show up here too.
    std::int32_t Version() const { return Tuning::LoadFile(tuningFile()).BundleVersion(); }
    // Parse problems are dropped here; a malformed line shows up as a missing entry in the size
    // checks.
    std::vector<Entry> Entries() const {
        std::vector<std::string> problems;
        return DbVersionRecord::Parse(testing_support::ReadBytes(record()), problems);
    }
    int Record() {
        std::ostringstream log;
        const int status = DbVersionRecord::RecordDatabase(db(), tuningFile(), record(), log);
        log_ = log.str();
        return status;
    }

    testing_support::TempFolder folder_;
    // The exact bytes SetUp wrote, kept so that a test can prove the rest of the file was left
    // alone.
    std::string tuningText_;
    std::string log_;
};

// The steps build on one another: each Record call works on the tuning file and record left by the
// previous ones, so they cannot be reordered.
TEST_F(RecordDatabaseTest, RaisesTheVersionOnlyWhenTheDatabaseChanged) {
    // No record yet: the current version is recorded as it is.
    ASSERT_EQ(Record(), 0) << log_;
    EXPECT_EQ(Version(), 7);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].version, 7);
    EXPECT_EQ(testing_support::ReadBytes(tuningFile()), tuningText_);

    // The same database again: nothing changes.
    ASSERT_EQ(Record(), 0) << log_;
    EXPECT_EQ(Version(), 7);
    EXPECT_EQ(Entries().size(), 1u);

    // A new database: version 8, recorded, and nothing else in the tuning file touched.
    testing_support::WriteBytes(db(), "second database");
    ASSERT_EQ(Record(), 0) << log_;
    EXPECT_EQ(Version(), 8);
    ASSERT_EQ(Entries().size(), 2u);
    EXPECT_EQ(Entries()[1].version, 8);
    EXPECT_EQ(Entries()[1].digest, DbVersionRecord::Sha256OfFile(db()));
    std::string expected = tuningText_;
    // 18 is the length of the text "bundleVersion": 7 with its quotes, so the replacement swaps
    // just that text and the byte comparison covers the rest.
    expected.replace(expected.find("\"bundleVersion\": 7"), 18, "\"bundleVersion\": 8");
    EXPECT_EQ(testing_support::ReadBytes(tuningFile()), expected);

    // A version below the recorded ones: the new database goes past every recorded version.
    std::string older = tuningText_;
    // The record now holds 7 and 8 while the tuning says 5. Adding one to the tuning's version
    // would give 6, out of order in the record; the result must be 8 + 1 = 9.
    older.replace(older.find("\"bundleVersion\": 7"), 18, "\"bundleVersion\": 5");
    testing_support::WriteBytes(tuningFile(), older);
    testing_support::WriteBytes(db(), "third database");
    ASSERT_EQ(Record(), 0) << log_;
    EXPECT_EQ(Version(), 9);
    std::vector<std::string> problems;
    // Ties both halves together: what RecordDatabase leaves behind must satisfy Check, with
    // versions 7, 8, 9 rising and the last digest matching the database.
    DbVersionRecord::Check(Entries(), Version(), DbVersionRecord::Sha256OfFile(db()), problems);
    EXPECT_TRUE(problems.empty());
}

}  // namespace
}  // namespace puzzledb_test
