#pragma once
// Marks a node whose widgets (its own and those below it) may be drawn once into a picture of
// their own and that picture drawn, moved and turned with the node, frame after frame, for as
// long as they look the same relative to the node: a prize wheel's sectors, icons and counts
// turning as one.
//
//   spinBody->AddComponent<platform::ui::DrawnAsOnePicture>();
//
// A renderer that keeps no such pictures draws the widgets one by one as ever. The SDL renderer
// (platform/sdl/ui_renderer.h) keys the picture by what the widgets draw, so a changed icon,
// count or colour is drawn afresh without being told.
#include "platform/engine/component.h"

namespace platform::ui {

class DrawnAsOnePicture : public Component {};

}  // namespace platform::ui
