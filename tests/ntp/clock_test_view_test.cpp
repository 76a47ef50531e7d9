// The hidden clock view of debug builds: hidden when made, shown and hidden with the T key, the
// device clock always and the time server with the game clock once network time is known.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/game_clock.h"
#include "foundation/seam_slot.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/runtime/device_clock.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_test_engine.h"
#include "platform/ui/widget.h"
#include "services/clock_test_view.h"
#include "services/ntp_date_time.h"
#include "services/service_seams.h"

namespace {

using platform::DateTime;

// Holds a UI root to build the view under, a device clock that the test moves by hand and a game
// clock that reads network time. Time and key presses both take effect through engine frames, so a
// test changes one and then steps.
class ClockTestViewTest : public ::testing::Test {
protected:
    // The body runs after the members are initialised, so the engine exists before the first node
    // is made.
    ClockTestViewTest() {
        platform::Log::SetConsoleEnabled(false);
        root = platform::Node::Create("UI");
        root->AddComponent<platform::ui::UiRoot>();
    }
    // Resets the engine while the fake clock and the game clock are still installed, as members
    // are destroyed after this body.
    ~ClockTestViewTest() override { platform::Engine::Reset(); }

    // The frame is part of the press: without it the view has no chance to see the key.
    void PressT() {
        platform::Input::InjectKeyPress(platform::Key::T);
        engine.Step();
    }

    platform::ui::UiTestEngine engine;
    // Must stay above scopedDevice, which is initialised from it.
    std::shared_ptr<platform::FakeDeviceClock> device =
        std::make_shared<platform::FakeDeviceClock>(DateTime(2026, 3, 1, 9, 30, 0, platform::DateTimeKind::Utc));
    platform::ScopedDeviceClock scopedDevice{device};
    Korvo::ScopedSeam<GameClock> gameClock{std::make_shared<NtpGameClock>()};
    platform::Node* root = nullptr;
};

TEST_F(ClockTestViewTest, HiddenUntilTheDebugKeyShowsTheDeviceClockAndOnceKnownTheNetworkClock) {
    platform::Node* view = BuildClockTestView(root);
    if (!platform::Input::DebugKeysEnabled()) {
        EXPECT_EQ(view, nullptr);  // nothing of it outside debug builds
        return;
    }
    ASSERT_NE(view, nullptr);
    auto* clocks = view->GetComponent<NTPTimeTest>();
    ASSERT_NE(clocks, nullptr);
    EXPECT_FALSE(view->ActiveSelf());
    // Frames pass while the view is hidden, and its label must stay empty.
    engine.Steps(3);
    EXPECT_EQ(clocks->lblLocal->Text(), "");

    PressT();
    engine.Step();
    EXPECT_TRUE(view->ActiveSelf());
    EXPECT_EQ(clocks->lblLocal->Text(), "03/01/2026 09:30:00");
    EXPECT_EQ(clocks->lblServer->Text(), "");  // no network time yet
    // Has to come before the next block, where calling instance() creates the clock.
    EXPECT_FALSE(NtpDateTime::IsExistInstance()) << "the view never starts a network clock";

    // Marks the time as known by hand, so no exchange with a time server is needed.
    NtpDateTime::instance()->SetDateSynchronized(true);
    device->Advance(platform::TimeSpan(0, 0, 5));
    engine.Step();
    EXPECT_EQ(clocks->lblLocal->Text(), "03/01/2026 09:30:05");
    EXPECT_EQ(clocks->lblServer->Text(),
              NtpDateTime::instance()->GetCurNtpServer() + "\nTime: " + NtpDateTime::instance()->Now().ToString());

    PressT();
    EXPECT_FALSE(view->ActiveSelf());
    // A refresh would now show 09:31:05, so the old text proves that the hidden view stands still.
    device->Advance(platform::TimeSpan(0, 1, 0));
    engine.Steps(2);
    EXPECT_EQ(clocks->lblLocal->Text(), "03/01/2026 09:30:05");  // hidden: not refreshed
}

}  // namespace
