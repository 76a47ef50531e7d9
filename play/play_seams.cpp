#include "play/play_seams.h"

namespace {

// One registration slot per interface, with the default used while none is registered.
template <class Seam, class Default>
struct Slot {
    static std::shared_ptr<Seam>& Installed() {
        static std::shared_ptr<Seam> installed;
        return installed;
    }
    static std::shared_ptr<Seam> Current() {
        if (Installed()) return Installed();
        static const std::shared_ptr<Seam> fallback = std::make_shared<Default>();
        return fallback;
    }
    static std::shared_ptr<Seam> Install(std::shared_ptr<Seam> impl) {
        std::shared_ptr<Seam> previous = std::move(Installed());
        Installed() = std::move(impl);
        return previous;
    }
};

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
bool PlayScreen::IsInstalled() { return ScreenSlot::Installed() != nullptr; }
std::shared_ptr<PlayScreen> PlayScreen::Install(std::shared_ptr<PlayScreen> impl) {
    return ScreenSlot::Install(std::move(impl));
}

std::shared_ptr<PlayMusic> PlayMusic::Current() { return MusicSlot::Current(); }
bool PlayMusic::IsInstalled() { return MusicSlot::Installed() != nullptr; }
std::shared_ptr<PlayMusic> PlayMusic::Install(std::shared_ptr<PlayMusic> impl) {
    return MusicSlot::Install(std::move(impl));
}
