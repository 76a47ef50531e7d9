// Cost of one frame of a busy screen: a long recycled list (scrolling, so rows are rebound and
// new texts rendered) under two popups, each with a full-screen dim. Measured headless (update
// only; update and draw-list build) and drawn off-screen with SDL's software renderer at the
// design size 720 x 1280 and at a quarter of it. Targets: <= 1 ms update, <= 4 ms update and
// draw, in a Release build.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/offscreen_renderer.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_engine.h"

namespace {

using platform::Node;
using platform::Vector3;
namespace ui = platform::ui;

ui::Sprite* AddSprite(Node* parent, const char* atlas, const char* sprite, float w, float h, Vector3 pos, int depth,
                      float border = 0) {
    Node* n = Node::Create(sprite, parent);
    n->SetLocalPosition(pos);
    auto* s = n->AddComponent<ui::Sprite>();
    s->SetAtlas(atlas);
    s->SetSpriteName(sprite);
    s->SetSize(w, h);
    s->SetDepth(depth);
    if (border > 0) {
        s->SetType(ui::SpriteType::Sliced);
        s->SetBorder({border, border, border, border});
    }
    return s;
}

ui::Label* AddLabel(Node* parent, const std::string& text, int size, float w, float h, Vector3 pos, int depth) {
    Node* n = Node::Create("Label", parent);
    n->SetLocalPosition(pos);
    auto* l = n->AddComponent<ui::Label>();
    l->SetText(text);
    l->SetFontSize(size);
    l->SetSize(w, h);
    l->SetDepth(depth);
    l->SetColor({0.2f, 0.22f, 0.3f, 1});
    return l;
}

// A popup: a dim behind it, a panel, a title, two buttons with labels and a gauge.
void AddPopup(Node* root, const char* name, int depth, float w, float h, float y) {
    Node* p = Node::Create(name, root);
    p->SetLocalPosition({0, y, 0});
    p->AddComponent<ui::Panel>()->SetDepth(depth);
    auto* dim = AddSprite(p, "", "", 720, 1280, {}, -1);
    dim->SetFullScreen(true);
    dim->SetColor({0, 0, 0, 0.45f});
    AddSprite(p, "ui", "panel", w, h, {}, 0, 32);
    AddLabel(p, name, 48, w - 60, 70, {0, h / 2 - 60, 0}, 1)->SetFont("Header");
    for (int i = 0; i < 2; ++i) {
        auto* b = AddSprite(p, "ui", "button", w / 2 - 40, 90, {(i ? 1.0f : -1.0f) * w / 4, -h / 2 + 70, 0}, 1, 28);
        b->SetColor(i ? ui::Color{0.3f, 0.7f, 0.5f, 1} : ui::Color{0.9f, 0.5f, 0.3f, 1});
        b->node()->AddComponent<ui::Button>();
        AddLabel(b->node(), i ? "Next" : "Retry", 36, w / 2 - 80, 60, {}, 2)->SetColor({1, 1, 1, 1});
    }
    auto* gauge = AddSprite(p, "ui", "bar", w - 120, 28, {0, 0, 0}, 1);
    gauge->SetType(ui::SpriteType::Filled);
    gauge->SetFillAmount(0.6f);
    gauge->SetColor({0.95f, 0.6f, 0.2f, 1});
    AddSprite(p, "items", "coin", 64, 64, {-w / 2 + 70, h / 2 - 60, 0}, 2);
    auto* ring = AddSprite(p, "ui", "circle", 80, 80, {w / 2 - 70, h / 2 - 60, 0}, 2);
    ring->SetType(ui::SpriteType::Filled);
    ring->SetFillDirection(ui::FillDirection::Radial360);
    ring->SetFillAmount(0.7f);
    ring->SetColor({0.3f, 0.55f, 0.95f, 1});
}

class BusyScreen {
public:
    BusyScreen() {
        Node* root = Node::Create("UI");
        root->AddComponent<ui::UiRoot>();
        AddSprite(root, "ui", "background", 720, 1280, {}, -10)->SetFullScreen(true);

        auto* listNode = Node::Create("List", root);
        panel_ = listNode->AddComponent<ui::Panel>();
        panel_->SetDepth(1);
        panel_->SetClipping(ui::Clipping::Hard);
        panel_->SetBaseClipRegion({0, 0, 640, 1000});
        view_ = listNode->AddComponent<ui::ScrollView>();
        Node* wrap = Node::Create("Rows", listNode);
        wrap->SetLocalPosition({0, 450, 0});
        recycler_ = wrap->AddComponent<ui::RowRecycler>();
        recycler_->itemSize = 100;
        recycler_->minIndex = -(kRecords - 1);
        recycler_->maxIndex = 0;
        for (int i = 0; i < 14; ++i) {
            Node* row = Node::Create(std::string(1, static_cast<char>('a' + i)), wrap);
            AddSprite(row, "ui", "panel", 620, 92, {}, 0, 24);
            AddSprite(row, "blocks", "theme_001", 70, 70, {-250, 0, 0}, 1, 20);
            AddLabel(row, "", 36, 260, 50, {-60, 14, 0}, 1)->SetFont("Header");
            AddLabel(row, "", 24, 260, 36, {-60, -24, 0}, 1);
            for (int s = 0; s < 3; ++s) AddSprite(row, "items", "star", 36, 36, {130.0f + 40 * s, 0, 0}, 1);
            row->AddComponent<ui::Widget>();
        }
        recycler_->onInitializeItem = [this](Node* row, int, int index) {
            ++binds;
            const int record = -index;
            row->Child(2)->GetComponent<ui::Label>()->SetText("Stage " + std::to_string(record + 1));
            row->Child(3)->GetComponent<ui::Label>()->SetText(std::to_string(record % 30 + 2) + " moves");
            for (int s = 0; s < 3; ++s)
                row->Child(static_cast<std::size_t>(4 + s))->GetComponent<ui::Sprite>()->SetSpriteName(
                    s < record % 4 ? "star" : "star_empty");
        };
        recycler_->SortAlphabetically();

        AddPopup(root, "Stage clear", 10, 600, 520, 60);
        AddPopup(root, "Reward", 20, 460, 360, -120);
    }

