// The prize wheel without its popup: the needle geometry, the turn integrator at a fixed frame
// rate and across a long stalled frame, the weighted draw from scripted engine draws, the rest
// inside the drawn sector for narrow and wide sectors, the stop accepted only while spinning
// freely, and the checked tuning of the two wheels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/mini_json.h"
#include "platform/engine/engine_random.h"
#include "platform/engine/node.h"
#include "platform/engine/test_engine.h"
#include "play/tuning.h"
#include "rewards/panel_star_reward.h"
#include "rewards/spin_wheel.h"
#include "rewards/star_wheel_tuning.h"
#include "shared/random_fakes.h"

namespace {

using Korvo::PuzzleRewardType;

StarWheelSector Sector(float angle, std::int32_t count, float rate = 1.0f,
                       PuzzleRewardType type = PuzzleRewardType::Coin) {
    StarWheelSector s;
    s.angle = angle;
    s.itemType = type;
    s.itemCount = count;
    s.pickUpRate = rate;
    return s;
}

// A wheel of the given sectors with its needle straight up, stepped by the test alone.
class WheelTest : public ::testing::Test {
protected:
    SpinWheel* Build(const std::vector<StarWheelSector>& sectors) {
        platform::Node* n = platform::Node::Create("Wheel");
        wheel = n->AddComponent<SpinWheel>();
        wheel->needle = platform::Node::Create("Needle", n);
        wheel->spinBody = platform::Node::Create("SpinBody", n);
        BuildStarWheelSectors(wheel->spinBody.Get(), sectors, 200.0f);
        wheel->Init();
        return wheel;
    }
    // Play, then frames of 1/60 s until the wheel spins freely.
    void SpinUp() {
        wheel->Play();
        for (int i = 0; i < 120 && wheel->GetState() != SpinWheel::State::FreeSpin; ++i) wheel->Step(kFrame);
        ASSERT_EQ(wheel->GetState(), SpinWheel::State::FreeSpin);
    }
    // The left edge's angle from the needle, in (-180, 180].
    float LeftOf(std::int32_t id) const {
        const SpinWheelPiece* p = wheel->GetWheelPiece(id);
        const platform::Vector3 up = p->leftRange->TransformDirection({0, 1, 0});
        return SignedAngle(wheel->needleDir, {up.x, up.y});
    }

