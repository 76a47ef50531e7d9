// The hint mode, the hint button and the automatic hint, played through the input layer, and
// the touch router's guards.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>

#include "platform/engine/clip_animation.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/sdl/offscreen_renderer.h"
#include "touch_fixture.h"

namespace play_test {
namespace {

using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::PopupType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

class HintTest : public TouchPlayTest {
protected:
    HintTest() {
        arrow = platform::Node::Create("HintArrow");
        // The arrow as scene data might carry it: a pick area larger than a cell, on top.
        auto* c = arrow->AddComponent<platform::BoxCollider2D>();
        c->size = {1.2f, 1.2f};
        c->order = 10;
        controller->HintArrow = arrow;
        button = platform::Node::Create("HintButton")->AddComponent<HintButton>();
        controller->hintButton = button;
        button->Init([this] { controller->OnUseHint(); }, [this] { controller->OnPauseHint(); });
    }
    platform::Node* Ghost(std::int32_t length) const { return State().hintBlock->Get(length); }
    bool Parked(platform::Node* n) const {
        return platform::Vector3::Distance(n->Position(), HintBlock::kParkPosition) < 1e-4f;
    }
    // Starts the hint mode and runs the solving frames.
    void StartHint() {
        controller->UseHint();
        engine_.Steps(3);
        ASSERT_TRUE(State().HintMode);
    }
    // The ghost and arrow show move k of the solution from `from` to `to`.
    void ExpectShows(const Board& from, const Board& to) {
        const auto [i, cells] = MoveOf(from, to);
        ASSERT_EQ(controller->HintedBlockIndex(), static_cast<std::int32_t>(i));
        const Block& nb = to.Blocks()[i];
        const bool free = State().GameBoard.IsCleared(State().GameBoard.Blocks()[0].Column());
        const platform::Vector3 want = free ? State().GetExitPosition() : State().GetBlockPosition(nb);
        EXPECT_LT(platform::Vector3::Distance(Ghost(nb.Length())->Position(), want), 1e-5f);
        EXPECT_EQ(arrow->Parent(), Obj(i));
        EXPECT_TRUE(Movement(i)->isthiscurrHintObj);
    }
    platform::Node* arrow = nullptr;
    HintButton* button = nullptr;
};

// The hint walks the player through the solution: ghost and arrow on the next move, only the
// hinted block moves, dropped anywhere it lands on the ghost's cell, and each move shows the
// next, up to the player block's run out of the exit. A hint spoils the perfect.
TEST_F(HintTest, HintModeShowsEachNextMoveAndTheBlockLandsOnTheGhost) {
    for (double frame : {1.0 / 60.0, 0.7}) {
        SCOPED_TRACE(frame);
        Play(ModeType::advanced, 4);
        const auto solution = Puzzle::FindSolutionBFS(Board(std::vector<Block>(State().GameBoard.Blocks())));
        StartHint();
        EXPECT_EQ(manager->opened.back(), PopupType::solve);
        EXPECT_EQ(manager->closed.back(), PopupType::solve);
        EXPECT_EQ(button->CurrentState(), HintButton::State::Using);
        for (std::int32_t k = 1; k <= solution->MoveCount(); ++k) {
            SCOPED_TRACE("move " + std::to_string(k));
            ExpectShows(solution->Moves()[k - 1], solution->Moves()[k]);
            const auto [i, cells] = MoveOf(solution->Moves()[k - 1], solution->Moves()[k]);
            // Another block ignores the finger.
            for (std::size_t j = 0; j < State().gameObjs.size(); ++j) {
                if (j == i || !Movement(j) || !Movement(j)->Enabled()) continue;
                const Board before(std::vector<Block>(State().GameBoard.Blocks()));
                FingerDrag(j, 1.0f, frame);
                FingerDrag(j, -1.0f, frame);
                ASSERT_TRUE(State().GameBoard.Equals(before)) << "block " << j << " moved in the hint mode";
                break;
            }
            // Dropped half-way (for a one-cell move: barely moved), it lands on the ghost's cell;
            // the touch starts under the arrow, which hangs on the block.
            const platform::Vector3 under = arrow->Position();
            FingerDrag(i, static_cast<float>(cells) * 0.3f, frame, &under);
            EXPECT_EQ(controller->TotalMove(), k);
            if (k < solution->MoveCount()) {
                ASSERT_TRUE(State().GameBoard.Equals(solution->Moves()[k]));
            }
        }
        EXPECT_TRUE(controller->levelClear);
        EXPECT_EQ(controller->clearResult, Korvo::GameClearResult::wonderful);
    }
}

// Arrow turns: right (0,0,0), left (0,0,180), up (0,0,90), down (0,180,270).
TEST_F(HintTest, TheArrowPointsTheWayTheBlockMoves) {
    Play(ModeType::beginner, 10);
    using O = BlockOrientation::Orientation;
    struct Case { Block from, to; platform::Vector3 euler; };
    const Case cases[] = {
        {Block(O::Horizontal, Korvo::BlockType::obstacle, 1, 1, 2), Block(O::Horizontal, Korvo::BlockType::obstacle, 1, 3, 2), {0, 0, 0}},
        {Block(O::Horizontal, Korvo::BlockType::obstacle, 1, 3, 2), Block(O::Horizontal, Korvo::BlockType::obstacle, 1, 1, 2), {0, 0, 180}},
        {Block(O::Vertical, Korvo::BlockType::obstacle, 3, 1, 2), Block(O::Vertical, Korvo::BlockType::obstacle, 1, 1, 2), {0, 0, 90}},
        {Block(O::Vertical, Korvo::BlockType::obstacle, 1, 1, 2), Block(O::Vertical, Korvo::BlockType::obstacle, 3, 1, 2), {0, 180, 270}},
    };
    platform::Node* reference = platform::Node::Create("Reference");
    for (const Case& c : cases) {
        controller->SetHintObjArrows(1, c.to, c.from);
        EXPECT_EQ(arrow->Parent(), Obj(1));
        // The turn is given in the world before the arrow is hung on the block, which keeps it.
        reference->SetLocalEulerAngles(c.euler);
        for (const platform::Vector3 axis : {platform::Vector3{1, 0, 0}, platform::Vector3{0, 1, 0}}) {
            const platform::Vector3 got = arrow->TransformDirection(axis);
            const platform::Vector3 want = reference->TransformDirection(axis);
            EXPECT_LT(platform::Vector3::Distance(got, want), 1e-4f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        }
    }
}

// A board solved in 0 moves (cleared) or one without a solution: the hint ends quietly, the
// solving popup closes, every block stays free and the button returns to Normal.
TEST_F(HintTest, NoMoveToShowEndsTheHintQuietly) {
    using O = BlockOrientation::Orientation;
    Play(ModeType::beginner, 10);
    // No way out: fixed obstacles across the exit row.
    State().GameBoard = Board(std::vector<Block>{
        Block(O::Horizontal, Korvo::BlockType::player, 2, 0, 2),
        Block(O::Vertical, Korvo::BlockType::obstacleFixed, 0, 4, 3),
        Block(O::Vertical, Korvo::BlockType::obstacleFixed, 3, 4, 3)});
    ASSERT_FALSE(Puzzle::FindSolutionBFS(State().GameBoard));
    manager->closed.clear();
    controller->UseHint();
    engine_.Steps(3);
    EXPECT_FALSE(State().HintMode);
    EXPECT_FALSE(controller->Solving());
    EXPECT_EQ(manager->closed, std::vector<PopupType>{PopupType::solve});
    EXPECT_EQ(button->CurrentState(), HintButton::State::Normal);
    EXPECT_EQ(controller->HintedBlockIndex(), -1);
    // A cleared board: 0 moves.
    State().GameBoard = Board(std::vector<Block>{Block(O::Horizontal, Korvo::BlockType::player, 2, 5, 2)});
    manager->closed.clear();
    controller->UseHint();
    engine_.Steps(3);
    EXPECT_FALSE(State().HintMode);
    EXPECT_EQ(manager->closed, std::vector<PopupType>{PopupType::solve});
    EXPECT_EQ(button->CurrentState(), HintButton::State::Normal);
}

// The pause popup hides the hint mode's ghost and arrow; closing it shows them again, and the
// hinted block still lands on the right cell.
TEST_F(HintTest, APausePopupHidesTheGhostAndClosingItShowsItAgain) {
    Play(ModeType::advanced, 4);
    const auto solution = Puzzle::FindSolutionBFS(Board(std::vector<Block>(State().GameBoard.Blocks())));
    StartHint();
    const auto [i, cells] = MoveOf(solution->Moves()[0], solution->Moves()[1]);
    const std::int32_t length = State().GameBoard.Blocks()[i].Length();
    EventBus::Dispatch(GameEventType::OpenPanel, PopupType::pause);
    EXPECT_TRUE(Parked(Ghost(length)));
    EventBus::Dispatch(GameEventType::ClosePanel, PopupType::pause);
    EXPECT_FALSE(Parked(Ghost(length)));
    ExpectShows(solution->Moves()[0], solution->Moves()[1]);
    FingerDrag(i, static_cast<float>(cells) * 0.3f, 1.0 / 60.0);
    EXPECT_TRUE(State().GameBoard.Equals(solution->Moves()[1]));
}

// A character change while the hint mode shows the player block: the new player object is the
// hinted one, the arrow survives the old object and hangs on the new one, and the new object
// takes the finger and clears the stage.
TEST_F(HintTest, ACharacterChangeInTheHintModeHandsTheHintToTheNewPlayer) {
    Play(ModeType::advanced, 4);
    const auto solution = Puzzle::FindSolutionBFS(Board(std::vector<Block>(State().GameBoard.Blocks())));
    StartHint();
    std::int32_t k = 1;
    for (; k < solution->MoveCount(); ++k) {
        const auto [i, cells] = MoveOf(solution->Moves()[k - 1], solution->Moves()[k]);
        if (i == 0) break;
        FingerDrag(i, static_cast<float>(cells), 1.0 / 60.0);
    }
    ASSERT_EQ(controller->HintedBlockIndex(), 0);
    platform::Node* old = Obj(0);
    pool->UpdatePlayer();
    EventBus::Dispatch(GameEventType::ChangePlayer);
    engine_.Step();  // the old object is destroyed at the end of the frame
    ASSERT_NE(Obj(0), old);
    ASSERT_TRUE(controller->HintArrow.Alive()) << "the arrow went with the old player object";
    EXPECT_EQ(arrow->Parent(), Obj(0));
    EXPECT_TRUE(Movement(0)->isthiscurrHintObj);
    for (; k <= solution->MoveCount(); ++k) {
        const auto [i, cells] = MoveOf(solution->Moves()[k - 1], solution->Moves()[k]);
        FingerDrag(i, static_cast<float>(cells), 1.0 / 60.0);
    }
    EXPECT_TRUE(controller->levelClear);
}

// Outside the hint mode (an automatic hint shown on the player block) a character change keeps
// the arrow: it is taken off the old object before that object goes.
TEST_F(HintTest, ACharacterChangeKeepsAnAutomaticHintsArrow) {
    Play(ModeType::beginner, 10);
    const Block p = State().GameBoard.Blocks()[0];
    controller->SetHintObjArrows(0, Block(p.Orientation(), p.BlockType(), p.Row(), p.Column() + 1, p.Length()), p);
    ASSERT_EQ(arrow->Parent(), Obj(0));
    pool->UpdatePlayer();
    EventBus::Dispatch(GameEventType::ChangePlayer);
    engine_.Step();
    ASSERT_TRUE(controller->HintArrow.Alive()) << "the arrow went with the old player object";
    EXPECT_NE(arrow->Parent(), Obj(0));
}

// A flick force that is no number, and a frame of no length while the finger moves, throw
// nothing: the block settles on its nearest cell and the board stays a board.
TEST_F(HintTest, ANaNFlickForceThrowsNothing) {
    Play(ModeType::beginner, 10);
    const auto solution = Puzzle::FindSolutionBFS(Board(std::vector<Block>(State().GameBoard.Blocks())));
    const auto [i, cells] = MoveOf(solution->Moves()[0], solution->Moves()[1]);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    BlockMovement* m = Movement(i);
    m->On_TouchStart(Obj(i)->Position());
    m->On_DragStart();
    m->On_DragEnd({nan, nan});
    StepUntilSettled(i, 1.0 / 60.0);
    EXPECT_TRUE(State().GameBoard.Equals(solution->Moves()[0]));
    ExpectPlacement();
    // Through the router: a zero-length frame in the middle of a throw.
    const platform::Vector3 g = Grip(i);
    platform::Input::InjectPointerDown(Screen(g));
    engine_.Step();
    platform::Input::InjectPointerMove(Screen(g + Axis(i) * (static_cast<float>(cells) * 0.5f)));
    engine_.Step(0.0);
    const platform::Vector2 f = router->GetDragForce();
    EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.y));
    platform::Input::InjectPointerUp(Screen(g + Axis(i) * static_cast<float>(cells)));
    engine_.Step(0.0);
    StepUntilSettled(i, 1.0 / 60.0);
    const Block& b = State().GameBoard.Blocks()[i];
    EXPECT_TRUE(b.Column() >= 0 && b.Column() <= 5 && b.Row() >= 0 && b.Row() <= 5);
    ExpectPlacement();
}

// Release indexes: halves go to the even cell.
TEST_F(HintTest, HalfCellReleasesRoundToEven) {
    Play(ModeType::beginner, 10);
    BlockMovement* m = Movement(0);
    m->Left = -100;
    m->Right = 100;
    const float c = State().CellSize();
    const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {2.49f, 2}, {2.51f, 3}, {0.5f, 0}, {1.5f, 2}, {9.0f, 5}};
    for (auto [cells, want] : cases) EXPECT_EQ(m->GetTargetPow(0.0f, cells * c), want) << cells;
}

