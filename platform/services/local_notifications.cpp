#include "platform/services/local_notifications.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/runtime/tab_fields.h"

namespace platform {
namespace {

constexpr std::string_view kHeader = "korvo-notifications 1";
constexpr const char* kLogTag = "[LocalNotifications] ";
constexpr std::uint32_t kAllKinds = kNotificationBadge | kNotificationSound | kNotificationAlert;

struct State {
    bool loaded = false;
    std::filesystem::path folder;  // the data folder it was read from
    std::uint32_t kinds = 0;
    std::vector<LocalNotification> scheduled;  // kept sorted by fire date, stable
    std::vector<LocalNotification> delivered;
};

State& TheState() {
    static State state;
    return state;
}

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string DateText(DateTime date) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", date.Year(), date.Month(), date.Day(),
                  date.Hour(), date.Minute(), date.Second());
    return buffer;
}

// "yyyy-MM-dd HH:mm:ss", exactly, of a real date.
std::optional<DateTime> ParseDate(std::string_view text) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ParseNumber(text.substr(0, 4), year) || !ParseNumber(text.substr(5, 2), month) ||
        !ParseNumber(text.substr(8, 2), day) || !ParseNumber(text.substr(11, 2), hour) ||
        !ParseNumber(text.substr(14, 2), minute) || !ParseNumber(text.substr(17, 2), second))
        return std::nullopt;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;
    return DateTime(year, month, day, hour, minute, second, DateTimeKind::Local);
}

DateTime WholeSeconds(DateTime date) {
    return DateTime(date.Ticks() - date.Ticks() % TimeSpan::TicksPerSecond, DateTimeKind::Local);
}

std::string RecordLine(std::string_view tag, const LocalNotification& n) {
    std::string line(tag);
    line += '\t' + DateText(n.fireDate);
    line += '\t' + std::to_string(static_cast<int>(n.repeatInterval));
    line += n.hasAction ? "\t1" : "\t0";
    line += '\t' + std::to_string(n.badgeCount);
    for (const std::string* text : {&n.alertBody, &n.contentTitle, &n.tickerText, &n.alertAction})
        line += '\t' + Escape(*text);
    line += '\n';
    return line;
}

std::optional<LocalNotification> ParseRecord(const std::vector<std::string_view>& f) {
    if (f.size() != 9) return std::nullopt;
    LocalNotification n;
    const std::optional<DateTime> date = ParseDate(f[1]);
    int repeat = -1;
    if (!date || !ParseNumber(f[2], repeat) || repeat != static_cast<int>(NotificationRepeat::None)) return std::nullopt;
    if (f[3] != "0" && f[3] != "1") return std::nullopt;
    if (!ParseNumber(f[4], n.badgeCount)) return std::nullopt;
    n.fireDate = *date;
    n.hasAction = f[3] == "1";
    std::string* texts[] = {&n.alertBody, &n.contentTitle, &n.tickerText, &n.alertAction};
    for (std::size_t i = 0; i < 4; ++i) {
        std::optional<std::string> text = Unescape(f[5 + i]);
        if (!text) return std::nullopt;
        *texts[i] = std::move(*text);
    }
    return n;
}

// Reads the file into a fresh state; none when the file is damaged.
std::optional<State> Decode(std::string_view text, std::string& why) {
    State state;
    std::size_t start = 0;
    int lineNumber = 0;
    bool sawKinds = false;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != kHeader) {
                why = "no header";
                return std::nullopt;
            }
            continue;
        }
        if (line.empty()) continue;
        const std::vector<std::string_view> f = SplitTabs(line);
        if (f[0] == "kinds" && f.size() == 2 && !sawKinds && ParseNumber(f[1], state.kinds) &&
            (state.kinds & ~kAllKinds) == 0) {
            sawKinds = true;
            continue;
        }
        if (f[0] == "scheduled" || f[0] == "delivered") {
            if (std::optional<LocalNotification> n = ParseRecord(f)) {
                (f[0] == "scheduled" ? state.scheduled : state.delivered).push_back(std::move(*n));
                continue;
            }
        }
        why = "line " + std::to_string(lineNumber) + " cannot be read";
        return std::nullopt;
    }
    if (lineNumber == 0) {
        why = "empty";
        return std::nullopt;
    }
    std::stable_sort(state.scheduled.begin(), state.scheduled.end(),
                     [](const LocalNotification& a, const LocalNotification& b) { return a.fireDate < b.fireDate; });
    return state;
}

