// The request cache's files on a temporary data folder: confined MD5-named paths, a side record
// that catches a file cut short, atomic writes that a kill never leaves half done.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/convert_util.h"
#include "foundation/net/request_cache.h"
#include "foundation/net/request_util.h"
#include "platform/engine/file_system.h"
#include "platform/services/settings.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
namespace cache = Korvo::request_cache;
using Korvo::RequestUtil;
using testing_support::ReadBytes;
using testing_support::TempFolder;

// The names are sorted because a directory iterator gives them in no fixed order. Names with a
// leading dot are included, so temporary files left by a write count too.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes past the cache, so no side record is made and one that exists is left as it was. The
// stream is closed on return, so the bytes are in the file before the cache looks at it.
void Plant(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class RequestCacheTest : public ::testing::Test {
protected:
    RequestCacheTest() {
        fs::create_directories(data);
        setenv("KORVO_DATA_DIR", data.c_str(), 1);
    }
    // This body runs before the members are destroyed, so the variable is gone before the
    // temporary folder it points to.
    ~RequestCacheTest() override { unsetenv("KORVO_DATA_DIR"); }

    // Turns an address into the checked path that the functions of the cache take. Resolve throws
    // for a path outside the data folder, so a wrong fixture shows up here.
    fs::path CacheFile(const std::string& url) const { return cache::Resolve(RequestUtil::GetCacheFilepath(url)); }

    TempFolder root;
    fs::path data = root / "data";
};

TEST_F(RequestCacheTest, CachePathIsTheMd5OfTheAddressInsideTheDataFolder) {
    const std::string md5 = Korvo::ConvertUtil::MD5("https://example.org/list.json");
    EXPECT_EQ(RequestUtil::GetCacheFilepath("https://example.org/list.json"), data.string() + "/" + md5);
    fs::create_directories(data / "covers");
    EXPECT_EQ(RequestUtil::GetCacheFilepath("https://example.org/list.json", (data / "covers/").string()),
              (data / "covers").string() + "/" + md5)
        << "a folder ending in / gets no second one";
    // A relative folder is taken from the data folder, not from the working directory.
    EXPECT_EQ(RequestUtil::GetCacheFilepath("https://example.org/list.json", "covers"),
              (data / "covers").string() + "/" + md5);
    // The last case begins in a folder that exists, but its two steps up lead out again:
    // data/covers/../../x is x beside data.
    for (const char* outside : {"/tmp", "../elsewhere", "covers/../../x"})
        EXPECT_THROW(RequestUtil::GetCacheFilepath("u", outside), platform::UnsafePathException) << outside;
}

TEST_F(RequestCacheTest, OnlyCacheNamesInsideTheDataFolderAreCachePaths) {
    const std::string md5 = Korvo::ConvertUtil::MD5("x");
    EXPECT_EQ(cache::Resolve(md5), data / md5);
    EXPECT_EQ(cache::Resolve((data / md5).string()), data / md5);
    // The bad names each break one rule: not a hash at all, 31 digits instead of 32, a step up, a
    // folder outside the data folder, and 32 digits in upper case.
    for (const std::string& bad : {std::string("prefs.db"), md5.substr(1), "../" + md5, "/tmp/" + md5,
                                  std::string("ABCDEF0123456789ABCDEF0123456789")})
        EXPECT_THROW(cache::Resolve(bad), platform::UnsafePathException) << bad;
    EXPECT_THROW(RequestUtil::RemoveCacheFile("/etc/" + md5), platform::UnsafePathException);
}

TEST_F(RequestCacheTest, AWholeFileIsServedAndAFileCutShortIsDroppedWithItsRecord) {
    const fs::path file = CacheFile("https://example.org/a");
    ASSERT_TRUE(cache::WriteText(file, "{\"p\":[1,2,3]}"));
    EXPECT_EQ(ReadBytes(file), "{\"p\":[1,2,3]}") << "the cache file holds the content as it is";
    EXPECT_EQ(cache::ReadText(file), "{\"p\":[1,2,3]}");
    EXPECT_TRUE(RequestUtil::IsCached("https://example.org/a"));
    EXPECT_TRUE(RequestUtil::IsCachedFile("https://example.org/a"));
    EXPECT_FALSE(RequestUtil::IsCachedFile(""));

    // Cuts the 13 bytes down to 5. The record still describes the 13, and this mismatch is what
    // gives the file away.
    fs::resize_file(file, 5);  // truncated on disk
    EXPECT_FALSE(cache::ReadText(file).has_value());
    EXPECT_TRUE(Entries(data).empty()) << "the damaged entry is deleted, so it is fetched again";

    ASSERT_TRUE(cache::WriteText(file, "abc"));
    // The length alone would match here, so the record has to depend on the bytes too.
    Plant(file, "abd");  // same length, other bytes
    EXPECT_FALSE(cache::Holds(file));

    Plant(file, "content without a record");
    // Merely asking whether an address is cached deletes a file that has no valid record, as the
    // empty folder shows.
    EXPECT_FALSE(RequestUtil::IsCached("https://example.org/a"));
    EXPECT_TRUE(Entries(data).empty());
}

TEST_F(RequestCacheTest, ABodyOverTheLimitAndAMissingFolderLeaveNothing) {
    platform::ScopedSettingOverride limit(cache::SETTING_MAX_BYTES, "8");
    EXPECT_EQ(cache::MaxBytes(), 8);
    const fs::path file = CacheFile("https://example.org/big");
    // The limit is inclusive: with 8 set, 9 bytes are refused and 8 are written.
    EXPECT_FALSE(cache::WriteText(file, "123456789"));
    EXPECT_TRUE(cache::WriteText(file, "12345678"));
    cache::Remove(file);
    EXPECT_TRUE(Entries(data).empty());

    // The file name is a proper cache name, so the missing folder is the only reason for the
    // refusal.
    EXPECT_FALSE(cache::WriteText(data / "missing" / Korvo::ConvertUtil::MD5("x"), "abc"));
    EXPECT_FALSE(fs::exists(data / "missing")) << "a cache folder is not created";
}

TEST_F(RequestCacheTest, TemporaryFilesOfAnInterruptedWriteAreCleaned) {
    const fs::path file = CacheFile("https://example.org/t");
    const std::string name = file.filename().string();
    Plant(data / ("." + name + ".tmp-a1b2c3"), "half of a rep");
    Plant(data / ("." + name + ".sum.tmp-d4e5f6"), "1");
    Plant(data / "other.txt", "kept");
    // The entry itself doesn't exist, only temporary files for its content and its record. Reading
    // it clears both, recognised by the entry's name, and leaves the unrelated file alone.
    EXPECT_FALSE(cache::Read(file).has_value());
    EXPECT_EQ(Entries(data), std::vector<std::string>{"other.txt"});
}

// The write is killed by SIGKILL in a forked child after each of its steps; whatever it left,
// the entry reads either whole or absent, and an absent one leaves no file behind once read.
int killAtStep = 0;

TEST_F(RequestCacheTest, AWriteKilledAtAnyStepIsNeverServedHalfDone) {
    const fs::path file = CacheFile("https://example.org/k");
    const std::string content(200000, 'k');
    for (int step = 0; step <= 3; ++step) {
        SCOPED_TRACE("killed after step " + std::to_string(step));
        cache::Remove(file);
        if (step > 0) {
            ASSERT_TRUE(cache::WriteText(file, "an older reply"));  // an entry being replaced
        }
        // The child works on the same folder, but the observer it sets exists only in its own
        // memory. The parent can therefore write the older reply in the next round without being
        // killed.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            killAtStep = step;
            // The lambda captures nothing, so the step to die at reaches it through the global
            // variable.
            cache::SetWriteStepObserverForTests([](int at) {
                if (at == killAtStep) raise(SIGKILL);
            });
            if (step == 0) raise(SIGKILL);  // before anything
            cache::WriteText(file, content);
            // Leaves without running the parent's exit handlers or going on with its tests.
            // Getting here means that no step killed the write, which the signal check below
            // reports as a failure.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const auto read = cache::ReadText(file);
        // After step 3 the new reply is complete. After steps 1 and 2 even the older reply is
        // gone, so a replacement gives up the old entry before the new one counts; after step 0
        // there was none to begin with.
        if (step == 3) {
            EXPECT_EQ(read, content);
        } else {
            EXPECT_FALSE(read.has_value()) << "neither the half-written nor the replaced reply is served";
            EXPECT_TRUE(Entries(data).empty());
        }
    }
}

}  // namespace
