#include "play/engine_settings.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "foundation/log_wrapper.h"
#include "platform/engine/engine_time.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/fonts.h"
#include "play/play_seams.h"
#include "shared/constants.h"

namespace {

struct HookState {
    std::mutex mutex;                  // guards logs and the registration
    std::deque<std::string> logs;
    platform::Log::SinkId sinkId = 0;
    std::atomic<bool> registered{false};
    std::atomic<std::thread::id> mainThread{};
};

HookState& State() {
    static HookState* state = new HookState();  // never destroyed: other threads may log at exit
    return *state;
}

// Per thread: the log delivers the messages a sink writes after the current one, on the same
// thread, so the hook recognises its own lines by their text when they come back.
struct ThreadHookState {
    int depth = 0;                      // the hook is running on this thread
    std::deque<std::string> expected;   // own lines not yet seen again, in writing order
    bool muting = false;                // between the hook's first and last own line
    std::string muteEnd;
};

ThreadHookState& ThreadState() {
    thread_local ThreadHookState state;
    return state;
}

struct DepthGuard {
    ThreadHookState& t;
    explicit DepthGuard(ThreadHookState& state) : t(state) { ++t.depth; }
    ~DepthGuard() { --t.depth; }
};

// The hook as the log calls it. The hook writes its scene line first and its message line last,
// and whatever it reports in between; when those come back queued they are passed over as one
// run, so neither the hook's own lines nor anything logged while reporting reaches it again.
void HookSink(const platform::LogMessage& message) {
    ThreadHookState& t = ThreadState();
    const bool isError = message.level == platform::LogLevel::Error;
    const bool ownLine = isError && !t.expected.empty() && message.text == t.expected.front();
    if (t.depth > 0) {  // written by the running hook and delivered at once
        if (ownLine) t.expected.pop_front();
        return;
    }
    if (t.muting) {
        if (isError && message.text == t.muteEnd) {
            t.muting = false;
            t.muteEnd.clear();
        }
        return;
    }
    if (ownLine && t.expected.size() >= 2) {
        t.expected.pop_front();
        t.muteEnd = std::move(t.expected.front());
        t.expected.pop_front();
        t.muting = true;
        return;
    }
    G::OnLogMessageReceived(message.text, message.stackTrace, message.level);
}

// The active scene's name. The scene is the main thread's: other threads do not read it.
std::string SceneLine() {
    const std::thread::id main = State().mainThread.load();
    if (main == std::thread::id{} || main == std::this_thread::get_id())
        return platform::SceneManager::ActiveSceneName();
    return "(log of a worker thread)";
}

}  // namespace

std::vector<std::string> G::logs() {
    HookState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return {s.logs.begin(), s.logs.end()};
}

bool G::TallerThan(float ratio) {
    auto screen = PlayScreen::Current();
    const int width = screen->Width();
    const int height = screen->Height();
    if (width <= 0 || height <= 0) return false;  // no screen: neither tall nor wide
    return static_cast<float>(height) / static_cast<float>(width) > ratio;
}

bool G::WiderThan(float ratio) {
    auto screen = PlayScreen::Current();
    const int width = screen->Width();
    const int height = screen->Height();
    if (width <= 0 || height <= 0) return false;
    return static_cast<float>(height) / static_cast<float>(width) < ratio;
}

void G::InitEngineSetting() {
    if (isInited_) return;
    isInited_ = true;
    State().mainThread.store(std::this_thread::get_id());

    PlayScreen::Current()->SetSleepTimeoutToSystemSetting();
    InitEngineSetting_Mobile();
    InitEngineSetting_Mobile_Android();

    try {
        PlayAnalytics::Current()->Start(Korvo::Constants::ANALYTIC_OPTIONS());
    } catch (const std::exception& e) {
        // A broken install (no analytics key) plays on without analytics: reports are ignored.
        platform::Log::Error(std::string("[G] InitEngineSetting:: analytics not started: ") + e.what());
    }

    HookState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.registered.load()) {
        s.sinkId = platform::Log::AddSink(&HookSink);
        s.registered.store(true);
    }
}

void G::InitEngineSetting_Mobile() {
    auto screen = PlayScreen::Current();
    screen->SetVSyncCount(0);
    platform::Time::SetTargetFrameRate(60);
    screen->SetFogEnabled(false);
}

void G::InitEngineSetting_Mobile_Android() { isGalaxyS8_ = TallerThan(2.0f); }

void G::InitEngineSetting_Mobile_iOS() {
    isIphoneX_ = TallerThan(2.0f);
    isIpad_ = WiderThan(1.34f);
}

void G::OnLogMessageReceived(const std::string& condition, const std::string& stackTrace, platform::LogLevel type) {
    if (type != platform::LogLevel::Error && type != platform::LogLevel::Exception) return;

    const std::string typeName = platform::LogLevelName(type);
    std::string message = typeName + ": " + condition + "\n" + stackTrace;
    if (message.find(REPORTED_ERROR_TEXT) == std::string::npos) return;

    ThreadHookState& t = ThreadState();
    DepthGuard guard(t);
    HookState& s = State();
    const std::string sceneLine = SceneLine();
    if (s.registered.load()) {
        t.expected.push_back(sceneLine);
        t.expected.push_back(message);
    }
    platform::Log::Error(sceneLine);
    // The look-up, the append and the trimming are one step under the lock, so a message that
    // two threads (or two registrations) deliver at once is reported once. The report itself
    // runs outside the lock: a back end that logs or blocks cannot hold up other threads' hooks.
    bool isNew = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (std::find(s.logs.begin(), s.logs.end(), message) == s.logs.end()) {
            isNew = true;
            s.logs.push_back(message);
            while (s.logs.size() > MAX_LOGS) s.logs.pop_front();
        }
    }
    if (isNew) {
        try {
            PlayAnalytics::Current()->RecordException(typeName, condition, stackTrace);
        } catch (...) {
            // A failing analytics back end must not break logging.
        }
    }
    platform::Log::Error(message);
}

G::Fonts G::GetLanguageFonts(std::string_view language) {
    std::string_view suffix = "latin";
    // Simplified and traditional Chinese draw with their own regional glyph forms, so each has
    // its own pair; Vietnamese and Russian share the "no" pair.
    if (language == "ko" || language == "zh-cn" || language == "zh-tw")
        suffix = language;
    else if (language == "vi" || language == "ru")
        suffix = "no";
    else if (language == "ja")
        suffix = "ja";
    else if (language == "th")
        suffix = "th";
    return Fonts{"Fonts/Local/Font_Header_" + std::string(suffix), "Fonts/Local/Font_Normal_" + std::string(suffix)};
}

void G::SetupFonts(const std::string& language) {
    // The reference fonts are the widget layer's logical fonts "Header" and "Normal".
    const Fonts fonts = GetLanguageFonts(language);
    platform::ui::Fonts::SetReplacement(platform::ui::Fonts::kHeader, fonts.header);
    platform::ui::Fonts::SetReplacement(platform::ui::Fonts::kNormal, fonts.normal);
    LogWrapper::Log(language);
}

void G::ResetForTesting() {
    HookState& s = State();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.registered.load()) platform::Log::RemoveSink(s.sinkId);
        s.registered.store(false);
        s.sinkId = 0;
        s.logs.clear();
        s.mainThread.store(std::thread::id{});
    }
    ThreadHookState& t = ThreadState();
    t.expected.clear();
    t.muting = false;
    t.muteEnd.clear();
    isInited_ = false;
    isGalaxyS8_ = false;
    isIphoneX_ = false;
    isIpad_ = false;
}