// The router: one touch at a time, the first registration kept, nothing while off, the mean
// of the last five speeds in world units per second (stalled frames too), and a touch cut off
// by routing going off is ended.
TEST_F(HintTest, TheRouterFollowsOneTouchAndAveragesTheLastFiveSpeeds) {
    auto* a = platform::Node::Create("A");
    auto* ca = a->AddComponent<platform::BoxCollider2D>();
    ca->size = {1, 1};
    auto* b = platform::Node::Create("B");
    b->SetPosition({2, 0, 0});
    b->AddComponent<platform::BoxCollider2D>()->size = {1, 1};
    arrow->SetActive(false);
    int startsA = 0, startsB = 0, ups = 0, second = 0;
    platform::Vector2 force{-1, -1};
    router->AddCallback_TouchStart(a, [&](const platform::Vector3&) { ++startsA; });
    router->AddCallback_TouchStart(a, [&](const platform::Vector3&) { ++second; });
    router->AddCallback_TouchDown(a, [](const platform::Vector3&) {});
    router->AddCallback_TouchUp(a, [&](const platform::Vector3&) { ++ups; });
    router->AddCallback_DragStart(a, [] {});
    router->AddCallback_DragEnd(a, [&](const platform::Vector2& f) { force = f; });
    router->AddCallback_TouchStart(b, [&](const platform::Vector3&) { ++startsB; });
    for (int frames : {3, 20}) {
        for (double dt : {1.0 / 60.0, 0.5}) {
            SCOPED_TRACE(std::to_string(frames) + " frames of " + std::to_string(dt));
            platform::Input::InjectPointerDown(Screen({0, 0, 0}));
            engine_.Step(dt);
            // Speeds 1, 2, 3, ... world units per second: frame k moves k x dt.
            float x = 0;
            for (int k = 1; k <= frames; ++k) {
                x += static_cast<float>(k * dt);
                platform::Input::InjectPointerMove(Screen({x, 0, 0}));
                engine_.Step(dt);
            }
            platform::Input::InjectPointerUp(Screen({x, 0, 0}));
            engine_.Step(dt);  // the lift frame samples 0
            // the last five samples: frames-3 .. frames and 0
            std::vector<float> samples;
            for (int k = 1; k <= frames; ++k) samples.push_back(static_cast<float>(k));
            samples.push_back(0);
            float sum = 0;
            const std::size_t n = std::min<std::size_t>(5, samples.size());
            for (std::size_t s = samples.size() - n; s < samples.size(); ++s) sum += samples[s];
            EXPECT_NEAR(force.x, sum / static_cast<float>(n), 0.02f);
            EXPECT_NEAR(force.y, 0, 0.02f);
        }
    }
    EXPECT_EQ(second, 0);
    EXPECT_EQ(ups, 4);
    // A second finger on B while A is held is not routed (one pointer: it is a move of A).
    startsA = startsB = 0;
    platform::Input::InjectPointerDown(Screen({0, 0, 0}));
    engine_.Step();
    platform::Input::InjectPointerDown(Screen({2, 0, 0}));
    engine_.Step();
    EXPECT_EQ(startsA, 1);
    EXPECT_EQ(startsB, 0);
    // Routing off mid-touch ends that touch; the next touch on B is taken.
    router->SetActive(false);
    EXPECT_EQ(ups, 5);
    EXPECT_EQ(router->TouchTarget(), nullptr);
    platform::Input::InjectPointerUp(Screen({2, 0, 0}));
    engine_.Step();
    router->SetActive(true);
    platform::Input::InjectPointerDown(Screen({2, 0, 0}));
    engine_.Step();
    EXPECT_EQ(startsB, 1);
    platform::Input::InjectPointerUp(Screen({2, 0, 0}));
    engine_.Step();
}

