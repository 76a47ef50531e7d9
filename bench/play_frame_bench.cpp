// Cost of one play frame: a shipped stage of 13 blocks (advanced 60) set up by the play core as
// the game screen sets it up (korvo_app::StageShot: stage controller, block pool, templates,
// board frame, world camera), while one block is held and dragged back and forth and another
// springs to its cell after a flick (flicked again each time it has settled). The touch
// handlers are called as the touch router calls them. Measured headless (update only) and
// updated and drawn off-screen with SDL's software renderer at 720 x 1280. Targets: <= 1 ms
// update, <= 4 ms update and draw, in a Release build.
//
// Counters:
//   blocks          blocks on the board
//   spring_share    share of the measured frames in which the flicked block was springing
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>

#include "app/stage_shot.h"
#include "platform/engine/camera.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/ui_test_engine.h"
#include "play/block_movement.h"
#include "play/play_state.h"

namespace {

using platform::Vector3;

constexpr Korvo::ModeType kMode = Korvo::ModeType::advanced;
constexpr std::int32_t kStage = 60;

// Free travel of a block from its cell: towards the end of its axis with more room.
struct Room {
    float toward = 0;  // +1 or -1 along the block's axis in the world
    float length = 0;  // world units
};

Room RoomOf(BlockMovement* m) {
    m->SetRange();
    const Vector3 p = m->node()->Position();
    const float lo = m->thisBlock.IsHorizontal() ? p.x - m->Left : p.y - m->Down;
    const float hi = m->thisBlock.IsHorizontal() ? m->Right - p.x : m->Up - p.y;
    return hi >= lo ? Room{1.0f, hi} : Room{-1.0f, lo};
}

Vector3 AxisOf(const BlockMovement* m) { return m->thisBlock.IsHorizontal() ? Vector3{1, 0, 0} : Vector3{0, 1, 0}; }

class PlayFrame {
public:
    explicit PlayFrame(benchmark::State& state) {
        platform::Screen::SetSize(720, 1280);
        shot_ = std::make_unique<korvo_app::StageShot>(kMode, kStage);
        engine_.Steps(30);  // the blocks' appear flashes are over
        const auto& objs = PlayState::Shared().gameObjs;
        blocks = objs.size();
        // The dragged and the flicked block: the two obstacles with the most room.
        float best[2] = {0, 0};
        for (std::size_t i = 1; i < objs.size(); ++i) {
            auto* m = objs[i].Get() ? objs[i].Get()->GetComponent<BlockMovement>() : nullptr;
            if (!m || !m->Enabled()) continue;
            const float room = RoomOf(m).length;
            if (room > best[0]) {
                best[1] = best[0];
                flicked_ = dragged_;
                best[0] = room;
                dragged_ = m;
            } else if (room > best[1]) {
                best[1] = room;
                flicked_ = m;
            }
        }
        if (!dragged_ || !flicked_ || best[1] < 0.5f) {
            state.SkipWithError("the stage has no two blocks with room to move");
            return;
        }
        const Room room = RoomOf(dragged_);
        dragFrom_ = dragged_->node()->Position();
        dragWay_ = AxisOf(dragged_) * (room.toward * room.length * 0.8f);
        dragged_->On_TouchStart(dragFrom_);
        dragged_->On_DragStart();
    }

    bool Ready() const { return dragged_ && flicked_; }

    // One frame: the finger on the dragged block moves on (there and back in 40 frames), the
    // flicked block is thrown again once it has settled, then the engine runs the frame.
    void Step() {
        const float t = static_cast<float>(frame_++ % 40) / 20.0f;
        const float along = t <= 1.0f ? t : 2.0f - t;
        dragged_->On_TouchDown(dragFrom_ + dragWay_ * along);
        if (flicked_->IsMoving()) {
            ++springFrames;
        } else {
            const Room room = RoomOf(flicked_);
            const Vector3 p = flicked_->node()->Position();
            const Vector3 force = AxisOf(flicked_) * (room.toward * 25.0f);
            flicked_->On_TouchStart(p);
            flicked_->On_DragStart();
            flicked_->On_DragEnd({force.x, force.y});
        }
        engine_.Step();
    }

    std::size_t blocks = 0;
    long long springFrames = 0;

private:
    platform::ui::UiTestEngine engine_;
    std::unique_ptr<korvo_app::StageShot> shot_;
    BlockMovement* dragged_ = nullptr;
    BlockMovement* flicked_ = nullptr;
    Vector3 dragFrom_, dragWay_;
    long long frame_ = 0;
};

void Report(benchmark::State& state, const PlayFrame& f) {
    state.counters["blocks"] = static_cast<double>(f.blocks);
    state.counters["spring_share"] =
        state.iterations() ? static_cast<double>(f.springFrames) / static_cast<double>(state.iterations()) : 0.0;
}

void BM_PlayFrameUpdate(benchmark::State& state) {
    PlayFrame f(state);
    if (!f.Ready()) return;
    for (int i = 0; i < 10; ++i) f.Step();
    f.springFrames = 0;
    for (auto _ : state) f.Step();
    Report(state, f);
}
BENCHMARK(BM_PlayFrameUpdate)->Unit(benchmark::kMillisecond);

void BM_PlayFrameUpdateAndDraw(benchmark::State& state) {
    PlayFrame f(state);
    if (!f.Ready()) return;
    platform::sdl::OffscreenRenderer out(720, 1280);
    platform::ui::DrawList list;
    for (int i = 0; i < 10; ++i) {
        f.Step();
        out.Render();  // art rasterised at the sizes it is drawn at
    }
    f.springFrames = 0;
    for (auto _ : state) {
        f.Step();
        list.Build();
        out.DrawOnly(list);
    }
    Report(state, f);
}
BENCHMARK(BM_PlayFrameUpdateAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
