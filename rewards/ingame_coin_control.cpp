/*
 * Puts collectable coins on the board and pays them out on touch. IngameCoinControl builds a fixed
 * set of coins once and reuses them: a CreatePuzzle event clears the board and may place a random
 * number on distinct cells, and a RequestPutCoin event places one on a given cell. A touched coin
 * calls back into the control, which credits the player and sends an idle IngameCoinPlus label
 * rising from the coin. Init must run first, since it creates the coins, computes the cell centres
 * and subscribes to the events.
 */
#include "rewards/ingame_coin_control.h"

#include <string>
#include <utility>

#include "foundation/eventbus/event_bus.h"
#include "foundation/math_util.h"
#include "platform/audio/audio.h"
#include "platform/engine/animation_clip.h"
#include "platform/engine/camera.h"
#include "platform/engine/clip_animation.h"
#include "platform/engine/collider.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/layout/layout_library.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_tween.h"
#include "platform/services/haptics.h"
#include "play/block_movement.h"
#include "play/global_data.h"
#include "play/play_state.h"
#include "screens/tutorials.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
using platform::Node;

namespace {
constexpr float kCoinPixels = 64.0f;
constexpr float kCoinPixelsPerUnit = 100.0f;  // 0.64 world units, inside a 0.77 cell
// Equals the sprite's 64 / 100 units, so the touch area covers the picture. Change it together
// with the two constants above.
constexpr float kColliderSize = 0.64f;
constexpr int kCoinSortingOrder = -5;  // over the board frame, under the blocks and the ghosts
// Used both for the Touch look's own colour and for the first key of the fade, so the act starts
// without a jump in alpha.
constexpr float kTouchAlpha = 0.9f;
constexpr float kTouchSwell = 1.6f;
constexpr const char* kTouchClip = "Touch";
constexpr const char* kCoinPlusLayout = "coin_plus";

// The touch act of a coin: its Touch look swells and fades out, then goes inactive.
std::shared_ptr<platform::AnimationClip> TouchClip() {
    using platform::AnimatedProperty;
    const float end = IngameCoin::kTouchActLength;
    auto clip = std::make_shared<platform::AnimationClip>(kTouchClip, end);
    clip->SetWrapMode(platform::WrapMode::Once);
    // The curves address the child node named Touch that IngameCoinControl::Init creates, so the
    // names must stay equal.
    clip->AddCurve("Touch", AnimatedProperty::LocalScaleX, {{0, 1}, {end, kTouchSwell}});
    clip->AddCurve("Touch", AnimatedProperty::LocalScaleY, {{0, 1}, {end, kTouchSwell}});
    clip->AddCurve("Touch", AnimatedProperty::ColorA, {{0, kTouchAlpha}, {end, 0}});
    // The key at 99 % holds the look active until the fade is almost over and leaves the switch to
    // the very end.
    clip->AddCurve("Touch", AnimatedProperty::Active, {{0, 1}, {end * 0.99f, 1}, {end, 0}});
    return clip;
}

Node* MakeStateNode(const char* name, Node* parent, float alpha) {
    Node* n = Node::Create(name, parent);
    auto* r = n->AddComponent<platform::SpriteRenderer>();
    platform::AtlasSprite s;
    s.atlas = "items";
    s.name = "coin";
    s.pixelsPerUnit = kCoinPixelsPerUnit;
    s.rect = {0, 0, kCoinPixels, kCoinPixels};
    r->SetSprite(s);
    r->SetSortingOrder(kCoinSortingOrder);
    platform::ui::Color c;
    c.a = alpha;
    r->SetColor(c);
    return n;
}
}  // namespace

// --- IngameCoin ---

void IngameCoin::Init(IngameCoinControl* o, std::function<void(IngameCoin*)> click) {
    owner = o;
    onClick = std::move(click);
    // Fetched once, so the collider must be on the node before Init. Without one the coin never
    // becomes touchable.
    coll_ = GetComponent<platform::BoxCollider2D>();
    SetState(StateType::Normal);
}

bool IngameCoin::Touchable() const {
    const platform::BoxCollider2D* c = coll_.Get();
    return c && c->Enabled() && node()->ActiveInHierarchy();
}

void IngameCoin::SetState(StateType s) {
    state_ = s;
    // All looks go off before one comes on, so two are never left showing together.
    for (auto& h : states)
        if (Node* n = h.Get()) n->SetActive(false);
    // The state's value is the index into states, so the list built in IngameCoinControl::Init
    // must follow the order of the enum. A value past its end shows no look.
    const auto i = static_cast<std::size_t>(s);
    if (i < states.size())
        if (Node* n = states[i].Get()) n->SetActive(true);
    if (s != StateType::Touch) return;
    if (platform::ClipAnimation* a = anim.Get()) {
        // Coins are reused, and the clip may still stand where its last run ended.
        if (platform::AnimationState* st = a->State(kTouchClip)) st->SetTime(0);
        a->Play(kTouchClip);
    }
    platform::Audio::PlaySound(IngameCoinControl::kCoinSound);
}

