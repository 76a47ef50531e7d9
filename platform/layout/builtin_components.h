#pragma once
// The platform's components as layouts name them, with their properties (assets/layouts/
// README.md describes each):
//
//   UiRoot, Panel, Widget, Label, Sprite, Texture, InputBlocker, Button, Toggle, ProgressBar,
//   ScrollBar, ScrollView, DragScrollView, RowRecycler, TweenPosition, TweenScale, TweenAlpha,
//   TweenColor, BoxCollider2D, Camera
//
// The registry registers them on first use; game code never calls this.
namespace platform::layout::detail {

void RegisterBuiltinComponents();

}  // namespace platform::layout::detail
