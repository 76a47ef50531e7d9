#pragma once
// Components: the behaviour attached to a node. Derive from Component and override the
// lifecycle calls you need; the engine calls them, game code never does.
//
// Lifecycle (each call is guarded: an exception escaping it is logged as an error and the
// engine goes on):
//   OnCreate()    once, when the node is first active in the hierarchy with this component on
//                 it (at once inside AddComponent on an active node; after the whole scene is
//                 built during a scene load). It runs even when the component is disabled.
//   OnEnable()    when the component becomes enabled on an active node; always followed, some
//   OnDisable()   time later, by exactly one OnDisable (disabling, the node or an ancestor
//                 going inactive, destruction).
//   OnStart()     once, at the start of the update phase of the first frame in which the
//                 component is enabled, before its first OnUpdate.
//   OnUpdate()    every frame while enabled (update phase).
//   OnLateUpdate() every frame while enabled, after the routines phase.
//   OnDestroy()   when the engine destroys it (end of frame), after OnDisable; only for
//                 components whose OnCreate ran.
//   OnApplicationPause(paused) / OnApplicationQuit()  broadcast to enabled components.
//
// Routines started here belong to this component: they stop, without running on, when the
// node goes inactive in the hierarchy or the component is destroyed (disabling the component
// alone does not stop them). Starting one while the node is inactive logs an error and
// returns an empty handle.
//
// A component's constructor runs before it is attached: node() is valid from OnCreate on.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace platform {

class Node;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    // The node this component is attached to (null only inside the constructor).
    Node* node() const { return node_; }
    const std::string& Name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled on a node that is active in the hierarchy (and OnEnable has run).
    bool IsActiveAndEnabled() const { return enabledState_; }

    // Shortcuts to the node's components (defined in node.h).
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;

    RoutineHandle StartRoutine(Routine routine, std::string name = {});
    // Stops that routine (whoever started it); an empty or ended handle is ignored.
    void StopRoutine(const RoutineHandle& handle);
    // Stops every running routine of this component started under that name.
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    // Number of running routines of this component.
    std::size_t RoutineCount() const { return routineCount_; }

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend struct EngineAccess;
    Node* node_ = nullptr;
    bool enabled_ = true;       // the component's own flag
    bool enabledState_ = false; // OnEnable ran and OnDisable has not yet
    bool created_ = false;      // OnCreate ran
    bool started_ = false;      // OnStart ran
    std::size_t routineCount_ = 0;
    std::size_t registryIndex_ = 0;
};

}  // namespace platform