void IngameCoin::Show(const platform::Vector3& position) {
    node()->SetPosition(position);
    node()->SetActive(true);
    // Undoes what a touch or Hide did to the collider; without this a reused coin would be visible
    // but dead to touch.
    if (platform::BoxCollider2D* c = coll_.Get()) c->SetEnabled(true);
    SetState(StateType::Normal);
}

void IngameCoin::Hide() {
    node()->SetActive(false);
    if (platform::BoxCollider2D* c = coll_.Get()) c->SetEnabled(false);
}

void IngameCoin::OnTouchStart() {
    // A collected coin's collider is off: a second touch, however it arrives, credits nothing.
    if (!Touchable()) return;
    if (onClick) onClick(this);
    // Only the collider goes off. The node stays active, because the touch act still has to play
    // on its child.
    if (platform::BoxCollider2D* c = coll_.Get()) c->SetEnabled(false);
    SetState(StateType::Touch);
}

void IngameCoin::OnEnable() {
    // The router knows a coin only while its node is active. The callback captures this, so the
    // removal in OnDisable must stay paired with it.
    BlockTouchCallbacks callbacks;
    callbacks.onTouchStart = [this](const platform::Vector3&) { OnTouchStart(); };
    callbacks.onTouchDown = [](const platform::Vector3&) {};
    callbacks.onTouchUp = [](const platform::Vector3&) {};
    BlockTouchRouter::Current()->Add(node(), callbacks);
}

void IngameCoin::OnDisable() { BlockTouchRouter::Current()->Remove(node()); }

// --- IngameCoinPlus ---

void IngameCoinPlus::Init() {
    if (!mainCamera.Get()) mainCamera = platform::Camera::Main();
    if (platform::ui::TweenAlpha* a = tweenAlpha.Get()) {
        // The end of the alpha tween is what frees the label for the next coin, so the rise is
        // given the same duration and both end together.
        a->SetOnFinished([this] { OnFinishAct(); }, this);
        if (platform::ui::TweenPosition* p = tweenPos.Get()) p->duration = a->duration;
    }
    Reset();
}

void IngameCoinPlus::Reset() {
    acting = false;
    if (platform::ui::TweenAlpha* a = tweenAlpha.Get()) {
        // Stopped before it is sampled, so that a running tween does not go on from the restored
        // look.
        a->Stop();
        a->Sample(0.0f);  // fully shown again
        a->SetEnabled(false);
    }
    if (platform::ui::TweenPosition* p = tweenPos.Get()) {
        p->Stop();
        p->SetEnabled(false);
    }
    node()->SetActive(false);
}

void IngameCoinPlus::Play(Node* target, std::int32_t count) {
    if (!target) return;
    acting = true;
    node()->SetActive(true);
    const platform::Camera* camera = mainCamera.Get();
    // The coin lives in the board's world and the label in the UI's, so the position goes through
    // screen coordinates. With no camera set, the platform's general conversion stands in.
    const platform::Vector3 screen =
        camera ? camera->WorldToScreenPoint(target->Position()) : platform::WorldToScreen(target->Position());
    const platform::Vector3 ui = platform::UiCamera::ScreenToWorldPoint(screen);
    node()->SetPosition({ui.x, ui.y, 0.0f});
    if (platform::ui::Label* l = lblDesc.Get()) l->SetText("+" + std::to_string(count));
    if (platform::ui::TweenAlpha* a = tweenAlpha.Get()) {
        a->ResetToBeginning();
        a->PlayForward();
    }
    if (platform::ui::TweenPosition* p = tweenPos.Get()) {
        // Read after SetPosition above, because the tween works in the parent's local space and
        // must start where the label was just put.
        const platform::Vector3 from = node()->LocalPosition();
        p->from = {from.x, from.y, 0.0f};
        p->to = {from.x, from.y + MOVE_DISTANCE, 0.0f};
        p->ResetToBeginning();
        p->PlayForward();
    }
}

// Makes the label available to PlayCoinPlus again. The node is not deactivated here; Reset does
// that.
void IngameCoinPlus::OnFinishAct() { acting = false; }

