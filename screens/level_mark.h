#pragma once
// The small plate that shows the stored current mode (title, level and stage selection, the
// game screen, the stage popups). A level mode shows its plate on iconLevel, any other mode on
// icon; the daily puzzle shows as beginner. The plate's sprite name comes from the mode table
// (PopupServices::GetSpriteName_Plate); the atlas is the sprite's own, from the layout. When
// the mark carries a label LblMode, it shows the mode's name.
//
// Mark structure in a layout (the node may carry its own frame sprite):
//   LevelMark
//     IconLevel   Sprite
//     Icon        Sprite
//     LblMode     Label (optional)
//
//   BindLevelMark(screen.Get<platform::Node>("LevelMark"))->Set();
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Label;
class Sprite;
}  // namespace platform::ui

class LevelMark : public platform::Component {
public:
    platform::Handle<platform::ui::Sprite> iconLevel, icon;
    // Optional: the mode's name.
    platform::Handle<platform::ui::Label> lblMode;

    // Shows the stored current mode.
    void Set();
};

// Finds or adds the LevelMark on the node and binds its children "IconLevel" and "Icon"
// (and "LblMode" when there is one). Raises platform::layout::LayoutError when a sprite is
// missing, platform::ArgumentNullException for a null node.
LevelMark* BindLevelMark(platform::Node* mark);