// The game's own arrow, made by the controller from the hint_arrow layout (the scene gives none).
class LayoutArrowTest : public TouchPlayTest {
protected:
    platform::Node* Arrow() const { return controller->HintArrow.Get(); }
    platform::SpriteRenderer* Picture() const {
        const auto sprites = Arrow()->GetComponentsInChildren<platform::SpriteRenderer>(true);
        return sprites.size() == 1 ? sprites[0] : nullptr;
    }
    // The world direction block i travels from board a to board b (a unit vector).
    static platform::Vector3 Direction(const Board& a, const Board& b, std::size_t i) {
        const Block& x = a.Blocks()[i];
        const Block& y = b.Blocks()[i];
        if (x.IsHorizontal()) return {y.Column() > x.Column() ? 1.0f : -1.0f, 0, 0};
        return {0, y.Row() < x.Row() ? 1.0f : -1.0f, 0};  // rows grow downwards
    }
    // A stage whose solution moves blocks in all four directions.
    std::int32_t StageWithEveryDirection() {
        for (std::int32_t stage = 1; stage <= 60; ++stage) {
            Play(ModeType::advanced, stage);
            const auto sln = Puzzle::FindSolutionBFS(Board(std::vector<Block>(State().GameBoard.Blocks())));
            if (!sln) continue;
            std::set<std::pair<int, int>> seen;
            for (std::int32_t k = 1; k <= sln->MoveCount(); ++k) {
                const auto [i, cells] = MoveOf(sln->Moves()[k - 1], sln->Moves()[k]);
                const platform::Vector3 d = Direction(sln->Moves()[k - 1], sln->Moves()[k], i);
                seen.insert({static_cast<int>(d.x), static_cast<int>(d.y)});
            }
            if (seen.size() == 4) return stage;
        }
        return 0;
    }
};