void Save(const State& state) {
    try {
        FileSystem::WriteAllText(FileSystem::PersistentPath(LocalNotifications::kFileName),
                                 LocalNotifications::Encode(state.kinds, state.scheduled, state.delivered));
    } catch (const std::exception& e) {
        Log::Error(std::string(kLogTag) + "cannot write " + LocalNotifications::kFileName + ": " + e.what());
    }
}

// Moves the scheduled ones due at localNow into the delivered list; returns them.
std::vector<LocalNotification> TakeDue(State& state, DateTime localNow) {
    std::vector<LocalNotification> due;
    auto firstLater = std::find_if(state.scheduled.begin(), state.scheduled.end(),
                                   [&](const LocalNotification& n) { return localNow < n.fireDate; });
    due.assign(state.scheduled.begin(), firstLater);
    state.scheduled.erase(state.scheduled.begin(), firstLater);
    state.delivered.insert(state.delivered.end(), due.begin(), due.end());
    return due;
}

State& Loaded() {
    State& state = TheState();
    // Another data folder (a test's own) holds another set.
    std::filesystem::path folder = FileSystem::PersistentDataLocation();
    if (state.loaded && state.folder == folder) return state;
    state = State{};
    state.loaded = true;
    state.folder = folder;
    std::string text;
    try {
        text = FileSystem::ReadAllText(FileSystem::PersistentPath(LocalNotifications::kFileName));
    } catch (const FileNotFoundException&) {
        return state;  // nothing kept yet
    } catch (const std::exception& e) {
        Log::Error(std::string(kLogTag) + "cannot read " + LocalNotifications::kFileName + ": " + e.what() +
                   "; starting without notifications");
        return state;
    }
    std::string why;
    std::optional<State> read = Decode(text, why);
    if (!read) {
        Log::Error(std::string(kLogTag) + LocalNotifications::kFileName + " is damaged (" + why +
                   "); starting without notifications");
        return state;
    }
    state = std::move(*read);
    state.loaded = true;
    state.folder = std::move(folder);
    // The time of these came while the game was not running: the device showed them then.
    const std::vector<LocalNotification> missed = TakeDue(state, DateTime::Now());
    for (const LocalNotification& n : missed)
        Log::Info(std::string(kLogTag) + "delivered while away: " + DateText(n.fireDate) + " " + n.alertBody);
    if (!missed.empty()) Save(state);
    return state;
}

}  // namespace

std::string LocalNotifications::Encode(std::uint32_t kinds, const std::vector<LocalNotification>& scheduled,
                                       const std::vector<LocalNotification>& delivered) {
    std::string text(kHeader);
    text += "\nkinds\t" + std::to_string(kinds & kAllKinds) + "\n";
    for (const LocalNotification& n : scheduled) text += RecordLine("scheduled", n);
    for (const LocalNotification& n : delivered) text += RecordLine("delivered", n);
    return text;
}

void LocalNotifications::RegisterKinds(std::uint32_t kinds) {
    State& state = Loaded();
    const std::uint32_t next = state.kinds | (kinds & kAllKinds);
    if (next == state.kinds) return;
    state.kinds = next;
    Save(state);
}

std::uint32_t LocalNotifications::RegisteredKinds() { return Loaded().kinds; }

void LocalNotifications::Schedule(const LocalNotification& notification) {
    State& state = Loaded();
    LocalNotification n = notification;
    n.fireDate = WholeSeconds(n.fireDate);
    auto at = std::upper_bound(state.scheduled.begin(), state.scheduled.end(), n,
                               [](const LocalNotification& a, const LocalNotification& b) { return a.fireDate < b.fireDate; });
    state.scheduled.insert(at, std::move(n));
    Save(state);
}

void LocalNotifications::CancelAll() {
    State& state = Loaded();
    if (state.scheduled.empty()) return;
    state.scheduled.clear();
    Save(state);
}

void LocalNotifications::ClearDelivered() {
    State& state = Loaded();
    if (state.delivered.empty()) return;
    state.delivered.clear();
    Save(state);
}

std::vector<LocalNotification> LocalNotifications::Scheduled() { return Loaded().scheduled; }
std::vector<LocalNotification> LocalNotifications::Delivered() { return Loaded().delivered; }

std::vector<LocalNotification> LocalNotifications::DeliverDue(DateTime localNow) {
    State& state = Loaded();
    if (state.scheduled.empty() || localNow < state.scheduled.front().fireDate) return {};
    std::vector<LocalNotification> due = TakeDue(state, localNow);
    Save(state);
    return due;
}

void LocalNotifications::ResetForTesting() { TheState() = State{}; }

}  // namespace platform
