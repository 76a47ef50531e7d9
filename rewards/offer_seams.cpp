/*
 * Forwards the static functions of OfferServices to one shared SeamSlot, so what Install puts
 * there is what Current hands out.
 */
#include "rewards/offer_seams.h"

#include "foundation/seam_slot.h"

namespace {
using Slot = Korvo::SeamSlot<OfferServices>;
}

std::shared_ptr<OfferServices> OfferServices::Current() { return Slot::Current(); }
bool OfferServices::IsInstalled() { return Slot::IsInstalled(); }
std::shared_ptr<OfferServices> OfferServices::Install(std::shared_ptr<OfferServices> impl) {
    return Slot::Install(std::move(impl));
}