// The layout: one world sprite drawn above the blocks on a child that the looping clip nudges,
// nothing that takes a touch, parked off the board under the controller until a hint shows.
TEST_F(LayoutArrowTest, TheControllersArrowComesFromItsLayoutParkedAndUntouchable) {
    ASSERT_NE(Arrow(), nullptr);
    EXPECT_EQ(Arrow()->Parent(), controller->node());
    EXPECT_LT(platform::Vector3::Distance(Arrow()->Position(), HintBlock::kParkPosition), 1e-4f);
    EXPECT_TRUE(Arrow()->GetComponentsInChildren<platform::BoxCollider2D>(true).empty());
    platform::SpriteRenderer* picture = Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->node(), Arrow()) << "the nudge would fight the controller over the arrow's own position";
    EXPECT_EQ(picture->Sprite().atlas, "blocks");
    EXPECT_EQ(picture->Sprite().name, "hint_arrow");
    auto* anim = Arrow()->GetComponent<platform::ClipAnimation>();
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->DefaultClip(), nullptr);
    EXPECT_EQ(anim->DefaultClip()->GetWrapMode(), platform::WrapMode::Loop);
    // Above every sprite of every block, glows included.
    Play(ModeType::advanced, 4);
    for (auto& handle : State().gameObjs)
        for (auto* r : handle.Get()->GetComponentsInChildren<platform::SpriteRenderer>(true))
            EXPECT_GT(picture->SortingOrder(), r->SortingOrder()) << handle.Get()->Name();
    // Made once: a second Init keeps the arrow it has.
    platform::Node* first = Arrow();
    controller->Init();
    EXPECT_EQ(Arrow(), first);
}

