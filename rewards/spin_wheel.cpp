/*
 * Turns a disc under a fixed needle through back-swing, pause, free spin and stop, and reports the
 * prize once the disc rests. Init must run first, because it records the needle's direction and
 * gives the sectors their IDs and widths. Play starts the sequence and Step carries it on frame by
 * frame. The prize is drawn before the stop begins, and the turn is then worked out from the
 * current edge directions so that the needle ends inside the drawn sector.
 */
#include "rewards/spin_wheel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/math_util.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine_random.h"
#include "platform/engine/engine_time.h"
#include "platform/engine/node.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

using Korvo::PuzzleRewardType;

namespace {

constexpr double kPi = 3.14159265358979323846;

platform::Vector2 UpOf(const platform::Node* node) {
    if (!node) return {0.0f, 1.0f};
    const platform::Vector3 up = node->TransformDirection({0.0f, 1.0f, 0.0f});
    return {up.x, up.y};
}

// fmod keeps the sign of its input, so -70 first stays -70 and then becomes 290. A tiny negative
// remainder can round to exactly 360 when 360 is added, which the last line turns into 0.
double Wrap360(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0) a += 360.0;
    return a >= 360.0 ? 0.0 : a;
}

// How far the needle flicks back as it passes a sector's edge, and how fast it settles.
constexpr float kNeedleFlick = -16.0f;
constexpr float kNeedleSettlePerSecond = 10.0f;

}  // namespace

// atan2 of cross and dot needs no unit vectors: from (0, 1) to (-1, 0) the cross is 1 and the dot
// 0, hence +90, counter-clockwise.
float SignedAngle(const platform::Vector2& a, const platform::Vector2& b) {
    const double cross = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
    const double dot = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y;
    return static_cast<float>(std::atan2(cross, dot) * 180.0 / kPi);
}

// --- sectors ----------------------------------------------------------------------------------

void SpinWheelPiece::Init(std::int32_t id) {
    id_ = id;
    angleRange_ = std::fabs(SignedAngle(UpOf(rightRange.Get()), UpOf(leftRange.Get())));
}

// itemType must be set before the wheel's Init, since the item ID later passed to onSelect is
// copied from it here.
void StarRewardWheelPiece::Init(std::int32_t id) {
    SpinWheelPiece::Init(id);
    SetItemID(static_cast<std::int32_t>(itemType));
}

std::string StarRewardWheelPiece::GetIconAtlas(PuzzleRewardType type) {
    if (type == PuzzleRewardType::Hint) return "ui";
    if (type == PuzzleRewardType::Coin) return "items";
    return {};
}

std::string StarRewardWheelPiece::GetIconSpriteName(PuzzleRewardType type) {
    if (type == PuzzleRewardType::Hint) return "icon_hint";
    if (type == PuzzleRewardType::Coin) return "coin";
    return {};
}

void StarRewardWheelPiece::SetIcon(const std::string& atlas, const std::string& spriteName) {
    if (platform::ui::Sprite* s = icon.Get()) {
        s->SetAtlas(atlas);
        s->SetSpriteName(spriteName);
    }
}

void StarRewardWheelPiece::UpdateItemCount() {
    if (platform::ui::Label* l = lblCount.Get()) l->SetText(std::to_string(itemCount));
}

// --- the wheel --------------------------------------------------------------------------------

void SpinWheel::Init() {
    InitNeedle();
    pieces.clear();
    if (platform::Node* body = spinBody.Get()) {
        for (SpinWheelPiece* p : body->GetComponentsInChildren<SpinWheelPiece>(true)) pieces.emplace_back(p);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) pieces[i]->Init(static_cast<std::int32_t>(i));
}

void SpinWheel::InitNeedle() {
    needleFlick_ = 0.0f;
    if (platform::Node* n = needle.Get()) {
        platform::Vector3 e = n->LocalEulerAngles();
        needleBaseZ_ = e.z;
        needleDir = UpOf(n);
    }
}

