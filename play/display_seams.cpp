/*
 * Answers requests for character art with empty names while nothing is installed, on which
 * CurPlayer hides both eyes; the static functions pass straight to the one slot they share.
 */
#include "play/display_seams.h"

namespace {

class QuietPlayerArt final : public DisplayPlayerArt {
public:
    std::string GetPlayerTexture(std::int32_t) override { return {}; }
    std::string GetPlayerOpenEyeSpriteName(std::int32_t) override { return {}; }
    std::string GetPlayerCloseEyeSpriteName(std::int32_t) override { return {}; }
};

using Slot = Korvo::SeamSlot<DisplayPlayerArt, QuietPlayerArt>;

}  // namespace

std::shared_ptr<DisplayPlayerArt> DisplayPlayerArt::Current() { return Slot::Current(); }
bool DisplayPlayerArt::IsInstalled() { return Slot::IsInstalled(); }
std::shared_ptr<DisplayPlayerArt> DisplayPlayerArt::Install(std::shared_ptr<DisplayPlayerArt> impl) {
    return Slot::Install(std::move(impl));
}
