// The capture component on the real title screen: the frame our renderer draws, reduced, cut
// by the crop rule, blended with an overlay, and kept as a PNG through the share back-end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <memory>

#include "app/lobby_fixture.h"
#include "app/lobby_scene.h"
#include "foundation/eventbus/event_bus.h"
#include "foundation/screen_shot_maker.h"
#include "foundation/social_share_impl.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/scene_manager.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/ui/ui_test_engine.h"
#include "play/global_data.h"
#include "play/play_state.h"
#include "screens/popup_catalog.h"
#include "screens/popup_control.h"
#include "screens/scene_base.h"
#include "screens/scene_changer.h"
#include "screens/screens_seams.h"
#include "play/stage_seams.h"
#include "storage/encrypted_player_prefs.h"
#include "support/temp_folder.h"

namespace {

using Korvo::ScreenShotMaker;
using Korvo::ScreenShotOption;
using Korvo::SceneType;
using platform::sdl::Image;
using platform::sdl::Rgba;

// Runs the real lobby scene until the title is up, then compares captures with a frame drawn
// separately by the offscreen renderer. Pictures come out at half the screen size, and the
// option's two fractions then cut a centred block from them. The first test takes its captures
// with no engine step between them, so one reference frame serves for exact pixel comparison. The
// second covers the callback route, which delivers on the next step, and who still holds the
// picture afterwards.
class ScreenCaptureTest : public LobbyFixture {
protected:
    // Steps at most 600 frames, ten simulated seconds, and returns false if the title never
    // settles. An open popup counts as not ready, since it would be drawn over the title.
    bool ShowTitle() {
        RegisterLobbyScene();
        platform::SceneManager::Load(SceneChanger::LOBBY_SCENE);
        for (int i = 0; i < 600; ++i) {
            const LobbyParts& lobby = CurrentLobby();
            if (lobby.sceneChanger->GetCurSceneType() == SceneType::title && !lobby.popupControl->IsPopupOpening())
                return true;
            engine_.Step(1.0 / 60.0);
        }
        return false;
    }

