#pragma once
// What the shop and the mode unlock popups need from the game manager: a mode's unlock price
// and the amount a rewarded video pays. The game manager installs the real one
// (app/offers_seams.cpp); the quiet default prices nothing at 0 and pays nothing, so the popups
// build and test on their own.
//
//   Korvo::ScopedSeam<OfferServices> guard(fake);   // tests
//
// Main thread only.
#include <cstdint>
#include <memory>

#include "shared/korvo_enums.h"

class OfferServices {
public:
    virtual ~OfferServices() = default;

    // Coins that unlock the theme mode or hard pack (the mode table's price).
    virtual std::int32_t GetThemePrice(Korvo::ModeType /*mode*/) { return 0; }
    // The amount one rewarded video pays of that type (the game manager's reward roll).
    virtual std::int32_t GetRewardNumRandomly(Korvo::PuzzleRewardType /*type*/) { return 0; }

    static std::shared_ptr<OfferServices> Current();
    static bool IsInstalled();
    static std::shared_ptr<OfferServices> Install(std::shared_ptr<OfferServices> impl);
};