// The labels come back inactive and without their Init. IngameCoinControl::Init runs that for the
// labels in coinPlusList, so they have to be in the list by then.
std::vector<platform::Handle<IngameCoinPlus>> BuildCoinPlusPool(Node* parent, int count) {
    std::vector<platform::Handle<IngameCoinPlus>> pool;
    for (int i = 0; i < count; ++i) {
        platform::layout::LayoutInstance l = platform::layout::LayoutLibrary::Packaged().Instantiate(kCoinPlusLayout, parent);
        auto* plus = l.Root()->AddComponent<IngameCoinPlus>();
        plus->lblDesc = l.Get<platform::ui::Label>("Label");
        plus->tweenAlpha = l.Root()->GetComponent<platform::ui::TweenAlpha>();
        plus->tweenPos = l.Root()->GetComponent<platform::ui::TweenPosition>();
        l.Root()->SetActive(false);
        pool.emplace_back(plus);
    }
    return pool;
}

// --- IngameCoinControl ---

const std::vector<std::int32_t>& IngameCoinControl::CoinCountRates() {
    // Entry i is the weight of placing i coins. A longer list can roll more coins, but PutCoin
    // ignores those beyond the COIN_MAX that exist.
    static const std::vector<std::int32_t> rates{50, 20, 20, 10};
    return rates;
}

IngameCoinControl::~IngameCoinControl() { Unsubscribe(); }

void IngameCoinControl::OnDestroy() { Unsubscribe(); }

void IngameCoinControl::Unsubscribe() {
    // Both OnDestroy and the destructor come here, and the flag turns the second call into
    // nothing.
    if (!subscribed_) return;
    EventBus::Unsubscribe<GameEventType>(
        Korvo::Delegate<GameEventType, const EventParam&>(this, &IngameCoinControl::OnGameEvent));
    EventBus::Unsubscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &IngameCoinControl::OnGameEvent_NoParam));
    subscribed_ = false;
}

// The upper bound is exclusive for the callers, which use the result as an index or compare it
// with weights. A randomRange that is set replaces the default generator and must keep to the same
// range.
std::int32_t IngameCoinControl::Draw(std::int32_t min, std::int32_t max) {
    return randomRange ? randomRange(min, max) : Korvo::MathUtil::GetRandom(min, max);
}

void IngameCoinControl::Init() {
    // A second run would add another set of coins and subscribe twice.
    if (initialised_) return;
    initialised_ = true;

    for (std::int32_t i = 0; i < COIN_MAX; ++i) {
        Node* n = Node::Create("Coin_" + std::to_string(i), node());
        n->SetTag(kCoinTag);
        auto* coll = n->AddComponent<platform::BoxCollider2D>();
        coll->size = {kColliderSize, kColliderSize};
        coll->order = IngameCoin::kColliderOrder;
        Node* normal = MakeStateNode("Normal", n, 1.0f);
        Node* touch = MakeStateNode("Touch", n, kTouchAlpha);
        auto* anim = n->AddComponent<platform::ClipAnimation>();
        anim->AddClip(TouchClip());
        auto* coin = n->AddComponent<IngameCoin>();
        coin->anim = anim;
        coin->states = {platform::Handle<Node>(normal), platform::Handle<Node>(touch)};
        coin->Init(this, [this](IngameCoin* c) { OnClickCoin(c); });
        // Coins start hidden with their colliders off, until PutCoin shows them.
        coin->Hide();
        coins.emplace_back(coin);
    }

    const PlayState& play = PlayState::Shared();
    const float s = play.CellSize();
    // LeftTopPositon is the board's corner, so half a cell inwards gives the centre of the first
    // cell. With cells of 0.8 and a corner at (-2, 3) that is (-1.6, 2.6). Both values are read
    // once, so PlayState must hold them before Init.
    const platform::Vector2 first{play.LeftTopPositon.x + s / 2, play.LeftTopPositon.y - s / 2};
    coinPosList.clear();
    coinPosIndexList.clear();
    for (std::int32_t r = 0; r < ROW_COUNT; ++r)
        for (std::int32_t k = 0; k < POW_COUNT; ++k) {
            coinPosList.push_back({first.x + k * s, first.y - r * s});
            // Numbered row by row in the same order as coinPosList, so a cell number is also the
            // index of its position.
            coinPosIndexList.push_back(r * POW_COUNT + k);
        }
    for (auto& h : coinPlusList)
        if (IngameCoinPlus* plus = h.Get()) plus->Init();

    EventBus::Subscribe<GameEventType>(
        Korvo::Delegate<GameEventType, const EventParam&>(this, &IngameCoinControl::OnGameEvent));
    // Two delegates are needed because RequestPutCoin carries a cell number and CreatePuzzle is
    // handled without a parameter.
    EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &IngameCoinControl::OnGameEvent_NoParam));
    subscribed_ = true;
}

