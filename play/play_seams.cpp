#include "play/play_seams.h"

#include "foundation/seam_slot.h"

namespace {

template <class Seam, class Default>
using Slot = Korvo::SeamSlot<Seam, Default>;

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

using ScreenSlot = Slot<PlayScreen, NoScreen>;
using MusicSlot = Slot<PlayMusic, NoMusic>;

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
