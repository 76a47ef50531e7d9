// Reminders: the four one-shot reminders scheduled at every pause and quit from the game clock,
// the desktop's notification file under them, and the in-game notice of a reminder that falls
// due while the game runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/game_clock.h"
#include "foundation/seam_slot.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/runtime/device_clock.h"
#include "platform/services/local_notifications.h"
#include "platform/ui/localization.h"
#include "services/notification_control.h"
#include "social/social_fixture.h"
#include "storage/user_storage.h"
#include "support/temp_folder.h"

namespace {

using platform::DateTime;
using platform::LocalNotification;
using platform::LocalNotifications;
using platform::TimeSpan;

class ScriptedGameClock final : public GameClock {
public:
    DateTime now{2026, 3, 1, 12, 0, 0, platform::DateTimeKind::Local};
    DateTime Now() override { return now; }
};

class RecordingNotice final : public ReminderNotice {
public:
    std::vector<std::string> shown;
    int refusals = 0;  // the next calls that cannot show
    bool Show(const std::string& text) override {
        if (refusals > 0) {
            --refusals;
            return false;
        }
        shown.push_back(text);
        return true;
    }
};

class RemindersTest : public socialtest::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        LocalNotifications::ResetForTesting();
        platform::ui::Localization::LoadLanguage("en", "VK_UI_0001 = Korvo\nVK_UI_0097 = one\nVK_UI_0098 = three\n"
                                                       "VK_UI_0099 = seven\nVK_UI_0100 = thirty\n");
        platform::ui::Localization::LoadLanguage("ko", "VK_UI_0001 = K\nVK_UI_0097 = ko-one\nVK_UI_0098 = ko-three\n"
                                                       "VK_UI_0099 = ko-seven\nVK_UI_0100 = ko-thirty\n");
        sink_ = platform::Log::AddSink([this](const platform::LogMessage& m) {
            if (m.level >= platform::LogLevel::Error) errors.push_back(m.text);
        });
    }
    void TearDown() override {
        if (platform::Application::IsPaused()) platform::Application::NotifyPause(false);
        platform::Log::RemoveSink(sink_);
        ServicesTest::TearDown();
        LocalNotifications::ResetForTesting();
        platform::ui::Localization::Reset();
    }

    NotificationControl* Control() { return NotificationControl::instance(); }

    static std::vector<DateTime> FireDates() {
        std::vector<DateTime> dates;
        for (const LocalNotification& n : LocalNotifications::Scheduled()) dates.push_back(n.fireDate);
        return dates;
    }
    static std::vector<std::string> Bodies(const std::vector<LocalNotification>& list) {
        std::vector<std::string> bodies;
        for (const LocalNotification& n : list) bodies.push_back(n.alertBody);
        return bodies;
    }
    static DateTime At(int month, int day, int hour = 14, int minute = 0) { return DateTime(2026, month, day, hour, minute, 0); }

    // One stalled frame: the device clock moves on with the frame.
    void Stall(double seconds) {
        device->Advance(TimeSpan::FromSeconds(seconds));
        engine.Step(seconds);
    }
    void Frame() { Stall(1.0 / 60.0); }

    std::shared_ptr<ScriptedGameClock> clock = std::make_shared<ScriptedGameClock>();
    Korvo::ScopedSeam<GameClock> clockGuard{clock};
    std::shared_ptr<platform::FakeDeviceClock> device =
        std::make_shared<platform::FakeDeviceClock>(DateTime(2026, 3, 1, 12, 0, 0, platform::DateTimeKind::Utc));
    platform::ScopedDeviceClock deviceGuard{device};
    std::vector<std::string> errors;
    platform::Log::SinkId sink_ = 0;
};