void IngameCoinControl::Clear() {
    for (auto& h : coins)
        if (IngameCoin* c = h.Get()) c->Hide();
    // A label caught mid-rise would stay busy for good once its node stops: take it back.
    for (auto& h : coinPlusList)
        if (IngameCoinPlus* plus = h.Get()) plus->Reset();
}

void IngameCoinControl::PlayCoinPlus(IngameCoin* coin) {
    if (!coin) return;
    for (auto& h : coinPlusList) {
        IngameCoinPlus* plus = h.Get();
        // The first idle label is taken. When all are busy the coin gets no label, but it has
        // already been credited.
        if (!plus || plus->IsActing()) continue;
        plus->Play(coin->node(), COIN_PLUS_COUNT);
        return;
    }
}

std::int32_t IngameCoinControl::RollCoinCount() {
    // One draw over the sum of the weights: 0..49 gives 0 coins, 50..69 one, 70..89 two, 90..99 three.
    const auto& rates = CoinCountRates();
    std::int32_t total = 0;
    for (std::int32_t r : rates) total += r;
    std::int32_t pick = Draw(0, total);
    // Each weight passed is taken off the draw: 75 becomes 25, then 5, which is below the third
    // weight of 20, so two coins are placed.
    for (std::size_t i = 0; i < rates.size(); ++i) {
        if (pick < rates[i]) return static_cast<std::int32_t>(i);
        pick -= rates[i];
    }
    // Reached only when a replaced random source returns the total or more.
    return static_cast<std::int32_t>(rates.size()) - 1;
}

void IngameCoinControl::PutCoin(std::int32_t index, std::int32_t cell) {
    // An index or cell out of range is ignored, which also covers a cell number that arrives with
    // an event.
    if (index < 0 || index >= static_cast<std::int32_t>(coins.size())) return;
    if (cell < 0 || cell >= static_cast<std::int32_t>(coinPosList.size())) return;
    IngameCoin* coin = coins[static_cast<std::size_t>(index)].Get();
    if (!coin) return;
    const platform::Vector2 p = coinPosList[static_cast<std::size_t>(cell)];
    coin->Show({p.x, p.y, 0.0f});
}

void IngameCoinControl::PutCoins() {
    if (TutorialBase::IsTutorialStage()) return;
    const std::int32_t n = RollCoinCount();
    // A copy, so that removing used cells leaves the full list for the next puzzle.
    std::vector<std::int32_t> cells = coinPosIndexList;
    for (std::int32_t j = 0; j < n && !cells.empty(); ++j) {
        std::int32_t i = Draw(0, static_cast<std::int32_t>(cells.size()));
        // A source outside its range still yields a cell that is free.
        if (i < 0 || i >= static_cast<std::int32_t>(cells.size())) i = 0;
        const std::int32_t cell = cells[static_cast<std::size_t>(i)];
        // Taking the cell out keeps two coins from landing on the same one.
        cells.erase(cells.begin() + i);
        PutCoin(j, cell);
    }
}

void IngameCoinControl::OnClickCoin(IngameCoin* coin) {
    // Runs before the coin turns its collider off, and exactly once per showing, because
    // OnTouchStart lets only a touchable coin through.
    UserStorage::SetCoin(UserStorage::Coin() + COIN_PLUS_COUNT);
    PlayCoinPlus(coin);
    if (UserStorage::Taptic()) platform::Haptics::Selection();
}

void IngameCoinControl::OnGameEvent(GameEventType e, const EventParam& param) {
    if (e != GameEventType::RequestPutCoin) return;
    // Uses coin 0 each time, so if that coin is already on the board it moves to the new cell.
    PutCoin(0, param.As<std::int32_t>());
}

void IngameCoinControl::OnGameEvent_NoParam(GameEventType e) {
    if (e != GameEventType::CreatePuzzle) return;
    // Old coins go even when the new puzzle gets none.
    Clear();
    if (GlobalData::CanPutCoin()) {
        // The permission serves one puzzle and is used up before the coins are placed; it has to
        // be granted again for more.
        GlobalData::SetCanPutCoin(false);
        PutCoins();
    }
    // Sent whether or not coins were placed, so a listener waiting for this step is not left
    // hanging.
    EventBus::Dispatch(GameEventType::FinishPuttingCoinStep);
}

// A collected coin still counts, because its node stays active after the touch act until Clear
// hides it.
std::int32_t IngameCoinControl::ShownCount() const {
    std::int32_t n = 0;
    for (const auto& h : coins)
        if (const IngameCoin* c = h.Get(); c && c->node()->ActiveInHierarchy()) ++n;
    return n;
}
