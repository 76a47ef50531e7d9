#pragma once
// Coins on the board. After a stage clear the next puzzle built may carry up to COIN_MAX coins,
// each on its own board cell; touching one credits COIN_PLUS_COUNT coins at once. The control
// only reacts to game events: CreatePuzzle hides every coin and, when GlobalData allows a put,
// consumes that allowance and rolls the coins (none on the beginner tutorial stages); it always
// posts FinishPuttingCoinStep afterwards so the coin tutorial can follow. RequestPutCoin(k)
// shows coin 0 at cell k whatever the allowance says.
//
//   control->Init();    // once, after the game screen set the board geometry (PlayState)
//   control->Clear();   // every coin hidden (the play screens on leaving)
//
// A collected coin plays its touch act (it swells and fades out) and a "+1" label of the pool
// (coinPlusList, interface labels) rises from it and fades, then waits in the pool for the next
// coin; with every label busy the coin is still credited, without a label. Clear also takes
// back every label, one caught mid-rise included.
//
// Cells are numbered row by row from the top-left cell: cell k is row k / 6, column k % 6.
// Coin nodes carry the tag "Coin". A coin may lie under a block: it is drawn beneath the blocks
// and its collider ranks below theirs, so a touch there takes the block, and the coin can be
// collected once the block has moved off it. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/eventbus/event_param.h"
#include "platform/engine/component.h"
#include "platform/engine/math_types.h"
#include "platform/engine/node.h"
#include "platform/engine/object.h"
#include "shared/korvo_enums.h"

namespace platform {
class BoxCollider2D;
class Camera;
class ClipAnimation;
namespace ui {
class Label;
class TweenAlpha;
class TweenPosition;
}  // namespace ui
}  // namespace platform

class IngameCoinControl;

// One coin on the board: a Normal look while it lies there, a Touch look once collected.
class IngameCoin : public platform::Component {
public:
    enum class StateType : std::int32_t { Normal = 0, Touch = 1 };

    // The coins' collider order: below the blocks (order 0).
    static constexpr int kColliderOrder = -1;

    // The touch act: the Touch look swells and fades out, then hides.
    static constexpr float kTouchActLength = 0.4f;

    platform::Handle<platform::ClipAnimation> anim;
    std::vector<platform::Handle<platform::Node>> states;  // in StateType order
    IngameCoinControl* owner = nullptr;
    std::function<void(IngameCoin*)> onClick;

    void Init(IngameCoinControl* owner, std::function<void(IngameCoin*)> onClick);
    // Placed at the world position, active, touchable, state Normal.
    void Show(const platform::Vector3& position);
    // Inactive and untouchable.
    void Hide();
    void SetState(StateType s);
    StateType State() const { return state_; }
    bool Touchable() const;

    // What a touch start on the coin does: collects it once (the collider goes off).
    void OnTouchStart();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Handle<platform::BoxCollider2D> coll_;
    StateType state_ = StateType::Normal;
};

// One floating "+count" label of the pool, in the interface.
class IngameCoinPlus : public platform::Component {
public:
    static constexpr float MOVE_DISTANCE = 200.0f;  // how far the label rises, interface units

    platform::Handle<platform::ui::Label> lblDesc;
    platform::Handle<platform::ui::TweenAlpha> tweenAlpha;
    platform::Handle<platform::ui::TweenPosition> tweenPos;
    platform::Handle<platform::Camera> mainCamera;  // the board's camera (the default view without)

    // Hidden, both tweens stopped; the rise lasts as long as the fade.
    void Init();
    // Shows "+count" at the target's place on screen and plays the rise and the fade.
    void Play(platform::Node* target, std::int32_t count);
    bool IsActing() const { return acting; }
    // The fade has ended: the label may be used again.
    void OnFinishAct();
    // Back to the pool at once: tweens stopped, hidden, free.
    void Reset();

private:
    bool acting = false;
};

// The packaged "+1" label (assets/layouts/coin_plus.json), `count` of them under parent.
std::vector<platform::Handle<IngameCoinPlus>> BuildCoinPlusPool(platform::Node* parent, int count);

class IngameCoinControl : public platform::Component {
public:
    static constexpr std::int32_t COIN_PLUS_COUNT = 1;
    static constexpr std::int32_t COIN_MAX = 3;
    static constexpr std::int32_t ROW_COUNT = 6;
    static constexpr std::int32_t POW_COUNT = 6;
    static constexpr const char* kCoinTag = "Coin";
    static constexpr const char* kCoinSound = "SFX_Coin";
    // Weights of putting 0, 1, 2 and 3 coins.
    static const std::vector<std::int32_t>& CoinCountRates();

    // The random source: an int in [min, max). Korvo::MathUtil::GetRandom unless a test
    // scripts it.
    std::function<std::int32_t(std::int32_t min, std::int32_t max)> randomRange;

    std::vector<platform::Handle<IngameCoinPlus>> coinPlusList;  // the pool of "+1" labels
    std::vector<platform::Handle<IngameCoin>> coins;             // COIN_MAX coin objects
    std::vector<platform::Vector2> coinPosList;       // the centre of every cell
    std::vector<std::int32_t> coinPosIndexList;       // 0 to 35

    ~IngameCoinControl() override;

    // Creates the coins, the cell centres from the shared board geometry, and listens to the
    // event bus. Once; a second call does nothing.
    void Init();
    // Hides every coin and takes every label back.
    void Clear();
    // The first free label plays at the coin; none when all are busy.
    void PlayCoinPlus(IngameCoin* coin);

    // The number of coins for a put: 0..3 with the weights of CoinCountRates.
    std::int32_t RollCoinCount();
    // Rolls and shows coins (nothing on a tutorial stage).
    void PutCoins();
    // Shows coin `index` at cell `cell`.
    void PutCoin(std::int32_t index, std::int32_t cell);
    void OnClickCoin(IngameCoin* coin);

    void OnGameEvent(Korvo::GameEventType e, const Korvo::EventBusSystem::EventParam& param);
    void OnGameEvent_NoParam(Korvo::GameEventType e);

    // The coins showing on the board.
    std::int32_t ShownCount() const;

protected:
    void OnDestroy() override;

private:
    std::int32_t Draw(std::int32_t min, std::int32_t max);
    void Unsubscribe();
    bool initialised_ = false;
    bool subscribed_ = false;
};
