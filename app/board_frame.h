#pragma once
// The world pieces around the board that the play core does not own: the board's frame with the
// exit on the player's row, and the orthographic world camera the board is seen through. The
// main scene builds one frame per play screen; the stage shot builds one on its own.
//
//   Node* frame = BuildBoardFrame(screenNode, PlayState::Shared().CellSize(), topLeft);
//   Camera* camera = BuildWorldCamera(nullptr);
#include "platform/engine/math_types.h"

namespace platform {
class Camera;
class Node;
}  // namespace platform

namespace korvo_app {

// The world camera's half view height: the 6 x 6 board of 0.77-unit cells and its exit fit the
// width of a portrait screen.
inline constexpr float kStageCameraSize = 5.2f;

// A node "Board" under parent (the scene root when null) holding the frame around the 6 x 6
// cells of size `cell` whose top-left cell centre is at `topLeft`, and the exit: an opening in
// the frame's right side on the player's row (row 2) with its arrow. Drawn behind the blocks.
platform::Node* BuildBoardFrame(platform::Node* parent, float cell, platform::Vector2 topLeft);

// A node "WorldCamera" under parent holding the main orthographic camera, looking at the board
// from in front.
platform::Camera* BuildWorldCamera(platform::Node* parent);

}  // namespace korvo_app