// The hint mode with the layout's arrow, through a whole solution that moves blocks right,
// left, up and down: the arrow hangs on the hinted block at its body's centre and points the way
// the block moves, its picture nudges back and forth along that way only (also over a stalled
// frame), it lies on the block, and a finger put down on the picture moves the block.
TEST_F(LayoutArrowTest, TheArrowShowsOnTheHintedBlockPointingItsWayAndLetsTouchesThrough) {
    const std::int32_t stage = StageWithEveryDirection();
    ASSERT_NE(stage, 0) << "no advanced stage moves blocks all four ways";
    Play(ModeType::advanced, stage);
    const auto solution = Puzzle::FindSolutionBFS(Board(std::vector<Block>(State().GameBoard.Blocks())));
    controller->UseHint();
    engine_.Steps(3);
    ASSERT_TRUE(State().HintMode);
    std::set<std::pair<int, int>> shown;
    for (std::int32_t k = 1; k <= solution->MoveCount(); ++k) {
        SCOPED_TRACE("move " + std::to_string(k));
        const Board& from = solution->Moves()[k - 1];
        const auto [i, cells] = MoveOf(from, solution->Moves()[k]);
        const platform::Vector3 dir = Direction(from, solution->Moves()[k], i);
        ASSERT_EQ(Arrow()->Parent(), Obj(i));
        EXPECT_LT(platform::Vector3::Distance(Arrow()->Position(), Movement(i)->GetBodyCenterPos()), 1e-4f);
        EXPECT_LT(platform::Vector3::Distance(Arrow()->TransformDirection({1, 0, 0}), dir), 1e-4f)
            << "points " << dir.x << "," << dir.y;
        shown.insert({static_cast<int>(dir.x), static_cast<int>(dir.y)});
        // A loop of the nudge at 1/60 s, then one stalled frame.
        float lo = 1e9f, hi = -1e9f;
        for (int f = 0; f <= 50; ++f) {
            engine_.Step(f == 50 ? 2.5 : 1.0 / 60.0);
            const platform::Vector3 offset = Picture()->node()->Position() - Arrow()->Position();
            const float along = offset.x * dir.x + offset.y * dir.y + offset.z * dir.z;
            EXPECT_LT((offset - dir * along).Magnitude(), 1e-4f) << "frame " << f;
            EXPECT_TRUE(along > -0.07f && along < 0.11f) << along;
            lo = std::min(lo, along);
            hi = std::max(hi, along);
        }
        EXPECT_GT(hi - lo, 0.12f) << "the arrow does not nudge";
        const platform::WorldBounds body =
            Movement(i)->bodyRenderer->GetComponent<platform::SpriteRenderer>()->Bounds();
        const platform::Vector3 at = Picture()->node()->Position();
        EXPECT_TRUE(at.x > body.Min().x && at.x < body.Max().x && at.y > body.Min().y && at.y < body.Max().y);
        FingerDrag(i, static_cast<float>(cells) * 0.3f, 1.0 / 60.0, &at);
        EXPECT_EQ(controller->TotalMove(), k);
        if (k < solution->MoveCount()) {
            ASSERT_TRUE(State().GameBoard.Equals(solution->Moves()[k]));
        }
    }
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_TRUE(controller->levelClear);
    EXPECT_NE(Arrow(), nullptr) << "the arrow went with a block";
}

