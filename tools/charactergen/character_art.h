#pragma once
// The characters' bodies, drawn from a few parameters: a colour, a body shape, a pattern and an
// accessory. Each character number gets its own combination (LookOf), so no two characters look
// alike; number 1 is the plain red body of the default player block.
//
// Two pictures per character, both without eyes (the eye sprites are laid over them):
//   - the portrait, 128 x 128: the body with room above it for the accessory; the face's eyes sit
//     where the eye sprites draw them (eye_art.h);
//   - the block, 128 x 64: the horizontal player block of length 2; its right cell is the head,
//     drawn as the portrait's face at half size, so the eye sprite laid over the right cell lands
//     on it.
#include <string>

namespace charactergen {

enum class Pattern { plain, belly, stripes, spots, twoTone, cheeks, crest, count };
enum class Accessory { none, antenna, horns, catEars, topHat, crown, sprout, bow, bearEars, tuft, count };

struct Look {
    int palette = 0;  // index into the body colours
    int shape = 0;    // 0 rounded, 1 round, 2 boxy
    Pattern pattern = Pattern::plain;
    Accessory accessory = Accessory::none;
};

constexpr int kPaletteCount = 16;
constexpr int kShapeCount = 3;

// The look of character number n (1-based). Distinct for n = 1 .. 112.
Look LookOf(int number);

std::string PortraitSvg(const Look& look);
std::string BlockSvg(const Look& look);
// The portrait of the random choice: a grey body with a question mark.
std::string RandomPortraitSvg();

}  // namespace charactergen
