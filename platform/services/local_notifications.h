#pragma once
// The desktop's local-notification service: notifications the game schedules for a local
// date-time, which the device shows when the time comes.
//
//   platform::LocalNotifications::Schedule({.alertBody = "Come back!", .fireDate = when});
//   platform::LocalNotifications::CancelAll();
//
// The desktop has no notification centre of its own, so the service keeps its state (the kinds
// registered, the scheduled notifications and those delivered and not yet cleared) in
// "local_notifications.txt" in the user's data folder, written atomically on every change and
// read on first use (and again when the data folder changes). The game delivers them itself: DeliverDue, called each frame, moves the
// scheduled ones whose time has come into the delivered list and hands them back for showing.
// Scheduled ones whose time came while the game was not running count as delivered then,
// when the file is read.
//
// Fire dates are local clock readings (the civil date and time of day), compared with the
// device's local clock, so a change of the zone's offset keeps a notification at its hour.
//
// File: a header line, then one record a line, fields separated by tabs; in texts a backslash,
// tab, line feed and carriage return are written "\\", "\t", "\n", "\r":
//   korvo-notifications 1
//   kinds      <bits>
//   scheduled  <yyyy-MM-dd HH:mm:ss>  <repeat>  <has action 0/1>  <badge>  <body>  <title>  <ticker>  <alert action>
//   delivered  (the same fields)
// A damaged file is reported (an error in the log) and the service starts empty; the next
// change writes a sound file over it. A file that cannot be written is reported and the state
// stays in memory.
//
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/date_time.h"

namespace platform {

// The kinds a notification may use, as bits.
enum NotificationKind : std::uint32_t {
    kNotificationBadge = 1,
    kNotificationSound = 2,
    kNotificationAlert = 4,
};

// This service fires every notification once.
enum class NotificationRepeat { None = 0 };

struct LocalNotification {
    std::string alertBody;        // the text shown
    DateTime fireDate;            // local clock reading (whole seconds are kept)
    NotificationRepeat repeatInterval = NotificationRepeat::None;
    std::string contentTitle;     // the title line above the text
    std::string tickerText;       // the one-line text of a status bar
    bool hasAction = false;       // the notification offers an action button
    std::string alertAction;      // that button's text
    std::int32_t badgeCount = 0;  // the application icon's badge

    bool operator==(const LocalNotification&) const = default;
};

class LocalNotifications {
public:
    static constexpr const char* kFileName = "local_notifications.txt";

    // Adds kinds (bits of NotificationKind) to those the player lets the game use.
    static void RegisterKinds(std::uint32_t kinds);
    static std::uint32_t RegisteredKinds();

    static void Schedule(const LocalNotification& notification);
    // Cancels every scheduled notification (the delivered ones stay).
    static void CancelAll();
    // Removes the delivered notifications from the list.
    static void ClearDelivered();

    // Scheduled ones by fire date (then in the order scheduled); delivered ones in delivery order.
    static std::vector<LocalNotification> Scheduled();
    static std::vector<LocalNotification> Delivered();

    // Delivers every scheduled notification whose fire date is at or before localNow: each
    // moves to the delivered list (saved), and they are returned earliest first.
    static std::vector<LocalNotification> DeliverDue(DateTime localNow);

    // Forgets the state held in memory; the next use reads the file again (a restart, in tests).
    static void ResetForTesting();

    // The file's form (exposed for tests).
    static std::string Encode(std::uint32_t kinds, const std::vector<LocalNotification>& scheduled,
                              const std::vector<LocalNotification>& delivered);
};

}  // namespace platform
