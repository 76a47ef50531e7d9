#pragma once
// The eye sprites: 14 styles, each open and closed, on a transparent 128 x 128 canvas holding
// only the eyes. The canvas is the portrait's: laid over a character's portrait (same rectangle)
// the eyes land on its face, the left eye round (46, 60) and the right one round (82, 60); laid
// over the right cell of a player block they land on the block's head.
#include <string>

namespace charactergen {

constexpr int kEyeStyleCount = 14;

// Style 0 .. 13 (the eye type's number).
std::string EyeSvg(int style, bool open);

// "Flonk_Face_Eye_07_Open" / "Flonk_Face_Eye_07_Closed".
std::string EyeSpriteName(int style, bool open);

}  // namespace charactergen
