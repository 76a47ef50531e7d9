#pragma once
// The component on every movable block object: it takes the routed touch of its node, slides
// the block along its axis within the free cells the board allows, and ends each touch either
// with a release (a very short snap to the nearest cell) or a flick (a spring to the cell the
// flick's speed points at). Each finished move is written into the shared game board, recorded
// for undo and counted when the block changed cell, and the clear follows when the player block
// has reached the exit column. A flicked player block with a free way out runs out through the
// exit. In the hint mode only the hinted block reacts, flicks are ignored, and a release lands
// on the ghost's cell.
//
// Fixed obstacles carry no BlockMovement: they never take a touch and never move.
//
// While enabled the component is registered with the touch router (BlockTouchRouter) for its
// own node; the pool's deactivation removes it. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/seam_slot.h"
#include "platform/engine/component.h"
#include "platform/engine/math_types.h"
#include "platform/engine/node.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "puzzle/block.h"

class BlockState;
class GameControllerBase;

// The five touch callbacks a node registers with the touch router.
struct BlockTouchCallbacks {
    std::function<void(const platform::Vector3&)> onTouchStart, onTouchDown, onTouchUp;
    std::function<void()> onDragStart;
    std::function<void(const platform::Vector2&)> onDragEnd;  // the flick force, world units per second
};

// The touch router as the blocks use it (the router installs itself; the default routes nothing).
class BlockTouchRouter {
public:
    virtual ~BlockTouchRouter() = default;
    virtual void Add(platform::Node* node, const BlockTouchCallbacks& callbacks) = 0;
    virtual void Remove(platform::Node* node) = 0;

    static std::shared_ptr<BlockTouchRouter> Current();
    static bool IsInstalled();
    static std::shared_ptr<BlockTouchRouter> Install(std::shared_ptr<BlockTouchRouter> impl);
};

class BlockMovement : public platform::Component {
public:
    enum class StateType : std::int32_t { init = 0, move = 1, released = 2 };

    static constexpr float DRAG_STRENGTH = 20.0f;
    static constexpr float DRAG_STRENGTH_CLEAR = 17.0f;
    static constexpr float kReleaseTweenTime = 0.01f;
    static constexpr float kHintReleaseTweenTime = 0.05f;
    static constexpr float kExitTweenTime = 0.1f;

    std::vector<platform::Handle<BlockState>> states;  // in StateType order
    Block thisBlock;      // the cell position last written into the board
    Block previousBlock;  // the block at the start of the current move
    std::int32_t thisblockId = 0;
    bool isthiscurrHintObj = false;
    float Left = 0, Right = 0, Up = 0, Down = 0;  // world limits of the current drag
    platform::Vector2 startPos;                    // world position of the board's top-left cell
    platform::RoutineHandle routineDragBlock;
    GameControllerBase* gameController = nullptr;
    platform::Handle<platform::Node> bodyRenderer;  // the child "_"
    platform::Handle<platform::Node> touchTarget, dragTarget;
    platform::Vector3 touchPosOld;
    bool touchStartInHintMode = false, touchUpInHintMode = false;
    std::int32_t touchOrder = 0;

    void Init(GameControllerBase* controller);
    void ChangeState(StateType type);
    // The centre of the body's bounds in world space (the node's position when it has none).
    platform::Vector3 GetBodyCenterPos() const;
    bool IsMoving() const { return touchTarget.Alive() || dragTarget.Alive(); }
    bool CheckNoTouchStart() const { return !touchTarget.Alive(); }
    bool IsDragging() const { return dragTarget.Alive(); }
    bool IsPositionChanged() const { return !thisBlock.Equals(previousBlock); }
    bool IsPlayer() const;
    // Cell index along x (resp. y) of a world coordinate, clamped into the drag limits first;
    // halves go to the even index; at most 5.
    std::int32_t GetTargetPow(float start, float target) const;
    std::int32_t GetTargetRow(float start, float target) const;
    void SetBlockPos(BlockOrientation::Orientation orientation, float value);
    void UpdateGameBoard();
    void StopTouch();
    void StopDrag();
    bool IsInRange(const platform::Vector3& position) const;
    void SetRange();
    void SavePrev(const Block& block);

    // Touch handlers (called by the touch router for this node).
    void On_TouchStart(const platform::Vector3& t);
    void On_TouchDown(const platform::Vector3& t);
    void On_TouchUp(const platform::Vector3& t);
    void On_DragStart();
    void On_DragEnd(const platform::Vector2& force);

    // Public for tests: what the spring step does with one frame of `dt` seconds.
    static float SpringStep(float from, float target, float strength, float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEndTouchUpTween();
    void OnDragEndAction();
    void PlayMoveEndFX();
    void PlayClearFX();
    // Records and counts the current move once: a move taken over while it settles or flies and
    // ended again is the same move.
    void RecordMoveOnce();
    bool InHintModeButNotHinted() const;
    static platform::Routine DragBlock(BlockMovement* self, platform::Handle<platform::Node> node, float target,
                                       BlockOrientation::Orientation orientation, float strength);

    bool moveRecorded_ = false;
};