// Drawn off-screen at 720 x 1280, the arrow's bright yellow shows over the hinted block, which
// it does not where the arrow is parked. With KORVO_RENDER_OUT set the picture is written there.
TEST_F(LayoutArrowTest, TheArrowDrawsOverTheHintedBlock) {
    platform::Node* cam = platform::Node::Create("WorldCamera");
    cam->SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<platform::Camera>();
    camera->SetOrthographicSize(5.0f);  // 128 pixels a world unit, world (0, 0) at (360, 640)
    camera->SetMain(true);
    platform::sdl::OffscreenRenderer out(720, 1280, platform::sdl::ArtCatalog(std::filesystem::path(KORVO_SOURCE_DIR) / "assets"));
    auto pixelAt = [&](const platform::Vector3& w) {
        return out.LastImage().Pixel(static_cast<int>(360.0f + w.x * 128.0f), static_cast<int>(640.0f + w.y * 128.0f));
    };
    auto yellow = [](platform::sdl::Rgba p) { return p.r > 230 && p.g > 190 && p.b < 120; };
    Play(ModeType::advanced, 4);
    controller->UseHint();
    engine_.Steps(3);
    ASSERT_TRUE(State().HintMode);
    const auto i = static_cast<std::size_t>(controller->HintedBlockIndex());
    const platform::Vector3 centre = Movement(i)->GetBodyCenterPos();
    controller->OnPauseHint();
    engine_.Step();
    out.Render();
    EXPECT_FALSE(yellow(pixelAt(centre))) << "the block itself is arrow-yellow: the test shows nothing";
    controller->OnUseHint();
    engine_.Steps(3);
    out.Render();
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
    const platform::sdl::Rgba p = pixelAt(Picture()->node()->Position());
    EXPECT_TRUE(yellow(p)) << int(p.r) << "," << int(p.g) << "," << int(p.b);
    if (const char* dir = std::getenv("KORVO_RENDER_OUT"); dir && *dir) out.SavePng(std::filesystem::path(dir) / "hint_arrow.png");
}

