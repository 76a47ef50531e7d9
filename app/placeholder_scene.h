#pragma once
// The scene the desktop game shows until the real screens exist: a title, a button that counts
// its clicks, a small board of blocks and a panel. Escape quits.
namespace korvo_app {

inline constexpr const char* kPlaceholderScene = "Placeholder";

// Registers the scene under kPlaceholderScene.
void RegisterPlaceholderScene();

}  // namespace korvo_app
