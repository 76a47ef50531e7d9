#pragma once
// What the in-play display actors ask the game manager for: the art of a character (the
// portrait texture and the eye sprites). Installed by the game manager's start-up; until then
// it answers with empty names (nothing drawn). Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/seam_slot.h"

class DisplayPlayerArt {
public:
    virtual ~DisplayPlayerArt() = default;
    // The art of character id (-1: the random character).
    virtual std::string GetPlayerTexture(std::int32_t id) = 0;
    virtual std::string GetPlayerOpenEyeSpriteName(std::int32_t id) = 0;
    virtual std::string GetPlayerCloseEyeSpriteName(std::int32_t id) = 0;

    static std::shared_ptr<DisplayPlayerArt> Current();
    static bool IsInstalled();
    static std::shared_ptr<DisplayPlayerArt> Install(std::shared_ptr<DisplayPlayerArt> impl);
};