// The hint button: OK spends one hint and counts one use, a video spends none, pausing and
// resuming spends nothing, and the attention tween is not restarted while it runs.
TEST_F(HintTest, TheHintButtonSpendsOneHintOnlyOnConfirm) {
    struct Panel : StageHintPanel {
        std::function<void()> ok, reward;
        void Set(std::function<void()> o, std::function<void()> r) override { ok = o; reward = r; }
    };
    auto panel = std::make_shared<Panel>();
    Korvo::ScopedSeam<StageHintPanel> guard(panel);
    Play(ModeType::beginner, 10);
    UserStorage::SetHint(3);
    const auto uses = UserStorage::HintUseTimes();
    button->OnClick_Normal();
    panel->ok();
    engine_.Steps(3);
    EXPECT_EQ(UserStorage::Hint(), 2);
    EXPECT_EQ(UserStorage::HintUseTimes(), uses + 1);
    EXPECT_TRUE(State().HintMode);
    for (int r = 0; r < 3; ++r) {
        button->OnClick_Using();
        EXPECT_FALSE(State().HintMode);
        EXPECT_EQ(button->CurrentState(), HintButton::State::Pause);
        button->OnClick_Pause();
        engine_.Steps(3);
        EXPECT_TRUE(State().HintMode);
    }
    controller->SetNewLevel();
    button->OnClick_Normal();
    panel->reward();
    engine_.Steps(3);
    EXPECT_EQ(UserStorage::Hint(), 2);
    EXPECT_EQ(UserStorage::HintUseTimes(), uses + 1);
    EXPECT_TRUE(State().HintMode);
}

// The automatic hint's timing: hints per puzzle and the total wait after a release.
TEST(AutomaticHintTable, HintsAndWaitsByStage) {
    struct Row { ModeType mode; int stage; int hints; float wait; };
    const Row rows[] = {{ModeType::beginner, 1, 3, 1}, {ModeType::beginner, 12, 3, 1}, {ModeType::beginner, 13, 5, 1},
                        {ModeType::beginner, 25, 5, 1}, {ModeType::beginner, 26, 4, 2}, {ModeType::beginner, 50, 4, 2},
                        {ModeType::beginner, 51, 3, 3}, {ModeType::advanced, 10, 3, 3}, {ModeType::paris, 3, 3, 3},
                        {ModeType::hard_004, 2, 3, 3}};
    for (const Row& r : rows) {
        EXPECT_EQ(HintChecker::HintRemainCountFor(r.mode, r.stage), r.hints) << r.stage;
        EXPECT_EQ(HintChecker::HintTimeFor(r.mode, r.stage), r.wait) << r.stage;
    }
    for (int s : {1, 2, 3}) EXPECT_TRUE(HintChecker::IsTutorialStage(ModeType::beginner, s));
    EXPECT_FALSE(HintChecker::IsTutorialStage(ModeType::beginner, 4));
    EXPECT_FALSE(HintChecker::IsTutorialStage(ModeType::advanced, 1));
}