TEST_F(RemindersTest, LeavingSchedulesFourRemindersAtTwoPmCountedFromTheGameClocksDay) {
    struct Case {
        DateTime leftAt;
        std::vector<DateTime> expected;
    };
    const Case cases[] = {
        {At(3, 1, 23, 50), {At(3, 2), At(3, 4), At(3, 8), At(3, 31)}},
        {At(3, 2, 0, 10), {At(3, 3), At(3, 5), At(3, 9), At(4, 1)}},
        // Either side of midnight, and past two in the afternoon.
        {DateTime(2026, 3, 1, 23, 59, 59), {At(3, 2), At(3, 4), At(3, 8), At(3, 31)}},
        {At(3, 2, 0, 0), {At(3, 3), At(3, 5), At(3, 9), At(4, 1)}},
        {At(3, 1, 15, 0), {At(3, 2), At(3, 4), At(3, 8), At(3, 31)}},
        // Across the year's end.
        {DateTime(2026, 12, 31, 22, 0, 0), {DateTime(2027, 1, 1, 14, 0, 0), DateTime(2027, 1, 3, 14, 0, 0),
                                            DateTime(2027, 1, 7, 14, 0, 0), DateTime(2027, 1, 30, 14, 0, 0)}},
    };
    Control()->Init();
    for (const Case& c : cases) {
        clock->now = c.leftAt;
        platform::Application::NotifyPause(true);
        EXPECT_EQ(FireDates(), c.expected) << c.leftAt.ToString();
        platform::Application::NotifyPause(false);
    }
    // The device clock (still 1 March, noon) plays no part in the dates.
    const std::vector<LocalNotification> last = LocalNotifications::Scheduled();
    ASSERT_EQ(last.size(), 4u);
    EXPECT_EQ(Bodies(last), (std::vector<std::string>{"one", "three", "seven", "thirty"}));
    for (const LocalNotification& n : last) {
        EXPECT_EQ(n.contentTitle, "Korvo");
        EXPECT_EQ(n.tickerText, "ticker ticks over here");
        EXPECT_TRUE(n.hasAction);
        EXPECT_EQ(n.alertAction, "alert action");
        EXPECT_EQ(n.badgeCount, 0);
        EXPECT_EQ(n.repeatInterval, platform::NotificationRepeat::None);
    }
}

TEST_F(RemindersTest, EveryPauseAndQuitReplacesTheWholeSetInTheLanguageOfThatMoment) {
    Control()->Init();
    platform::Application::NotifyPause(true);
    platform::Application::NotifyPause(false);
    clock->now = At(3, 5, 9);
    ASSERT_TRUE(platform::ui::Localization::SetLanguage("ko"));
    platform::Application::NotifyPause(true);
    EXPECT_EQ(FireDates(), (std::vector<DateTime>{At(3, 6), At(3, 8), At(3, 12), At(4, 4)}));
    EXPECT_EQ(Bodies(LocalNotifications::Scheduled()),
              (std::vector<std::string>{"ko-one", "ko-three", "ko-seven", "ko-thirty"}));
    platform::Application::NotifyPause(false);

    clock->now = At(3, 6, 9);
    platform::Application::NotifyQuit();
    EXPECT_EQ(FireDates(), (std::vector<DateTime>{At(3, 7), At(3, 9), At(3, 13), At(4, 5)}));
}

TEST_F(RemindersTest, WithRemindersOffAPauseNeitherCancelsNorSchedules) {
    Control()->Init();
    const LocalNotification earlier = NotificationControl::CreateNotification("earlier", At(3, 20),
                                                                              platform::NotificationRepeat::None);
    LocalNotifications::Schedule(earlier);
    UserStorage::SetNotification(false);  // as a cloud load may leave it
    platform::Application::NotifyPause(true);
    EXPECT_EQ(Bodies(LocalNotifications::Scheduled()), (std::vector<std::string>{"earlier"}));
    platform::Application::NotifyPause(false);
    // The next start allows them again.
    Control()->Init();
    EXPECT_TRUE(UserStorage::Notification());
    EXPECT_EQ(LocalNotifications::RegisteredKinds(), platform::kNotificationAlert | platform::kNotificationSound);
    platform::Application::NotifyPause(true);
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 4u);
}

