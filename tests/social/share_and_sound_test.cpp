// The desktop share (pictures into the user's pictures folder under new names, texts onto the
// clipboard) and the layout's sound trigger.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/audio.h"
#include "platform/audio/audio_recorder.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/test_engine.h"
#include "platform/layout/component_registry.h"
#include "platform/layout/layout.h"
#include "platform/sdl/image.h"
#include "platform/services/clipboard.h"
#include "services/desktop_social_share.h"
#include "services/social_share_control.h"
#include "services/sound_trigger_play.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::sdl::Image;

class EnvValue {
public:
    EnvValue(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvValue() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

Image Picture() {
    Image image(4, 3);
    image.SetPixel(1, 2, {200, 10, 20, 255});
    return image;
}

class DesktopShareTest : public ::testing::Test {
protected:
    DesktopShareTest() { platform::Log::SetConsoleEnabled(false); }
    testing_support::TempFolder root;
};

TEST_F(DesktopShareTest, APictureGoesIntoThePicturesFolderUnderANewName) {
    const fs::path pictures = root / "my/pictures";
    EnvValue xdg("XDG_PICTURES_DIR", pictures.c_str());
    DesktopSocialShare share;
    share.nameStem = "shot";
    share.Share(Picture(), "message", "title");
    ASSERT_TRUE(share.LastSaved());
    EXPECT_EQ(*share.LastSaved(), pictures / "shot.png") << "the folder is made when missing";
    EXPECT_EQ(Image::LoadPng(pictures / "shot.png").Bytes(), Picture().Bytes());

    testing_support::WriteBytes(pictures / "shot-2.png", "someone's file");
    share.Share(Picture(), "", "");
    ASSERT_TRUE(share.LastSaved());
    EXPECT_EQ(*share.LastSaved(), pictures / "shot-3.png");
    EXPECT_EQ(testing_support::ReadBytes(pictures / "shot-2.png"), "someone's file") << "never replaced";
    EXPECT_EQ(Image::LoadPng(pictures / "shot.png").Bytes(), Picture().Bytes());
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(pictures)) files += entry.is_regular_file();
    EXPECT_EQ(files, 3u) << "no temporary file is left";
}

TEST_F(DesktopShareTest, WithoutAnAbsolutePicturesSettingThePicturesFolderOfHomeIsUsed) {
    for (const char* setting : {static_cast<const char*>(nullptr), "relative/pics"}) {
        SCOPED_TRACE(setting ? setting : "unset");
        EnvValue xdg("XDG_PICTURES_DIR", setting);
        EnvValue home("HOME", root.path().c_str());
        const std::optional<fs::path> saved = DesktopSocialShare().SaveToPictures(Picture());
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->parent_path(), root / "Pictures");
        EXPECT_EQ(saved->filename().string().rfind("korvo-slide-", 0), 0u) << *saved;
        EXPECT_TRUE(fs::is_regular_file(*saved));
    }
}

TEST_F(DesktopShareTest, APictureThatCannotBeSavedIsNoSavedFile) {
    testing_support::WriteBytes(root / "file", "x");
    EnvValue xdg("XDG_PICTURES_DIR", (root / "file/inside").c_str());
    DesktopSocialShare share;
    share.Share(Picture(), "", "");
    EXPECT_FALSE(share.LastSaved());
}

TEST_F(DesktopShareTest, TheFacadesTextShareCopiesTheTextToTheClipboard) {
    platform::Clipboard::ResetBackend();
    SocialShareControl::Share("I cleared stage 12!", "Korvo Slide");
    EXPECT_EQ(platform::Clipboard::Text(), "I cleared stage 12!");
    SocialShareControl::Share("", "Korvo Slide");
    EXPECT_EQ(platform::Clipboard::Text(), "Korvo Slide");
    EXPECT_NE(dynamic_cast<DesktopSocialShare*>(SocialShareControl::impl().get()), nullptr);
    platform::Clipboard::ResetBackend();
}

TEST(SoundTriggerPlayTest, ALayoutsTriggerPlaysItsConfiguredSound) {
    platform::TestEngine engine;
    platform::Audio::Reset();
    SoundTriggerPlay::RegisterComponent();
    SoundTriggerPlay::RegisterComponent();  // again: no error
    auto layout = platform::layout::Layout::Parse("trigger.json", R"({"name": "Button", "components": [
        {"type": "SoundTriggerPlay", "audioID": "SFX_Coin", "volume": 0.5, "delay": 0.25, "startTime": 0.1}]})");
    platform::layout::LayoutInstance button = layout->Instantiate(platform::Node::Create("Root"));
    auto* trigger = button.Get<SoundTriggerPlay>("");
    ASSERT_NE(trigger, nullptr);
    trigger->Play();
    const auto* rec = platform::Audio::Recorder();
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->Count(platform::AudioCallKind::PlaySound, "SFX_Coin"), 1u);
    const platform::AudioCall& call = rec->Calls().back();
    EXPECT_FLOAT_EQ(call.volume, 0.5f);
    EXPECT_FLOAT_EQ(call.delay, 0.25f);
    EXPECT_FLOAT_EQ(call.startTime, 0.1f);
    EXPECT_THROW(platform::layout::Layout::Parse("bad.json", R"({"name": "B", "components": [
        {"type": "SoundTriggerPlay", "audioID": "SFX_Coin", "volume": -1}]})"), platform::layout::LayoutError);
}

}  // namespace