// Beginner 10 without a touch: the first move shows 3 s after the set-up; a release hides it
// and 3 s later it shows again; after the third hint the next wait shows the button guide.
// Beginner 30 waits 4 s, an advanced stage 5 s. With 1/60 s frames and with stalls.
TEST_F(HintTest, TheAutomaticHintShowsAfterItsWaitAndHidesOnARelease) {
    UserStorage::SetAutomaticHint(true);
    struct Case { ModeType mode; int stage; double wait; int hints; };
    for (const Case& c : {Case{ModeType::beginner, 10, 3.0, 3}, Case{ModeType::beginner, 30, 4.0, 4},
                          Case{ModeType::advanced, 7, 5.0, 3}}) {
        // With stalled frames the sliced search takes one or two positions a frame, so the hint
        // may come later than the wait; it never comes earlier.
        for (double frame : {1.0 / 60.0, 0.25}) {
            if (frame > 0.1 && c.mode != ModeType::beginner) continue;
            SCOPED_TRACE(Korvo::EnumToString(c.mode) + " " + std::to_string(c.stage) + " frame " + std::to_string(frame));
            HintEvents events;
            Play(c.mode, c.stage);
            for (int round = 0; round <= c.hints; ++round) {
                double t = 0;
                while (t < c.wait - 0.3) {
                    engine_.Step(frame);
                    t += frame;
                }
                EXPECT_EQ(events.shown, round) << "shown early in round " << round;
                for (int f = 0; f < 2000 && events.shown == round && events.guide == 0; ++f) engine_.Step(frame);
                if (round < c.hints) {
                    EXPECT_EQ(events.shown, round + 1);
                    EXPECT_GE(controller->HintedBlockIndex(), 0);
                    EXPECT_FALSE(State().HintMode);
                } else {
                    EXPECT_EQ(events.shown, c.hints);
                    EXPECT_EQ(events.guide, 1);
                }
                // A release anywhere hides it and starts over.
                const int hiddenBefore = events.hidden;
                platform::Input::InjectPointerDown({5, 5});
                platform::Input::InjectPointerUp({5, 5});
                engine_.Step(frame);
                EXPECT_GT(events.hidden, hiddenBefore);
            }
        }
    }
}

// No automatic hint on the first three beginner stages, nor with the setting off; the pause
// popup hides a shown hint and closing it starts the wait again.
TEST_F(HintTest, TheAutomaticHintIsOffWhereItShouldBe) {
    HintEvents events;
    UserStorage::SetAutomaticHint(true);
    Play(ModeType::beginner, 2);
    engine_.Steps(600);
    EXPECT_EQ(events.shown, 0);
    UserStorage::SetAutomaticHint(false);
    Play(ModeType::beginner, 10);
    engine_.Steps(600);
    EXPECT_EQ(events.shown, 0);
    UserStorage::SetAutomaticHint(true);
    Play(ModeType::beginner, 10);
    engine_.Steps(200);
    ASSERT_EQ(events.shown, 1);
    EventBus::Dispatch(GameEventType::OpenPanel, PopupType::pause);
    const std::int32_t len = State().GameBoard.Blocks().at(static_cast<std::size_t>(controller->HintedBlockIndex())).Length();
    EXPECT_TRUE(Parked(Ghost(len)));
    engine_.Steps(600);
    EXPECT_EQ(events.shown, 1);
    EventBus::Dispatch(GameEventType::ClosePanel, PopupType::pause);
    engine_.Steps(170);
    EXPECT_EQ(events.shown, 1);
    engine_.Steps(30);
    EXPECT_EQ(events.shown, 2);
    // The hint mode turns it off.
    controller->UseHint();
    engine_.Steps(600);
    EXPECT_EQ(events.shown, 2);
}

}  // namespace
}  // namespace play_test
