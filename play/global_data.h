#pragma once
// The play state of the running game: the mode and stage being played, the block skin shown
// and whether coins may be put on the next board. Not stored; every launch starts from the
// initial values. Main thread only.
//
//   GlobalData::SetBlockTheme(Korvo::BlockTheme::theme_001);   // posts ChangeBlockTheme once
#include <cstdint>

#include "shared/korvo_enums.h"

class GlobalData {
public:
    GlobalData() = delete;

    // The mode being played or chosen; beginner at start.
    static Korvo::ModeType CurStageType() { return curStageType_; }
    static void SetCurStageType(Korvo::ModeType value) { curStageType_ = value; }

    // The stage id being played within CurStageType; 0 at start.
    static std::int32_t CurStageID() { return curStageID_; }
    static void SetCurStageID(std::int32_t value) { curStageID_ = value; }

    // The block skin in use; none at start.
    static Korvo::BlockTheme BlockTheme() { return blockTheme_; }
    // A different value is stored, then ChangeBlockTheme is dispatched with it; the current
    // value changes nothing and dispatches nothing.
    static void SetBlockTheme(Korvo::BlockTheme value);

    // Whether the board coins may be placed on the next puzzle; true at start.
    static bool CanPutCoin() { return canPutCoin_; }
    static void SetCanPutCoin(bool value) { canPutCoin_ = value; }

    // Back to the initial values (tests).
    static void ResetForTesting();

private:
    static inline Korvo::ModeType curStageType_ = Korvo::ModeType::beginner;
    static inline std::int32_t curStageID_ = 0;
    static inline Korvo::BlockTheme blockTheme_ = Korvo::BlockTheme::none;
    static inline bool canPutCoin_ = true;
};
