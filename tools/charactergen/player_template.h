#pragma once
// A character's player-block layout, made from the default player block's layout
// (layouts/blocks/player_default.json): the same tag, collider, movement and state nodes, the
// body sprite swapped for the character's (atlas "flonk") and one more child, "Eyes", drawing
// the character's open-eye sprite (atlas "eyes") over the right cell, the exit side, above the
// body and below the state glows.
#include <string>

#include "foundation/mini_json.h"

namespace charactergen {

// The eyes' sprite is the 128 x 128 portrait canvas drawn one cell (0.77 units) square.
constexpr double kCellUnits = 0.77;

Korvo::MiniJSON::Value PlayerTemplate(const Korvo::MiniJSON::Value& defaultPlayer, const std::string& name,
                                      const std::string& bodySprite, const std::string& eyeSprite);

// JSON text indented by two spaces, one member or element a line, ending in a newline.
std::string PrettyJson(const Korvo::MiniJSON::Value& value);

}  // namespace charactergen
