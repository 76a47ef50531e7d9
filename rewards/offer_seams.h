#pragma once
// What the shop, the mode unlock popups and the in-play video offer need from the game manager:
// a mode's unlock price, the amount a rewarded video pays and a mode's first stage. The game manager installs the real one
// (app/offers_seams.cpp); the quiet default prices nothing at 0, pays nothing and knows no first stage, so the popups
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
    // The id of the mode's first stage (the puzzle table's), -1 when unknown.
    virtual std::int32_t GetStartStageId(Korvo::ModeType /*mode*/) { return -1; }

    static std::shared_ptr<OfferServices> Current();
    static bool IsInstalled();
    static std::shared_ptr<OfferServices> Install(std::shared_ptr<OfferServices> impl);
};
