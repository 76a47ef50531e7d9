/*
 * Builds the scenery around the play board from sliced sprites, and the camera that views it.
 * BuildBoardFrame works out positions from the cell size and topLeft and places its pieces through
 * AddWorldSprite; BuildWorldCamera stands apart and shares no state with it.
 */
#include "app/board_frame.h"

#include "platform/engine/camera.h"
#include "platform/engine/node.h"
#include "platform/engine/sprite_renderer.h"

namespace korvo_app {

namespace {

using platform::Node;
using platform::Vector2;
using platform::Vector3;

// The player's row, where the exit opens.
constexpr int kExitRow = 2;
constexpr int kBoardCells = 6;
// How far the frame reaches past the cells on each side, in world units.
constexpr float kFrameMargin = 0.15f;
constexpr platform::ui::Color kExitColor{1.0f, 0.85f, 0.3f, 1.0f};

// One border value serves left and right and the other top and bottom. The renderer is returned so
// that the caller can tint it.
platform::SpriteRenderer* AddWorldSprite(Node* parent, const char* name, const char* atlas, const char* sprite,
                                         Vector2 artSize, Vector2 border, Vector2 size, Vector3 pos,
                                         int sortingOrder) {
    Node* n = Node::Create(name, parent);
    n->SetPosition(pos);
    auto* r = n->AddComponent<platform::SpriteRenderer>();
    r->SetSprite({atlas, sprite, 100.0f, {0, 0, artSize.x, artSize.y}, {border.x, border.y, border.x, border.y}});
    r->SetDrawMode(platform::SpriteDrawMode::Sliced);
    r->SetSize(size);
    r->SetSortingOrder(sortingOrder);
    return r;
}

}  // namespace

Node* BuildBoardFrame(Node* parent, float cell, Vector2 topLeft) {
    Node* board = Node::Create("Board", parent);
    const Vector3 corner{topLeft.x, topLeft.y, 0};
    // With cells of 0.77 the side is 4.62, and the frame with its margins is 4.92 square.
    const float side = kBoardCells * cell;
    AddWorldSprite(board, "Frame", "ui", "board", {96, 96}, {28, 28},
                   {side + 2 * kFrameMargin, side + 2 * kFrameMargin}, corner + Vector3{side * 0.5f, -side * 0.5f, 0},
                   -20);
    // The x lies on the frame's right edge, 4.77 from topLeft for cells of 0.77; the y is 2.5
    // cells down, 1.925. The glow, 0.3 wide, straddles that edge.
    const Vector3 exitAt = corner + Vector3{side + kFrameMargin, -cell * (kExitRow + 0.5f), 0};
    AddWorldSprite(board, "ExitGap", "blocks", "glow", {64, 64}, {0, 0}, {2 * kFrameMargin, cell * 0.9f}, exitAt, -19)
        ->SetColor(kExitColor);
    // Shifted 0.36 to the right, the arrow begins 0.18 past the edge, clear of the glow, which
    // ends at 0.15.
    AddWorldSprite(board, "Exit", "ui", "icon_play", {64, 64}, {0, 0}, {0.36f, 0.36f}, exitAt + Vector3{0.36f, 0, 0},
                   -19)
        ->SetColor(kExitColor);
    return board;
}

platform::Camera* BuildWorldCamera(Node* parent) {
    Node* cameraNode = Node::Create("WorldCamera", parent);
    // Set back along z, because the board's pieces lie at z 0.
    cameraNode->SetPosition({0, 0, -10});
    auto* camera = cameraNode->AddComponent<platform::Camera>();
    camera->SetOrthographicSize(kStageCameraSize);
    camera->SetMain(true);
    return camera;
}

}  // namespace korvo_app
