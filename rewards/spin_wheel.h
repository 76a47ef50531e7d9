#pragma once
// A prize wheel: a disc of sectors (SpinWheelPiece) turning under a fixed needle.
//
//   wheel->Init();                           // the needle's direction, the sectors below spinBody
//   wheel->Play();                           // back-swing, short pause, then spins freely
//   wheel->SelectRandomly([](int itemID, int count) { ... });   // the player presses stop
//
// The spin: a back-swing of 70 degrees speeding up from 100 to 300 deg/s, 0.2 s still, then a
// free spin at 1000 deg/s. Stop draws a sector by its weight through the engine's generator
// (RandomUtil::Choose) and decelerates from 1000 towards 2 deg/s, the speed falling linearly with
// the angle turned, over two extra turns and onto a rest angle inside the drawn sector. The prize
// is always the drawn sector's. Each time the needle passes into another sector it ticks
// ("SFX_SpinClick") and flicks.
//
// Angles are degrees, positive counter-clockwise about spinBody's own z axis. A sector lies
// between its right edge and its left edge, the left edge being the counter-clockwise one; the
// needle is in a sector when the signed angle from the needle to the left edge is >= 0 and the
// one to the right edge is < 0.
//
// The wheel steps itself once per frame (OnUpdate with the frame's scaled time); Step(dt) is
// the same step for callers that drive it. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math_types.h"
#include "platform/engine/object.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Label;
class Sprite;
}  // namespace platform::ui

// One sector. Its edges are the up directions of two marker nodes.
class SpinWheelPiece : public platform::Component {
public:
    std::int32_t itemCount = 0;
    float pickUpRate = 0.0f;
    platform::Handle<platform::ui::Sprite> icon;
    platform::Handle<platform::ui::Label> lblCount;
    platform::Handle<platform::Node> leftRange, rightRange;

    // Takes its index among the wheel's sectors and measures the angle between its edges.
    virtual void Init(std::int32_t id);

    float PickUpRate() const { return pickUpRate; }
    std::int32_t ItemCount() const { return itemCount; }
    std::int32_t ID() const { return id_; }
    void SetID(std::int32_t id) { id_ = id; }
    std::int32_t ItemID() const { return itemID_; }
    void SetItemID(std::int32_t id) { itemID_ = id; }
    // Degrees between the edges (0 to 180).
    float AngleRange() const { return angleRange_; }
    void SetAngleRange(float degrees) { angleRange_ = degrees; }

private:
    std::int32_t id_ = -1;
    std::int32_t itemID_ = 0;
    float angleRange_ = 0.0f;
};

// A sector of the star wheel: a hint or coin prize.
class StarRewardWheelPiece : public SpinWheelPiece {
public:
    Korvo::PuzzleRewardType itemType = Korvo::PuzzleRewardType::Coin;

    // The base Init, then the item id is the prize type.
    void Init(std::int32_t id) override;
    // The atlas and sprite of the prize's icon; empty for a type other than Hint and Coin.
    static std::string GetIconAtlas(Korvo::PuzzleRewardType type);
    static std::string GetIconSpriteName(Korvo::PuzzleRewardType type);
    void SetIcon(const std::string& atlas, const std::string& spriteName);
    // The count label shows itemCount in decimal.
    void UpdateItemCount();
};

class SpinWheel : public platform::Component {
public:
    static constexpr const char* HIT_SOUND = "SFX_SpinClick";
    static constexpr float ROTATION_ANGLE_PER_SEC = 1000.0f;
    static constexpr float STOP_FINAL_SPEED = 2.0f;
    static constexpr float BACK_SWING_ANGLE = -70.0f;
    static constexpr float BACK_SWING_SPEED_FROM = 100.0f;
    static constexpr float BACK_SWING_SPEED_TO = 300.0f;
    static constexpr float PAUSE_SECONDS = 0.2f;
    // The rest angle keeps this far inside both edges of the drawn sector (half a sector that
    // is narrower than twice this), so the needle never rests on a boundary.
    static constexpr float STOP_INSET = 8.0f;
    static constexpr float STOP_EXTRA_TURN = 720.0f;

    enum class State { Rest, BackSwing, Pause, FreeSpin, Stopping };

    platform::Handle<platform::Node> needle;
    platform::Handle<platform::Node> spinBody;
    std::vector<platform::Handle<SpinWheelPiece>> pieces;
    // The needle's up direction at Init.
    platform::Vector2 needleDir{0.0f, 1.0f};

    // InitNeedle, then every sector below spinBody (inactive ones too) in hierarchy order, each
    // given its index as its ID.
    void Init();
    void InitNeedle();
    // Starts a spin from rest (or over any spin or stop that is running).
    void Play();
    // Draws a sector by weight and stops on it; onSelect(itemID, itemCount) when the wheel is
    // at rest. Only while spinning freely: false (and nothing done) in any other state.
    bool SelectRandomly(std::function<void(std::int32_t, std::int32_t)> onSelect);
    // Stops on the sector with that ID; false when spinning freely is not the state or there is
    // no such sector.
    bool Select(std::int32_t pieceID, std::function<void(std::int32_t, std::int32_t)> onSelect);
    SpinWheelPiece* GetWheelPiece(std::int32_t pieceID) const;

    // The positive turn, in (0, 360], that brings the sector's left edge under the needle.
    float GetAngleJustFitToLeftOfPiece(const SpinWheelPiece& piece) const;
    bool IsNeedleInPiece(const SpinWheelPiece& piece) const;
    // The ID of the first sector holding the needle, -1 for none.
    std::int32_t GetPieceIdCoveredNeedle() const;
    // The whole turn of a stop that rests with the needle r degrees inside the sector from its
    // left edge: the fit to the left edge + r + two extra turns.
    float StopAngle(const SpinWheelPiece& piece, float r) const;
    // The range of r for a sector: [inset, AngleRange - inset].
    static void RestRange(float angleRange, float& lo, float& hi);

    // Turns spinBody by angleToAdd, the speed going from speedFrom to speedTo linearly in the
    // angle turned; ends exactly at the start angle + angleToAdd, never past it, and then calls
    // onEnd once. Replaces a turn in progress.
    void RotateAdd(float speedFrom, float speedTo, float angleToAdd, std::function<void()> onEnd);
    bool IsTurning() const { return turn_.active; }

    // spinBody back to the identity rotation; the wheel at rest.
    void ResetRotation();
    // spinBody's rotation about z, in [0, 360).
    float Angle() const;
    // Turns spinBody to that angle at once (nothing else changes).
    void SetAngle(double degrees);
    // Whether a stop may start now: only while spinning freely.
    bool CanStop() const { return state_ == State::FreeSpin; }
    State GetState() const { return state_; }

    // One frame of dt seconds.
    void Step(float dt);
    void OnUpdate() override;

private:
    struct Turn {
        bool active = false;
        double from = 0, to = 0, angle = 0, target = 0, turned = 0;
        std::function<void()> onEnd;
    };

    void StepTurn(float dt);
    void StepNeedle(float dt);
    void OnBackSwingEnd();

    State state_ = State::Rest;
    Turn turn_;
    double angle_ = 0.0;
    float pauseLeft_ = 0.0f;
    std::int32_t lastHit_ = -1;
    float needleFlick_ = 0.0f;
    float needleBaseZ_ = 0.0f;
};

// The signed angle from direction a to direction b, in (-180, 180].
float SignedAngle(const platform::Vector2& a, const platform::Vector2& b);
