#pragma once
// The sectors of the star wheel's two wheels, read from the "starWheel" section of the tuning
// file (play/tuning.h) and checked before a wheel is built from them.
//
//   "starWheel": {
//     "free":  [ {"angle": 60, "itemType": "Coin", "itemCount": 10, "pickUpRate": 30}, ... ],
//     "video": [ ... ]
//   }
//
// "free" is the wheel every 20 stars spin for nothing, "video" the second spin offered for a
// rewarded video. Each is a list of sectors, laid out counter-clockwise from the needle in list
// order:
//   "angle"       the sector's width in degrees, 8 to 180 (a number); the widths of a wheel add
//                 up to 360
//   "itemType"    "Hint" or "Coin" (absent: "Coin")
//   "itemCount"   the prize, a whole number above 0
//   "pickUpRate"  the weight of the sector when the prize is drawn, a number >= 0; a wheel whose
//                 weights are all 0 gives its last sector
// The values and the economy behind them are described in assets/tuning.md.
//
// A fault raises TuningException naming the place:
//   tuning.json: starWheel.video[2].angle: must be 8 to 180 degrees
#include <cstdint>
#include <vector>

#include "foundation/mini_json.h"
#include "shared/korvo_enums.h"

class Tuning;
class TuningReader;

struct StarWheelSector {
    float angle = 0.0f;
    Korvo::PuzzleRewardType itemType = Korvo::PuzzleRewardType::Coin;
    std::int32_t itemCount = 0;
    float pickUpRate = 0.0f;
};

struct StarWheelTuning {
    static constexpr const char* SECTION = "starWheel";
    static constexpr float MIN_ANGLE = 8.0f;
    static constexpr float MAX_ANGLE = 180.0f;

    std::vector<StarWheelSector> free;
    std::vector<StarWheelSector> video;

    // The checked section of the tuning (TuningException when it is missing or faulty).
    static StarWheelTuning Read(const Tuning& tuning);
    static StarWheelTuning Parse(const Korvo::MiniJSON::Value& section, const TuningReader& reader);
};
