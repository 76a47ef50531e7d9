#include "screens/cloud_save_seams.h"

#include "foundation/seam_slot.h"

namespace {
using Slot = Korvo::SeamSlot<CloudSaveServices>;
}

std::shared_ptr<CloudSaveServices> CloudSaveServices::Current() { return Slot::Current(); }
bool CloudSaveServices::IsInstalled() { return Slot::IsInstalled(); }
std::shared_ptr<CloudSaveServices> CloudSaveServices::Install(std::shared_ptr<CloudSaveServices> impl) {
    return Slot::Install(std::move(impl));
}