// Replacing a running stop drops its callback, so that spin's onSelect is never called. From angle
// 0 the swing of -70 ends at 290.
void SpinWheel::Play() {
    lastHit_ = -1;
    state_ = State::BackSwing;
    RotateAdd(BACK_SWING_SPEED_FROM, BACK_SWING_SPEED_TO, BACK_SWING_ANGLE, [this] { OnBackSwingEnd(); });
}

void SpinWheel::OnBackSwingEnd() {
    state_ = State::Pause;
    pauseLeft_ = PAUSE_SECONDS;
}

bool SpinWheel::SelectRandomly(std::function<void(std::int32_t, std::int32_t)> onSelect) {
    if (!CanStop() || pieces.empty()) return false;
    std::vector<float> weights;
    weights.reserve(pieces.size());
    // An empty handle gets weight 0 instead of being skipped, so the drawn index still matches its
    // place in pieces.
    for (const auto& p : pieces) weights.push_back(p.Get() ? p->PickUpRate() : 0.0f);
    const std::int32_t index = RandomUtil::Choose(weights);
    if (index < 0 || !pieces[static_cast<std::size_t>(index)].Get()) return false;
    return Select(pieces[static_cast<std::size_t>(index)]->ID(), std::move(onSelect));
}

bool SpinWheel::Select(std::int32_t pieceID, std::function<void(std::int32_t, std::int32_t)> onSelect) {
    if (!CanStop()) return false;
    SpinWheelPiece* piece = GetWheelPiece(pieceID);
    if (!piece) return false;
    float lo = 0.0f, hi = 0.0f;
    RestRange(piece->AngleRange(), lo, hi);
    const float r = platform::EngineRandom::Range(lo, hi);
    const float angle = StopAngle(*piece, r);
    // Leaving FreeSpin here makes CanStop false, so a second press during the slowdown cannot draw
    // another prize.
    state_ = State::Stopping;
    platform::Handle<SpinWheelPiece> chosen(piece);
    RotateAdd(ROTATION_ANGLE_PER_SEC, STOP_FINAL_SPEED, angle, [this, chosen, onSelect = std::move(onSelect)] {
        state_ = State::Rest;
        SpinWheelPiece* p = chosen.Get();
        if (p && onSelect) onSelect(p->ItemID(), p->ItemCount());
    });
    return true;
}

SpinWheelPiece* SpinWheel::GetWheelPiece(std::int32_t pieceID) const {
    for (const auto& p : pieces)
        if (p.Get() && p->ID() == pieceID) return p.Get();
    return nullptr;
}

// The edge moves counter-clockwise with the disc: at -90 it needs 90 more degrees, at +30 it has
// to go round by 330. At exactly 0 the result is a full 360.
float SpinWheel::GetAngleJustFitToLeftOfPiece(const SpinWheelPiece& piece) const {
    const float a = SignedAngle(needleDir, UpOf(piece.leftRange.Get()));
    return a < 0.0f ? -a : 360.0f - a;
}

// A left edge at +20 and a right edge at -40 put the needle inside. The uneven comparison gives an
// edge shared by two neighbours to just one of them, the sector whose left edge it is.
bool SpinWheel::IsNeedleInPiece(const SpinWheelPiece& piece) const {
    return SignedAngle(needleDir, UpOf(piece.leftRange.Get())) >= 0.0f &&
           SignedAngle(needleDir, UpOf(piece.rightRange.Get())) < 0.0f;
}

std::int32_t SpinWheel::GetPieceIdCoveredNeedle() const {
    for (const auto& p : pieces)
        if (p.Get() && IsNeedleInPiece(*p)) return p->ID();
    return -1;
}

// With the left edge at +30 and r = 20 the turn is 330 + 20 + 720 = 1070, which leaves that edge
// 20 degrees counter-clockwise of the needle.
float SpinWheel::StopAngle(const SpinWheelPiece& piece, float r) const {
    return GetAngleJustFitToLeftOfPiece(piece) + r + STOP_EXTRA_TURN;
}

// A 60-degree sector gives 8 to 52. A 10-degree one has its inset cut to 5, so both bounds meet at
// its middle.
void SpinWheel::RestRange(float angleRange, float& lo, float& hi) {
    const float inset = std::min(STOP_INSET, angleRange * 0.5f);
    lo = inset;
    hi = std::max(inset, angleRange - inset);
}