    // How many pixels of the block differ from the same pixels of `whole` shifted by (dx, dy).
    static int DifferentFrom(const Image& block, const Image& whole, int dx, int dy) {
        // Zero means an exact match. The shifted block must lie inside `whole`, because no bounds
        // are checked here.
        int different = 0;
        for (int y = 0; y < block.Height(); ++y)
            for (int x = 0; x < block.Width(); ++x) different += block.Pixel(x, y) != whole.Pixel(x + dx, y + dy);
        return different;
    }
};

TEST_F(ScreenCaptureTest, CapturesTheDrawnTitleReducedCroppedAndWithItsOverlay) {
    ASSERT_TRUE(ShowTitle());
    engine_.Step(1.0 / 60.0);
    platform::Screen::SetSize(1080, 1920);
    auto* maker = platform::Node::Create("Capture")->AddComponent<ScreenShotMaker>();
    EXPECT_EQ(ScreenShotMaker::instance(), maker);
    EXPECT_FALSE(maker->isEnabled());
    maker->cameras = {platform::Camera::Main()};
    // A null main camera must not count as a camera, so it is dropped and a fresh one stands in;
    // the maker reports enabled only once it has a camera.
    maker->cameras.erase(std::remove(maker->cameras.begin(), maker->cameras.end(), nullptr), maker->cameras.end());
    if (maker->cameras.empty()) maker->cameras.push_back(platform::Node::Create("Eye")->AddComponent<platform::Camera>());
    EXPECT_TRUE(maker->isEnabled());

    // The same frame drawn independently at the reduced size is the reference.
    platform::sdl::OffscreenRenderer reference(540, 960);
    // Nothing steps the engine after this until the test ends, so later captures must show this
    // very frame.
    const Image expected = reference.Render();
    platform::Screen::SetSize(1080, 1920);

    const ScreenShotOption whole{1.f, 1.f};
    // Fractions of 1 keep the whole reduced frame, and the oversized request is limited to 540 x
    // 960.
    const auto full = maker->TakeCroppedScreenShot(4000, 4000, whole);  // larger than the screen
    ASSERT_EQ(full->Width(), 540);
    ASSERT_EQ(full->Height(), 960);
    EXPECT_EQ(platform::Screen::Width(), 1080) << "the screen's size is put back";
    EXPECT_EQ(DifferentFrom(*full, expected, 0, 0), 0);
    // Samples a 34 by 60 grid against the corner pixel; a blank frame would match the reference
    // just as well.
    int coloured = 0;
    for (int y = 0; y < 960; y += 16)
        for (int x = 0; x < 540; x += 16) coloured += full->Pixel(x, y) != full->Pixel(0, 0);
    EXPECT_GT(coloured, 50) << "the title is drawn, not an empty picture";

    const auto cropped = maker->TakeCroppedScreenShot(1080, 1920);  // the default crop
    // The default keeps 0.6 of 540 and 0.4 of 960. Centring gives the offsets below: (540 - 324) /
    // 2 = 108 and (960 - 384) / 2 = 288.
    ASSERT_EQ(cropped->Width(), 324);
    ASSERT_EQ(cropped->Height(), 384);
    EXPECT_EQ(DifferentFrom(*cropped, expected, 108, 288), 0);

    // The centred block of a smaller request.
    const auto centre = maker->TakeCroppedScreenShot(540, 960, whole);
    // The request is halved too: 270 x 480, starting at (540 - 270) / 2 = 135 and (960 - 480) / 2
    // = 240.
    ASSERT_EQ(centre->Width(), 270);
    ASSERT_EQ(centre->Height(), 480);
    EXPECT_EQ(DifferentFrom(*centre, expected, 135, 240), 0);

    auto overlay = std::make_shared<Image>(200, 100);
    // Full alpha lets nothing of the title through, so blended pixels can be compared exactly.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) overlay->SetPixel(x, y, {255, 0, 255, 255});
    maker->overlay = overlay;
    const auto merged = maker->TakeCroppedScreenShot(1080, 1920);
    // The overlay lands scaled and centred, covering x 65 to 258 and y 160 to 223 of the 324 x 384
    // crop. These are two opposite corners; the next two checks sit one pixel outside, left and
    // below.
    EXPECT_EQ(merged->Pixel(65, 160), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(merged->Pixel(258, 223), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(merged->Pixel(64, 160), expected.Pixel(108 + 64, 288 + 160));
    EXPECT_EQ(merged->Pixel(65, 224), expected.Pixel(108 + 65, 288 + 224));

    // Kept as a PNG in the data folder; decoded back it is the same picture.
    const std::string written = Korvo::SocialShareImpl().WriteImage(*merged);
    EXPECT_EQ(written, (folder.path() / "data" / "screenshot.png").string());
    const Image back = Image::LoadPng(written);
    EXPECT_EQ(back.Bytes(), merged->Bytes());
    // Optional: the picture is also saved for viewing when the variable names a folder.
    if (const char* dir = std::getenv("KORVO_RENDER_OUT"); dir && *dir) back.SavePng(std::filesystem::path(dir) / "capture_title.png");
    platform::Screen::SetSize(720, 1280);
}

TEST_F(ScreenCaptureTest, TheRoutineCapturesAfterTheFrameAndKeepsTheLastCapture) {
    ASSERT_TRUE(ShowTitle());
    platform::Screen::SetSize(720, 1280);
    auto* maker = platform::Node::Create("Capture")->AddComponent<ScreenShotMaker>();
    ScreenShotMaker::Picture received;
    maker->TakeScreenShot([&](ScreenShotMaker::Picture p) { received = std::move(p); });
    EXPECT_EQ(received, nullptr) << "not before the frame ends";
    engine_.Step(1.0 / 60.0);
    ASSERT_NE(received, nullptr);
    // The callback and the maker share one picture, not two copies.
    EXPECT_EQ(received, maker->lastScreenShot);
    EXPECT_EQ(received->Width(), 216);  // 0.6 of 360
    EXPECT_EQ(received->Height(), 256); // 0.4 of 640
    maker->Clear();
    EXPECT_EQ(maker->lastScreenShot, nullptr);
    // A count of 1 also proves that Clear released the maker's share.
    EXPECT_EQ(received.use_count(), 1) << "the callback's holder keeps its picture";
}

}  // namespace
