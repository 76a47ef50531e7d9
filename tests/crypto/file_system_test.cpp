#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <fstream>

#include "crypto/temp_folder.h"
#include "platform/engine/file_system.h"

namespace fs = std::filesystem;
using crypto_test::EnvOverride;
using crypto_test::TempDataFolder;
using crypto_test::TempFolder;
using platform::FileSystem;

namespace {

TEST(FileSystem, DataFolderFollowsTheEnvironment) {
    TempFolder temp;
    {
        EnvOverride data("KORVO_DATA_DIR", (temp.path() / "custom").string());
        EXPECT_EQ(FileSystem::PersistentDataPath(), temp.path() / "custom");
        EXPECT_TRUE(fs::is_directory(temp.path() / "custom"));
        EXPECT_EQ(fs::status(temp.path() / "custom").permissions() & fs::perms::all, fs::perms::owner_all);
    }
    {
        EnvOverride data("KORVO_DATA_DIR", std::nullopt);
        EnvOverride xdg("XDG_DATA_HOME", (temp.path() / "xdg").string());
        EXPECT_EQ(FileSystem::PersistentDataPath(), temp.path() / "xdg" / "korvo-slide");
    }
    {
        EnvOverride data("KORVO_DATA_DIR", "");
        EnvOverride xdg("XDG_DATA_HOME", std::nullopt);
        EnvOverride home("HOME", (temp.path() / "home").string());
        EXPECT_EQ(FileSystem::PersistentDataPath(), temp.path() / "home" / ".local" / "share" / "korvo-slide");
    }
}

TEST(FileSystem, AssetFolderFollowsTheEnvironmentElseTheBuild) {
    {
        EnvOverride assets("KORVO_ASSETS_DIR", std::nullopt);
        EXPECT_EQ(FileSystem::AssetsPath(), fs::path(KORVO_SOURCE_DIR) / "assets");
    }
    TempFolder temp;
    EnvOverride assets("KORVO_ASSETS_DIR", temp.path().string());
    EXPECT_EQ(FileSystem::AssetPath("a/b.txt"), temp.path() / "a" / "b.txt");
}

TEST(FileSystem, ConfineRefusesEveryWayOut) {
    TempDataFolder data;
    const fs::path root = data.path();
    fs::create_directories(root / "inside");
    TempFolder outside;
    fs::create_symlink(outside.path(), root / "out_link");
    fs::create_symlink(root / "inside", root / "in_link");
    std::ofstream(outside.path() / "secret.txt") << "x";
    fs::create_symlink(outside.path() / "secret.txt", root / "file_link");

    const char* refused[] = {
        "/etc/passwd", "../x", "a/../../x", "inside/../..", "..", "a/..", "out_link/secret.txt",
        "out_link", "file_link", "inside/../out_link/x",
    };
    for (const char* text : refused)
        EXPECT_THROW(FileSystem::PersistentPath(text), platform::UnsafePathException) << text;
    EXPECT_THROW(FileSystem::PersistentPath(std::string_view("a\0b", 3)), platform::UnsafePathException);
    EXPECT_THROW(FileSystem::PersistentPath(""), platform::ArgumentException);

    EXPECT_EQ(FileSystem::PersistentPath("a.txt"), root / "a.txt");
    EXPECT_EQ(FileSystem::PersistentPath("./inside//b.txt"), root / "inside" / "b.txt");
    EXPECT_EQ(FileSystem::PersistentPath("not/yet/made.txt"), root / "not" / "yet" / "made.txt");
    EXPECT_EQ(FileSystem::PersistentPath("in_link/c.txt"), root / "in_link" / "c.txt");
    EXPECT_EQ(FileSystem::PersistentPath("..name"), root / "..name");
}

TEST(FileSystem, WriteReadListDelete) {
    TempDataFolder data;
    const fs::path file = FileSystem::PersistentPath("notes.bin");
    EXPECT_FALSE(FileSystem::Exists(file));
    EXPECT_THROW(FileSystem::ReadAllBytes(file), platform::FileNotFoundException);

    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255, 0};
    FileSystem::WriteAllBytes(file, bytes);
    EXPECT_EQ(FileSystem::ReadAllBytes(file), bytes);
    FileSystem::WriteAllText(file, "");
    EXPECT_EQ(FileSystem::ReadAllText(file), "");
    FileSystem::WriteAllText(file, std::string(200000, 'z'));
    EXPECT_EQ(FileSystem::ReadAllText(file), std::string(200000, 'z'));