void SpinWheel::RotateAdd(float speedFrom, float speedTo, float angleToAdd, std::function<void()> onEnd) {
    turn_.active = true;
    turn_.from = speedFrom;
    turn_.to = speedTo;
    turn_.angle = angleToAdd;
    turn_.target = angle_ + angleToAdd;
    turn_.turned = 0.0;
    turn_.onEnd = std::move(onEnd);
}

// Speed follows the angle covered, not time: halfway through the back-swing (35 of 70 degrees) it
// is 200 deg/s. A turn's final speed must stay above 0, or the steps would shrink with the
// remaining angle and might never reach the target.
void SpinWheel::StepTurn(float dt) {
    const double total = std::fabs(turn_.angle);
    const double fraction = total > 0.0 ? std::clamp(turn_.turned / total, 0.0, 1.0) : 1.0;
    const double speed = turn_.from + (turn_.to - turn_.from) * fraction;
    const double delta = std::fabs(speed) * std::max(0.0f, dt);
    if (turn_.turned + delta >= total) {
        // The last step lands on the target exactly: a long frame never carries the wheel past.
        SetAngle(turn_.target);
        turn_.active = false;
        // The callback is moved out and the turn closed before the call, because the callback may
        // itself start a turn through RotateAdd, which overwrites turn_.onEnd.
        std::function<void()> onEnd = std::move(turn_.onEnd);
        turn_.onEnd = nullptr;
        if (onEnd) onEnd();
        return;
    }
    SetAngle(angle_ + (turn_.angle < 0.0 ? -delta : delta));
    turn_.turned += delta;
}

void SpinWheel::ResetRotation() {
    turn_ = Turn{};
    state_ = State::Rest;
    lastHit_ = -1;
    SetAngle(0.0);
    needleFlick_ = 0.0f;
    StepNeedle(0.0f);
}

float SpinWheel::Angle() const { return static_cast<float>(angle_); }

void SpinWheel::SetAngle(double degrees) {
    angle_ = Wrap360(degrees);
    if (platform::Node* body = spinBody.Get()) {
        platform::Vector3 e = body->LocalEulerAngles();
        e.z = static_cast<float>(angle_);
        body->SetLocalEulerAngles(e);
    }
}

void SpinWheel::StepNeedle(float dt) {
    needleFlick_ *= std::exp(-kNeedleSettlePerSecond * dt);
    if (std::fabs(needleFlick_) < 0.05f) needleFlick_ = 0.0f;
    if (platform::Node* n = needle.Get()) {
        platform::Vector3 e = n->LocalEulerAngles();
        e.z = needleBaseZ_ + needleFlick_;
        n->SetLocalEulerAngles(e);
    }
}

void SpinWheel::Step(float dt) {
    // Taken before the turn is stepped, because the end of a stop sets Rest and its last step
    // would otherwise lose its tick.
    const bool ticking = state_ == State::FreeSpin || state_ == State::Stopping;
    if (turn_.active) {
        StepTurn(dt);
    } else if (state_ == State::Pause) {
        pauseLeft_ -= dt;
        if (pauseLeft_ <= 0.0f) {
            state_ = State::FreeSpin;
            lastHit_ = -1;
        }
    } else if (state_ == State::FreeSpin) {
        SetAngle(angle_ + static_cast<double>(ROTATION_ANGLE_PER_SEC) * std::max(0.0f, dt));
    }
    // The tick: once each time the needle comes into another sector, while free or stopping
    // (the stop's last step counts: it may bring the needle into the prize's sector).
    if (ticking) {
        const std::int32_t id = GetPieceIdCoveredNeedle();
        if (id >= 0 && id != lastHit_) {
            lastHit_ = id;
            platform::Audio::PlaySound(HIT_SOUND);
            needleFlick_ = kNeedleFlick;
        }
        if (state_ == State::Rest) lastHit_ = -1;
    }
    StepNeedle(dt);
}

void SpinWheel::OnUpdate() { Step(platform::Time::DeltaTime()); }