TEST_F(RemindersTest, TheScheduleSurvivesARestartAndTheNextStartsPauseReplacesIt) {
    Control()->Init();
    platform::Application::NotifyPause(true);
    const std::vector<LocalNotification> first = LocalNotifications::Scheduled();
    ASSERT_EQ(first.size(), 4u);

    // The game ends and starts again a day later.
    platform::Engine::Reset();
    LocalNotifications::ResetForTesting();
    EXPECT_EQ(LocalNotifications::Scheduled(), first);
    clock->now = At(3, 2, 10);
    Control()->Init();
    platform::Application::NotifyPause(false);
    platform::Application::NotifyPause(true);
    EXPECT_EQ(FireDates(), (std::vector<DateTime>{At(3, 3), At(3, 5), At(3, 9), At(4, 1)}));
    LocalNotifications::ResetForTesting();
    EXPECT_EQ(FireDates(), (std::vector<DateTime>{At(3, 3), At(3, 5), At(3, 9), At(4, 1)}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(RemindersTest, ResumingAndStartingClearTheDeliveredRemindersAndKeepTheScheduledOnes) {
    const DateTime soon = DateTime(2026, 3, 1, 12, 0, 1);
    const auto deliverSoon = [&] {
        LocalNotifications::Schedule(NotificationControl::CreateNotification("soon", soon, {}));
        ASSERT_EQ(Bodies(LocalNotifications::DeliverDue(soon)), (std::vector<std::string>{"soon"}));
        ASSERT_EQ(Bodies(LocalNotifications::Delivered()), (std::vector<std::string>{"soon"}));
    };
    LocalNotifications::Schedule(NotificationControl::CreateNotification("later", At(3, 9), {}));
    deliverSoon();
    Control();
    UserStorage::SetNotification(false);  // the pause leaves the schedule as it is
    platform::Application::NotifyPause(true);
    EXPECT_EQ(LocalNotifications::Delivered().size(), 1u);
    platform::Application::NotifyPause(false);
    EXPECT_TRUE(LocalNotifications::Delivered().empty());
    EXPECT_EQ(Bodies(LocalNotifications::Scheduled()), (std::vector<std::string>{"later"}));

    deliverSoon();
    Control()->Init();
    EXPECT_TRUE(LocalNotifications::Delivered().empty());
    EXPECT_EQ(Bodies(LocalNotifications::Scheduled()), (std::vector<std::string>{"later"}));
}

TEST_F(RemindersTest, AReminderDueWhileTheGameRunsIsDeliveredAndShownOnce) {
    auto notice = std::make_shared<RecordingNotice>();
    Korvo::ScopedSeam<ReminderNotice> guard(notice);
    Control()->Init();
    const DateTime now = platform::DeviceLocalNow();
    LocalNotifications::Schedule(NotificationControl::CreateNotification("first", now.AddSeconds(1), {}));
    LocalNotifications::Schedule(NotificationControl::CreateNotification("second", now.AddSeconds(1), {}));
    LocalNotifications::Schedule(NotificationControl::CreateNotification("tomorrow", now.AddDays(1), {}));
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_TRUE(notice->shown.empty());
    notice->refusals = 1;  // a notice is showing: the first waits a frame
    Stall(0.75);
    Stall(0.75);
    EXPECT_EQ(notice->shown, (std::vector<std::string>{"first"}));
    for (int i = 0; i < 20; ++i) Frame();
    Stall(0.75);
    EXPECT_EQ(notice->shown, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Bodies(LocalNotifications::Delivered()), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Bodies(LocalNotifications::Scheduled()), (std::vector<std::string>{"tomorrow"}));

    // While in the background nothing is delivered; back in front it is.
    UserStorage::SetNotification(false);
    platform::Application::NotifyPause(true);
    Stall(86400.0);
    EXPECT_EQ(notice->shown.size(), 2u);
    platform::Application::NotifyPause(false);
    Frame();
    EXPECT_EQ(notice->shown, (std::vector<std::string>{"first", "second", "tomorrow"}));
}

TEST_F(RemindersTest, RemindersWhoseTimeCameWhileTheGameWasClosedCountAsDeliveredThen) {
    LocalNotifications::Schedule(NotificationControl::CreateNotification("missed", At(3, 1, 11), {}));
    LocalNotifications::Schedule(NotificationControl::CreateNotification("ahead", At(3, 2), {}));
    LocalNotifications::ResetForTesting();
    EXPECT_EQ(Bodies(LocalNotifications::Delivered()), (std::vector<std::string>{"missed"}));
    EXPECT_EQ(Bodies(LocalNotifications::Scheduled()), (std::vector<std::string>{"ahead"}));
    auto notice = std::make_shared<RecordingNotice>();
    Korvo::ScopedSeam<ReminderNotice> guard(notice);
    Control()->Init();
    Frame();
    EXPECT_TRUE(notice->shown.empty());
    EXPECT_TRUE(LocalNotifications::Delivered().empty());
}

TEST_F(RemindersTest, TextsWithTabsLineBreaksAndBackslashesSurviveTheFile) {
    LocalNotification n = NotificationControl::CreateNotification("a\tb\nc\\d\\t\r", At(3, 4, 9, 30), {});
    n.contentTitle = "x\\";
    LocalNotifications::Schedule(n);
    LocalNotifications::ResetForTesting();
    ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);
    EXPECT_EQ(LocalNotifications::Scheduled()[0], n);
}

TEST_F(RemindersTest, ADamagedFileIsReportedAndTheServiceStartsEmpty) {
    const std::string good = LocalNotifications::Encode(
        6, {NotificationControl::CreateNotification("kept", At(3, 9), {})}, {});
    const std::string header = "korvo-notifications 1\n";
    const std::string damaged[] = {
        "",
        "korvo-notifications 2\n",
        "garbage\x01\x02",
        header + "scheduled\t2026-02-30 14:00:00\t0\t1\t0\tx\ty\tz\tw\n",  // no such day
        header + "scheduled\t2026-03-09 14:00\t0\t1\t0\tx\ty\tz\tw\n",
        header + "scheduled\t2026-03-09 14:00:00\t0\t1\t0\tx\\q\ty\tz\tw\n",  // unknown escape
        header + "scheduled\t2026-03-09 14:00:00\t0\t1\t0\tx\ty\tz\n",        // a field short
        header + "scheduled\t2026-03-09 14:00:00\t3\t1\t0\tx\ty\tz\tw\n",     // a repeat it never wrote
        header + "kinds\t99\n",
        good.substr(0, good.find("\tticker")) + "\n",  // the last fields cut off
    };
    const auto file = data.path() / LocalNotifications::kFileName;
    for (const std::string& text : damaged) {
        errors.clear();
        testing_support::WriteBytes(file, text);
        LocalNotifications::ResetForTesting();
        EXPECT_TRUE(LocalNotifications::Scheduled().empty()) << text;
        EXPECT_EQ(errors.size(), 1u) << text;
    }
    // The next change writes a sound file.
    LocalNotifications::Schedule(NotificationControl::CreateNotification("kept", At(3, 9), {}));
    LocalNotifications::RegisterKinds(6);
    EXPECT_EQ(testing_support::ReadBytes(file), good);
    LocalNotifications::ResetForTesting();
    EXPECT_EQ(Bodies(LocalNotifications::Scheduled()), (std::vector<std::string>{"kept"}));
}

TEST_F(RemindersTest, EachDataFolderKeepsItsOwnNotifications) {
    LocalNotifications::Schedule(NotificationControl::CreateNotification("here", At(3, 9), {}));
    {
        socialtest::DataFolder other;
        EXPECT_TRUE(LocalNotifications::Scheduled().empty());
        LocalNotifications::Schedule(NotificationControl::CreateNotification("there", At(3, 9), {}));
        EXPECT_EQ(Bodies(LocalNotifications::Scheduled()), (std::vector<std::string>{"there"}));
    }
    EXPECT_EQ(Bodies(LocalNotifications::Scheduled()), (std::vector<std::string>{"here"}));
}

TEST_F(RemindersTest, TheReminderQuestionWaitsForThreeCharactersAndIsAskedOnce) {
    EXPECT_FALSE(Control()->CanNotificationPanelOpen());
    UserStorage::SetPlayerRewardTotalCount(2);
    EXPECT_FALSE(Control()->CanNotificationPanelOpen());
    UserStorage::SetPlayerRewardTotalCount(3);
    EXPECT_TRUE(Control()->CanNotificationPanelOpen());
    UserStorage::SetShowNotificationPanel(true);
    EXPECT_FALSE(Control()->CanNotificationPanelOpen());
    bool ended = false;
    Control()->HandleNotification([&] { ended = true; });
    EXPECT_TRUE(ended);
}

}  // namespace