    // Scrolls on through the list, turning at its ends.
    void Scroll() {
        travelled_ += speed_;
        if (travelled_ > (kRecords - 12) * 100.0f || travelled_ < 0) speed_ = -speed_;
        view_->MoveRelative({0, speed_, 0});
    }

    long long binds = 0;

private:
    static constexpr int kRecords = 1000;
    ui::Panel* panel_ = nullptr;
    ui::ScrollView* view_ = nullptr;
    ui::RowRecycler* recycler_ = nullptr;
    float speed_ = 9.0f;
    float travelled_ = 0;
};

void BM_BusyScreenUpdate(benchmark::State& state) {
    platform::ui::UiTestEngine engine;
    BusyScreen screen;
    engine.Steps(5);
    const long long before = screen.binds;
    for (auto _ : state) {
        screen.Scroll();
        engine.Step();
    }
    state.counters["rows_bound_per_frame"] =
        static_cast<double>(screen.binds - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BusyScreenUpdate)->Unit(benchmark::kMillisecond);

// The renderer-independent part of drawing: the draw list built from the widget trees.
void BM_BusyScreenUpdateAndDrawList(benchmark::State& state) {
    platform::ui::UiTestEngine engine;
    BusyScreen screen;
    ui::DrawList list;
    engine.Steps(5);
    for (auto _ : state) {
        screen.Scroll();
        engine.Step();
        list.Build();
        benchmark::DoNotOptimize(list.Size());
    }
    state.counters["draw_commands"] = static_cast<double>(list.Size());
}
BENCHMARK(BM_BusyScreenUpdateAndDrawList)->Unit(benchmark::kMillisecond);

// Update and draw into a picture of width x height pixels with SDL's software renderer.
void BM_BusyScreenUpdateAndDraw(benchmark::State& state) {
    platform::ui::UiTestEngine engine;
    platform::sdl::OffscreenRenderer out(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    BusyScreen screen;
    ui::DrawList list;
    engine.Steps(5);
    for (int i = 0; i < 5; ++i) out.Render();  // art rasterised, texts rendered
    for (auto _ : state) {
        screen.Scroll();
        engine.Step();
        list.Build();
        out.DrawOnly(list);
    }
    state.counters["draw_commands"] = static_cast<double>(list.Size());
}
BENCHMARK(BM_BusyScreenUpdateAndDraw)->Args({720, 1280})->Args({360, 640})->Unit(benchmark::kMillisecond);

// The same drawn by SDL's software renderer alone (no blending straight into the picture), for
// comparison on the same machine at the same time (--benchmark_enable_random_interleaving).
void BM_BusyScreenUpdateAndDrawSdlOnly(benchmark::State& state) {
    platform::ui::UiTestEngine engine;
    platform::sdl::OffscreenRenderer out(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    out.Ui().SetTargetSurface(nullptr);
    BusyScreen screen;
    ui::DrawList list;
    engine.Steps(5);
    for (int i = 0; i < 5; ++i) out.Render();
    for (auto _ : state) {
        screen.Scroll();
        engine.Step();
        list.Build();
        out.DrawOnly(list);
    }
    state.counters["draw_commands"] = static_cast<double>(list.Size());
}
BENCHMARK(BM_BusyScreenUpdateAndDrawSdlOnly)->Args({720, 1280})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
