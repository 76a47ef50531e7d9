// The persistent and streaming asset providers on a temporary data folder and a temporary
// packaged folder: copies made on first read, confinement of outside paths, atomic writes
// whose failure is reported and not raised.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/asset_files.h"
#include "foundation/persistent_asset_provider.h"
#include "foundation/streaming_asset_provider.h"
#include "foundation/streaming_asset_util.h"
#include "platform/engine/file_system.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

class EnvSetting {
public:
    EnvSetting(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvSetting() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class RecordingReport final : public Korvo::AssetWriteReport {
public:
    void WriteFailed(const std::string& type, const std::string& message, const std::string&) override {
        failures.push_back(type + ": " + message);
    }
    std::vector<std::string> failures;
};

class AssetProviderTest : public ::testing::Test {
protected:
    AssetProviderTest() { previousReport_ = Korvo::AssetWriteReport::Install(report); }
    ~AssetProviderTest() override { Korvo::AssetWriteReport::Install(previousReport_); }

    fs::path Data(const std::string& name) const { return data / name; }
    std::vector<std::uint8_t> Bytes(const std::string& text) const { return {text.begin(), text.end()}; }

    TempFolder root;
    fs::path data = root / "data";
    fs::path packaged = root / "packaged";
    EnvSetting dataEnv{"KORVO_DATA_DIR", data.string()};
    EnvSetting assetsEnv{"KORVO_ASSETS_DIR", packaged.string()};
    std::shared_ptr<RecordingReport> report = std::make_shared<RecordingReport>();
    bool made = fs::create_directories(packaged / "help") && fs::create_directories(data);

private:
    std::shared_ptr<Korvo::AssetWriteReport> previousReport_;
};

TEST_F(AssetProviderTest, PackagedFileIsCopiedOnFirstReadAndReadFromTheCopyAfter) {
    WriteBytes(packaged / "help/intro.txt", "first");
    Korvo::StreamingAssetProviderImpl& aos = *Korvo::StreamingAssetProvider::impl();
    EXPECT_FALSE(aos.IsExists("help/intro.txt")) << "only the copy is looked at";
    Korvo::StreamingAssetUtil::CreateDirectory("help");

    EXPECT_EQ(aos.ReadText("help/intro.txt", false), "first");
    EXPECT_EQ(ReadBytes(Data("help/intro.txt")), "first");
    EXPECT_TRUE(aos.IsExists("help/intro.txt"));

    WriteBytes(packaged / "help/intro.txt", "second");
    EXPECT_EQ(aos.ReadText("help/intro.txt", false), "first") << "the copy is used";
    EXPECT_EQ(Korvo::StreamingAssetUtil::ReadText("help/intro.txt", true), "second") << "clean makes it afresh";
    EXPECT_EQ(ReadBytes(Data("help/intro.txt")), "second");
    EXPECT_EQ(aos.GetRealPath("help/intro.txt"), (packaged / "help/intro.txt").string());
}

TEST_F(AssetProviderTest, MissingPackagedFileLeavesAnEmptyCopyButTouchLeavesNothing) {
    Korvo::StreamingAssetProviderImpl& aos = *Korvo::StreamingAssetProvider::impl();
    EXPECT_FALSE(aos.Touch("absent.txt", false));
    EXPECT_FALSE(fs::exists(Data("absent.txt")));

    EXPECT_EQ(Korvo::StreamingAssetUtil::ReadText("absent.txt", false), std::nullopt);
    EXPECT_TRUE(fs::exists(Data("absent.txt")));
    EXPECT_EQ(aos.ReadText("absent.txt", false), "");
    EXPECT_EQ(aos.ReadBytes("absent.txt", false), std::vector<std::uint8_t>{});
    EXPECT_TRUE(Korvo::StreamingAssetUtil::IsExists("absent.txt"));

    WriteBytes(packaged / "there.txt", "packed");
    EXPECT_TRUE(aos.Touch("there.txt", false));
    EXPECT_EQ(ReadBytes(Data("there.txt")), "packed");
}

TEST_F(AssetProviderTest, PersistentRealPathKeepsPathsOfItsFolderAndJoinsTheRest) {
    Korvo::PersistentAssetProviderImpl& store = *Korvo::PersistentAssetProvider::impl();
    EXPECT_EQ(store.GetRealPath("a/b.txt"), Data("a/b.txt").string());
    EXPECT_EQ(store.GetRealPath(Data("a/b.txt").string()), Data("a/b.txt").string());

    WriteBytes(Data("old.cache"), "x");
    Korvo::StreamingAssetUtil::RemoveFile(Data("old.cache").string());
    EXPECT_FALSE(fs::exists(Data("old.cache"))) << "a full path inside the folder deletes that very file";
}

TEST_F(AssetProviderTest, PathsLeadingOutOfTheFolderAreRefusedAndTouchNothing) {
    WriteBytes(root / "outside.txt", "keep");
    fs::create_directories(root / "data2");
    WriteBytes(root / "data2/neighbour.txt", "keep");
    fs::create_symlink(root.path(), data / "link");
    // "/etc/x" is only named, never written: a broken check must not write into /etc.
    EXPECT_THROW(Korvo::PersistentAssetProvider::impl()->GetRealPath("/etc/x"), platform::UnsafePathException);
    EXPECT_THROW(Korvo::StreamingAssetUtil::IsExists("/etc/passwd"), platform::UnsafePathException);
    const std::string unsafe[] = {"../outside.txt", (root / "outside.txt").string(),
                                  (root / "data2/neighbour.txt").string(), "link/outside.txt", "a/../../outside.txt"};
    for (const std::string& path : unsafe) {
        SCOPED_TRACE(path);
        EXPECT_THROW(Korvo::StreamingAssetUtil::WriteBytes(path, Bytes("bad")), platform::UnsafePathException);
        EXPECT_THROW(Korvo::StreamingAssetUtil::RemoveFile(path), platform::UnsafePathException);
        EXPECT_THROW(Korvo::PersistentAssetProvider::impl()->WriteText(path, "bad"), platform::UnsafePathException);
        EXPECT_THROW(Korvo::StreamingAssetProvider::impl()->ReadText(path, false), platform::UnsafePathException);
    }
    EXPECT_EQ(ReadBytes(root / "outside.txt"), "keep");
    EXPECT_EQ(ReadBytes(root / "data2/neighbour.txt"), "keep");
}

TEST_F(AssetProviderTest, RemoveFilesKeepsSubfoldersAndNeedsTheFolder) {
    fs::create_directories(Data("cache/inner"));
    WriteBytes(Data("cache/a"), "a");
    WriteBytes(Data("cache/inner/b"), "b");
    Korvo::PersistentAssetProvider::impl()->RemoveFiles("cache");
    EXPECT_FALSE(fs::exists(Data("cache/a")));
    EXPECT_EQ(ReadBytes(Data("cache/inner/b")), "b");
    EXPECT_THROW(Korvo::StreamingAssetUtil::RemoveFiles("nowhere"), platform::FileNotFoundException);
}

TEST_F(AssetProviderTest, WritesReplaceWholeAndAFailedWriteIsReportedNotRaised) {
    Korvo::PersistentAssetProviderImpl& store = *Korvo::PersistentAssetProvider::impl();
    EXPECT_EQ(store.WriteText("save.txt", "old"), Data("save.txt").string());
    EXPECT_EQ(store.ReadText("save.txt"), "old");
    EXPECT_EQ(store.ReadBytes("nothing.bin"), std::nullopt);
    EXPECT_TRUE(report->failures.empty());

    // A folder stands where the file should go: the write fails, what was there is untouched,
    // no temporary file is left, and the caller still gets the path.
    fs::create_directories(Data("taken/inside"));
    const std::string answered = Korvo::StreamingAssetUtil::WriteText("taken", "new");
    EXPECT_EQ(answered, Data("taken").string());
    ASSERT_EQ(report->failures.size(), 1u);
    EXPECT_NE(report->failures[0].find("IOException"), std::string::npos) << report->failures[0];
    EXPECT_TRUE(fs::is_directory(Data("taken/inside")));
    EXPECT_EQ(platform::FileSystem::List(data), (std::vector<std::string>{"save.txt", "taken"}));
    EXPECT_EQ(ReadBytes(Data("save.txt")), "old");
}

}  // namespace