    static constexpr float kFrame = 1.0f / 60.0f;
    platform::TestEngine engine;
    std::shared_ptr<korvo_test::ScriptedEngineGenerator> random = std::make_shared<korvo_test::ScriptedEngineGenerator>();
    platform::ScopedEngineRandom scopedRandom{random};
    SpinWheel* wheel = nullptr;
};

TEST_F(WheelTest, TheSectorsMeasureTheirWidthAndHoldTheNeedleBetweenTheirEdges) {
    Build({Sector(8, 1), Sector(180, 2), Sector(172, 3)});
    ASSERT_EQ(wheel->pieces.size(), 3u);
    EXPECT_NEAR(wheel->pieces[0]->AngleRange(), 8.0f, 1e-3f);
    EXPECT_NEAR(wheel->pieces[1]->AngleRange(), 180.0f, 1e-3f);
    EXPECT_NEAR(wheel->pieces[2]->AngleRange(), 172.0f, 1e-3f);
    EXPECT_EQ(wheel->pieces[2]->ID(), 2);
    EXPECT_EQ(wheel->pieces[1]->ItemID(), static_cast<std::int32_t>(PuzzleRewardType::Coin));
    // At rest the first sector's middle is under the needle.
    EXPECT_EQ(wheel->GetPieceIdCoveredNeedle(), 0);
}

TEST_F(WheelTest, TheFitToTheLeftEdgeIsThePositiveTurnThatBringsItUnderTheNeedle) {
    Build({Sector(90, 1), Sector(90, 2), Sector(90, 3), Sector(90, 4)});
    struct Case {
        float leftFromNeedle;
        float fit;
    };
    const Case cases[] = {{-30, 30}, {30, 330}, {0, 360}, {-179, 179}, {179.5f, 180.5f}, {90, 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE("left edge at " + std::to_string(c.leftFromNeedle));
        // Sector 1's left edge sits at 135 degrees at rest.
        wheel->SetAngle(c.leftFromNeedle - 135.0f);
        ASSERT_NEAR(LeftOf(1), c.leftFromNeedle, 1e-3f);
        EXPECT_NEAR(wheel->GetAngleJustFitToLeftOfPiece(*wheel->GetWheelPiece(1)), c.fit, 1e-3f);
        // The stop turns the fit, the draw inside the sector and two whole turns.
        EXPECT_NEAR(wheel->StopAngle(*wheel->GetWheelPiece(1), 20.0f), c.fit + 20.0f + 720.0f, 1e-3f);
    }
}

TEST_F(WheelTest, RotateAddEndsExactlyOnItsTargetOnceAndDeceleratesWithTheAngleTurned) {
    Build({Sector(180, 1), Sector(180, 2)});
    wheel->SetAngle(10.0);
    int ended = 0;
    wheel->RotateAdd(SpinWheel::ROTATION_ANGLE_PER_SEC, SpinWheel::STOP_FINAL_SPEED, 930.0f, [&] { ++ended; });
    double seconds = 0.0;
    while (wheel->IsTurning() && seconds < 30.0) {
        wheel->Step(kFrame);
        seconds += kFrame;
    }
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(wheel->Angle(), std::fmod(10.0f + 930.0f, 360.0f), 1e-3f);
    // Speed linear in the angle: 930 / 998 x ln 500, about 5.8 s.
    EXPECT_NEAR(seconds, 930.0 / 998.0 * std::log(500.0), 0.1);
    for (int i = 0; i < 10; ++i) wheel->Step(kFrame);
    EXPECT_EQ(ended, 1);

    // The back-swing: 70 degrees backwards speeding up from 100 to 300 deg/s, 70/200 x ln 3 s.
    wheel->SetAngle(0.0);
    wheel->RotateAdd(100.0f, 300.0f, -70.0f, [&] { ++ended; });
    seconds = 0.0;
    while (wheel->IsTurning() && seconds < 5.0) {
        wheel->Step(kFrame);
        seconds += kFrame;
    }
    EXPECT_EQ(ended, 2);
    EXPECT_NEAR(wheel->Angle(), 290.0f, 1e-3f);
    EXPECT_NEAR(seconds, 70.0 / 200.0 * std::log(3.0), 2.0 * kFrame);
}

TEST_F(WheelTest, ALongStalledFrameNeverCarriesTheTurnPastItsTarget) {
    Build({Sector(180, 1), Sector(180, 2)});
    wheel->SetAngle(0.0);
    int ended = 0;
    // 100 degrees at 1000 deg/s: one frame of 0.75 s would turn 750.
    wheel->RotateAdd(1000.0f, 2.0f, 100.0f, [&] { ++ended; });
    wheel->Step(0.75f);
    EXPECT_FALSE(wheel->IsTurning());
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(wheel->Angle(), 100.0f, 1e-3f);
}

// The weights 1, 1, 2: draws (a share of the total weight) in each band, and a draw of
// exactly 1 taking the last sector; all-zero weights always give the last sector.
TEST_F(WheelTest, TheStopDrawsItsSectorByWeightThroughTheEngineGenerator) {
    struct Case {
        std::vector<float> rates;
        float draw;
        std::int32_t expected;
    };
    const Case cases[] = {
        {{1, 1, 2}, 0.0f, 0},  {{1, 1, 2}, 0.24f, 0}, {{1, 1, 2}, 0.26f, 1}, {{1, 1, 2}, 0.49f, 1},
        {{1, 1, 2}, 0.51f, 2}, {{1, 1, 2}, 1.0f, 2},  {{0, 0, 0}, 0.0f, 2},  {{0, 0, 0}, 0.7f, 2},
        {{0, 3, 0}, 0.0f, 1},  {{0, 3, 0}, 0.99f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("draw " + std::to_string(c.draw) + " over " + std::to_string(c.rates[0]) + "," +
                     std::to_string(c.rates[1]) + "," + std::to_string(c.rates[2]));
        Build({Sector(120, 10, c.rates[0]), Sector(120, 20, c.rates[1]), Sector(120, 30, c.rates[2])});
        SpinUp();
        random->values = {c.draw, 0.5f};
        std::vector<std::int32_t> won;
        ASSERT_TRUE(wheel->SelectRandomly([&](std::int32_t, std::int32_t count) { won.push_back(count); }));
        for (int i = 0; i < 1200 && wheel->IsTurning(); ++i) wheel->Step(kFrame);
        ASSERT_EQ(won.size(), 1u);
        EXPECT_EQ(won[0], 10 * (c.expected + 1));
        EXPECT_EQ(wheel->GetPieceIdCoveredNeedle(), c.expected);
    }
}

// Every sector of wheels with the narrowest (8) and widest (180) sectors allowed: whatever the
// draw inside the sector and wherever the wheel is when stop is pressed, it comes to rest with
// the needle inside the drawn sector, at a fixed frame rate and with a 0.75 s stalled frame at
// the stop's start or near its end.
TEST_F(WheelTest, TheWheelRestsInsideTheDrawnSectorForEverySector) {
    const std::vector<std::vector<StarWheelSector>> wheels = {
        {Sector(8, 1), Sector(180, 2), Sector(172, 3)},
        {Sector(180, 1), Sector(8, 2), Sector(8, 3), Sector(164, 4)},
        {Sector(60, 1), Sector(45, 2), Sector(50, 3), Sector(40, 4), Sector(50, 5), Sector(35, 6), Sector(40, 7),
         Sector(40, 8)},
    };
    enum class Frames { Fixed, StallAtStart, StallNearEnd };
    for (std::size_t w = 0; w < wheels.size(); ++w) {
        for (std::size_t k = 0; k < wheels[w].size(); ++k) {
            for (float draw : {0.0f, 0.5f, 1.0f}) {
                for (Frames frames : {Frames::Fixed, Frames::StallAtStart, Frames::StallNearEnd}) {
                    SCOPED_TRACE("wheel " + std::to_string(w) + " sector " + std::to_string(k) + " draw " +
                                 std::to_string(draw) + " frames " + std::to_string(static_cast<int>(frames)));
                    Build(wheels[w]);
                    SpinUp();
                    // A little further each case, so the stop starts from many angles.
                    for (std::size_t i = 0; i < k * 3 + w; ++i) wheel->Step(kFrame);
                    random->values = {draw};
                    int won = 0;
                    ASSERT_TRUE(wheel->Select(static_cast<std::int32_t>(k), [&](std::int32_t, std::int32_t) { ++won; }));
                    if (frames == Frames::StallAtStart) wheel->Step(0.75f);
                    double seconds = 0.0;
                    while (wheel->IsTurning() && seconds < 20.0) {
                        const bool late = frames == Frames::StallNearEnd && seconds > 5.0 && seconds < 5.0 + kFrame;
                        wheel->Step(late ? 0.75f : kFrame);
                        seconds += kFrame;
                    }
                    EXPECT_EQ(won, 1);
                    EXPECT_EQ(wheel->GetState(), SpinWheel::State::Rest);
                    EXPECT_EQ(wheel->GetPieceIdCoveredNeedle(), static_cast<std::int32_t>(k));
                    // Inside both edges, never on the boundary.
                    const float left = LeftOf(static_cast<std::int32_t>(k));
                    const float width = wheel->GetWheelPiece(static_cast<std::int32_t>(k))->AngleRange();
                    EXPECT_GT(left, 0.5f);
                    EXPECT_LT(left, width - 0.5f);
                }
            }
        }
    }
}

TEST_F(WheelTest, StopActsOnlyWhileTheWheelSpinsFreely) {
    Build({Sector(180, 1), Sector(180, 2)});
    auto onSelect = [](std::int32_t, std::int32_t) {};
    EXPECT_FALSE(wheel->SelectRandomly(onSelect)) << "at rest";
    wheel->Play();
    EXPECT_FALSE(wheel->SelectRandomly(onSelect)) << "in the back-swing";
    wheel->Step(0.75f);  // a stalled frame ends the back-swing; the pause follows
    EXPECT_EQ(wheel->GetState(), SpinWheel::State::Pause);
    EXPECT_FALSE(wheel->SelectRandomly(onSelect)) << "in the pause";
    EXPECT_EQ(random->valueCalls, 0) << "nothing is drawn";
    wheel->Step(0.25f);
    ASSERT_EQ(wheel->GetState(), SpinWheel::State::FreeSpin);
    ASSERT_TRUE(wheel->SelectRandomly(onSelect));
    EXPECT_FALSE(wheel->SelectRandomly(onSelect)) << "while stopping";
    for (int i = 0; i < 1200 && wheel->IsTurning(); ++i) wheel->Step(kFrame);
    EXPECT_EQ(wheel->GetState(), SpinWheel::State::Rest);
}

// --- the tuning ---------------------------------------------------------------------------------

std::string ParseError(const std::string& json) {
    const TuningReader reader("tuning.json");
    try {
        StarWheelTuning::Parse(Korvo::MiniJSON::Json::Deserialize(json), reader);
    } catch (const TuningException& e) {
        return e.what();
    }
    return "";
}

TEST(StarWheelTuningTest, TheShippedWheelsAreValid) {
    const StarWheelTuning t = StarWheelTuning::Read(Tuning::Current());
    EXPECT_GE(t.free.size(), 2u);
    EXPECT_GE(t.video.size(), 2u);
}

TEST(StarWheelTuningTest, AFaultyWheelIsRefusedNamingThePlace) {
    const std::string good = R"({"angle": 180, "itemType": "Hint", "itemCount": 1, "pickUpRate": 1})";
    const std::string wheel = "[" + good + "," + good + "]";
    struct Case {
        std::string json;
        std::string message;
    };
    const Case cases[] = {
        {R"({"free": )" + wheel + "}", "tuning.json: starWheel.video: is missing"},
        {R"({"free": [{"angle": 7.5, "itemCount": 1, "pickUpRate": 1}, )" + good + "], \"video\": " + wheel + "}",
         "tuning.json: starWheel.free[0].angle: must be 8 to 180 degrees"},
        {R"({"free": )" + wheel + R"(, "video": [)" + good + R"(, {"angle": 181, "itemCount": 1, "pickUpRate": 1}]})",
         "tuning.json: starWheel.video[1].angle: must be 8 to 180 degrees"},
        {R"({"free": )" + wheel + R"(, "video": [)" + good + R"(, {"angle": 170, "itemCount": 1, "pickUpRate": 1}]})",
         "tuning.json: starWheel.video: the sector angles must add up to 360 degrees, not 350"},
        {R"({"free": [)" + good + R"(, {"angle": 180, "itemType": "Player", "itemCount": 1, "pickUpRate": 1}], "video": )" + wheel + "}",
         "tuning.json: starWheel.free[1].itemType: must be Hint or Coin"},
        {R"({"free": [)" + good + R"(, {"angle": 180, "itemCount": 0, "pickUpRate": 1}], "video": )" + wheel + "}",
         "tuning.json: starWheel.free[1].itemCount: must be above 0"},
        {R"({"free": [)" + good + R"(, {"angle": 180, "itemCount": 2, "pickUpRate": -1}], "video": )" + wheel + "}",
         "tuning.json: starWheel.free[1].pickUpRate: must be 0 or above"},
        {R"({"free": [], "video": )" + wheel + "}", "tuning.json: starWheel.free: must have sectors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ParseError(c.json), c.message);
    }
    EXPECT_EQ(ParseError(R"({"free": )" + wheel + R"(, "video": )" + wheel + "}"), "");
}

}  // namespace
