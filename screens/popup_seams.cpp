#include "screens/popup_seams.h"

#include "foundation/seam_slot.h"

namespace {
using Slot = Korvo::SeamSlot<PopupServices>;
}

std::shared_ptr<PopupServices> PopupServices::Current() { return Slot::Current(); }
bool PopupServices::IsInstalled() { return Slot::IsInstalled(); }
std::shared_ptr<PopupServices> PopupServices::Install(std::shared_ptr<PopupServices> impl) {
    return Slot::Install(std::move(impl));
}