    FileSystem::CreateDirectories(FileSystem::PersistentPath("sub/deeper"));
    FileSystem::WriteAllText(FileSystem::PersistentPath("sub/b.txt"), "b");
    FileSystem::WriteAllText(FileSystem::PersistentPath("sub/a.txt"), "a");
    EXPECT_EQ(FileSystem::List(FileSystem::PersistentPath("sub")),
              (std::vector<std::string>{"a.txt", "b.txt", "deeper"}));
    EXPECT_THROW(FileSystem::List(FileSystem::PersistentPath("none")), platform::FileNotFoundException);
    EXPECT_THROW(FileSystem::ReadAllBytes(FileSystem::PersistentPath("sub")), platform::IOException);

    EXPECT_TRUE(FileSystem::Delete(FileSystem::PersistentPath("sub/a.txt")));
    EXPECT_FALSE(FileSystem::Delete(FileSystem::PersistentPath("sub/a.txt")));
    EXPECT_THROW(FileSystem::Delete(FileSystem::PersistentPath("sub")), platform::IOException);  // not empty
    EXPECT_TRUE(FileSystem::FileExists(file));
    EXPECT_TRUE(FileSystem::DirectoryExists(FileSystem::PersistentPath("sub")));
    EXPECT_FALSE(FileSystem::FileExists(FileSystem::PersistentPath("sub")));
}

TEST(FileSystem, WriteReplacesALinkInsteadOfWritingThroughIt) {
    TempDataFolder data;
    TempFolder outside;
    const fs::path target = outside.path() / "target.txt";
    std::ofstream(target) << "outside";
    // A write never follows a link at the target: the link itself is replaced.
    fs::create_symlink(target, data.path() / "link.txt");
    FileSystem::WriteAllText(data.path() / "link.txt", "inside");
    EXPECT_FALSE(fs::is_symlink(data.path() / "link.txt"));
    EXPECT_EQ(FileSystem::ReadAllText(data.path() / "link.txt"), "inside");
    EXPECT_EQ(FileSystem::ReadAllText(target), "outside");
}

// Files limited in size by the process limit make the write itself fail half way.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

TEST(FileSystem, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    TempDataFolder data;
    const fs::path file = FileSystem::PersistentPath("save.dat");
    FileSystem::WriteAllText(file, "old contents");
    {
        FileSizeLimit limit(4096);
        EXPECT_THROW(FileSystem::WriteAllText(file, std::string(100000, 'n')), platform::IOException);
    }
    EXPECT_EQ(FileSystem::ReadAllText(file), "old contents");
    EXPECT_EQ(FileSystem::List(data.path()), std::vector<std::string>{"save.dat"});

    // A target that cannot be replaced (a folder) and a missing folder fail the same clean way.
    FileSystem::CreateDirectories(data.path() / "dir");
    EXPECT_THROW(FileSystem::WriteAllText(data.path() / "dir", "x"), platform::IOException);
    EXPECT_THROW(FileSystem::WriteAllText(data.path() / "missing" / "x.txt", "x"), platform::IOException);
    EXPECT_EQ(FileSystem::List(data.path()), (std::vector<std::string>{"dir", "save.dat"}));
    EXPECT_TRUE(FileSystem::List(data.path() / "dir").empty());
}

}  // namespace
