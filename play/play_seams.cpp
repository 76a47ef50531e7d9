/*
 * Keeps the current implementation of each interface and a default that does nothing to stand in
 * for it. Screen and music go through SeamSlot, while analytics has its own slot behind a mutex.
 * Install hands back what was there before, which lets a caller restore it later.
 */
#include "play/play_seams.h"

#include <mutex>

#include "foundation/seam_slot.h"

namespace {

template <class Seam, class Default>
using Slot = Korvo::SeamSlot<Seam, Default>;

// A caller that divides by the width or height has to allow for 0 while this default is in use.
class NoScreen final : public PlayScreen {
public:
    int Width() override { return 0; }
    int Height() override { return 0; }
    void SetSleepTimeoutToSystemSetting() override {}
    void SetVSyncCount(int) override {}
    void SetFogEnabled(bool) override {}
};

class NoMusic final : public PlayMusic {
public:
    void Play(const std::string&, float, float) override {}
};

// Start accepts any options here and does not throw, even without a key.
class NoAnalytics final : public PlayAnalytics {
public:
    void Start(const std::map<std::string, std::string>&) override {}
    void RecordException(const std::string&, const std::string&, const std::string&) override {}
};

using ScreenSlot = Slot<PlayScreen, NoScreen>;
using MusicSlot = Slot<PlayMusic, NoMusic>;

// The analytics slot is read from any thread, so it sits behind a lock rather than in a SeamSlot.
struct AnalyticsSlot {
    // Guards installed, which Install may swap while another thread reads it; fallback is const
    // and set once.
    std::mutex mutex;
    std::shared_ptr<PlayAnalytics> installed;
    const std::shared_ptr<PlayAnalytics> fallback = std::make_shared<NoAnalytics>();
};

AnalyticsSlot& Analytics() {
    // The language makes this initialisation thread-safe, so two threads calling first get the
    // same slot.
    static AnalyticsSlot* slot = new AnalyticsSlot();  // never destroyed: other threads may log at exit
    return *slot;
}

}  // namespace

std::shared_ptr<PlayScreen> PlayScreen::Current() { return ScreenSlot::Current(); }
bool PlayScreen::IsInstalled() { return ScreenSlot::IsInstalled(); }
std::shared_ptr<PlayScreen> PlayScreen::Install(std::shared_ptr<PlayScreen> impl) {
    return ScreenSlot::Install(std::move(impl));
}

std::shared_ptr<PlayMusic> PlayMusic::Current() { return MusicSlot::Current(); }
bool PlayMusic::IsInstalled() { return MusicSlot::IsInstalled(); }
std::shared_ptr<PlayMusic> PlayMusic::Install(std::shared_ptr<PlayMusic> impl) {
    return MusicSlot::Install(std::move(impl));
}

std::shared_ptr<PlayAnalytics> PlayAnalytics::Current() {
    AnalyticsSlot& slot = Analytics();
    std::lock_guard<std::mutex> lock(slot.mutex);
    // The pointer is copied under the lock but used after it is released, so an implementation may
    // call back into this class without a deadlock.
    return slot.installed ? slot.installed : slot.fallback;
}
bool PlayAnalytics::IsInstalled() {
    AnalyticsSlot& slot = Analytics();
    std::lock_guard<std::mutex> lock(slot.mutex);
    return slot.installed != nullptr;
}
std::shared_ptr<PlayAnalytics> PlayAnalytics::Install(std::shared_ptr<PlayAnalytics> impl) {
    AnalyticsSlot& slot = Analytics();
    std::lock_guard<std::mutex> lock(slot.mutex);
    // Moving the old pointer out means its destructor cannot run under the lock: the caller
    // receives it and lets it go afterwards.
    std::shared_ptr<PlayAnalytics> previous = std::move(slot.installed);
    slot.installed = std::move(impl);
    return previous;
}
