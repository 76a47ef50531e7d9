#pragma once
// The draw-list walk: every visible widget of every UI root as one ordered list of draw
// commands, back to front. The SDL back end draws it in its Draw hook; tests read it.
//
//   platform::ui::DrawList list;   // keep it: Build reuses its memory
//   list.Build();
//   for (const auto& c : list.Commands()) ...
//
// Order: panel depth, then widget depth, then tree order. A widget is left out when it is
// inactive, disabled, fully transparent, or wholly outside its clip rectangle.
// Each command is one draw call; its render queue is kUiStartingRenderQueue plus its place in
// the order, so world renderers can be queued just in front of or behind a widget.
// Coordinates are UI units (UI space: origin at the screen centre, y up); UiCamera (camera.h)
// maps them to screen pixels. Texts (sprite, atlas, texture, text, font) point into the widgets
// and stay valid until a widget changes or the tree is destroyed: use them in the same frame.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/math_types.h"
#include "platform/ui/ui_types.h"

namespace platform {
class Node;
}

namespace platform::sdl {
class Image;
}

namespace platform::ui {

class Widget;

// The render queue of the first UI draw call (the transparent queue of the world renderers).
inline constexpr int kUiStartingRenderQueue = 3000;

enum class DrawKind { Sprite, Texture, Label };
enum class SpriteType { Simple, Sliced, Filled };
enum class FillDirection { Horizontal, Vertical, Radial360 };
enum class TextAlignment { Left, Center, Right };

struct DrawCommand {
    DrawKind kind = DrawKind::Sprite;
    const Widget* widget = nullptr;
    const Node* node = nullptr;
    int panelDepth = 0;
    int widgetDepth = 0;
    // kUiStartingRenderQueue + the command's index in the list.
    int renderQueue = kUiStartingRenderQueue;

    // Axis-aligned rectangle and the exact corners (bottom-left, top-left, top-right,
    // bottom-right); they differ only for a rotated node.
    Rect rect;
    std::array<Vector2, 4> corners{};
    // Clip rectangle of the panels above (intersected); softness of the innermost clip.
    bool clipped = false;
    Rect clip;
    Vector2 clipSoftness;

    Color color;  // the final colour, alpha included

    // Sprite
    std::string_view atlas;
    std::string_view sprite;
    SpriteType spriteType = SpriteType::Simple;
    Border border;  // sliced sprites
    FillDirection fillDirection = FillDirection::Horizontal;
    float fillAmount = 1.0f;
    bool fillInvert = false;
    // For horizontal and vertical fills: the part of rect to draw and the matching part of the
    // source image (normalised, y up); for other sprites rect and (0, 0, 1, 1).
    Rect fillRect;
    Rect uv{0, 0, 1, 1};

    // Texture: a named texture, or a picture made at run time (its id is new for every
    // picture a widget is given).
    std::string_view texture;
    const sdl::Image* picture = nullptr;
    std::uint64_t pictureId = 0;

    // Label
    std::string_view text;
    std::string_view font;  // the resolved font (a logical font's replacement, see fonts.h)
    int fontSize = 0;
    TextAlignment alignment = TextAlignment::Center;
};

class DrawList {
public:
    // Rebuilds the list from the widget trees of every UiRoot.
    void Build();

    const std::vector<DrawCommand>& Commands() const { return commands_; }
    std::size_t Size() const { return commands_.size(); }
    bool Empty() const { return commands_.empty(); }
    const DrawCommand& operator[](std::size_t i) const { return commands_.at(i); }

    // The command of a widget, or null when it is not drawn.
    const DrawCommand* Find(const Widget* widget) const;
    // Its place in the order, or -1.
    std::ptrdiff_t IndexOf(const Widget* widget) const;

private:
    struct Key {
        int panelDepth;
        std::uint32_t panelSeq;
        int widgetDepth;
        std::uint32_t widgetSeq;
        std::uint32_t index;
    };
    std::vector<DrawCommand> scratch_;
    std::vector<Key> keys_;
    std::vector<DrawCommand> commands_;
};

// The render queue of the draw call that draws the widget now (the order of a freshly built
// draw list), or none when the widget is not drawn: inactive, disabled, transparent, clipped
// away, or a widget that draws nothing. Main thread only.
std::optional<int> DrawCallRenderQueue(const Widget* widget);

}  // namespace platform::ui
