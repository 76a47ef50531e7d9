/*
 * Supplies the default clock, taken from TimeUtil, and forwards the static functions to one
 * SeamSlot, which holds the implementation in use for all callers.
 */
#include "rewards/catalog_seams.h"

#include "foundation/seam_slot.h"
#include "foundation/time_util.h"

namespace {
using Slot = Korvo::SeamSlot<CatalogServices>;
}  // namespace

platform::DateTime CatalogServices::Now() { return TimeUtil::Now(); }

std::shared_ptr<CatalogServices> CatalogServices::Current() { return Slot::Current(); }
bool CatalogServices::IsInstalled() { return Slot::IsInstalled(); }
std::shared_ptr<CatalogServices> CatalogServices::Install(std::shared_ptr<CatalogServices> impl) {
    return Slot::Install(std::move(impl));
}
