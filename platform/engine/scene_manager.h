#pragma once
// Scenes by name. A scene is a builder function that creates its nodes and components.
//
// Loading a scene destroys every node not kept across loads (a kept node below a destroyed one
// is first moved to the root, keeping its world transform), makes the scene the active one and
// runs its builder inside a DeferActivation scope: every OnCreate / OnEnable of the new scene
// runs after the builder returns, when the whole scene exists. OnStart follows in the next
// frame's update phase.
//
// Called between frames (outside any engine callback), Load acts at once and an exception from
// the builder reaches the caller. Called during a frame or from a callback, the load happens at
// the end of the current frame (the next frame's end when called from a callback between
// frames); the last request wins.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class SceneManager {
public:
    using Builder = std::function<void()>;

    // Registering a name again replaces its builder.
    static void Register(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);
    // Raises ArgumentException for a name that is not registered.
    static void Load(std::string_view name);
    static bool LoadPending();
    // Empty before the first load.
    static const std::string& ActiveSceneName();
    // Forgets every registration (tests).
    static void ClearRegistrations();
};

}  // namespace platform
