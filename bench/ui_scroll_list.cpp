// Cost of one headless frame of a long recycled list being dragged under two open popups with
// running tweens, without and with building the draw list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/node.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_engine.h"

namespace {

using platform::Node;
using platform::Vector3;
namespace ui = platform::ui;

constexpr int kRecords = 1000;
// Height of a row, used both for the recycler's spacing and for the number of row nodes in Scene.
constexpr float kRow = 120.0f;

// Creates a child node with a sprite and returns the sprite, so callers can set further options or
// reach its node. The position is relative to the parent.
ui::Sprite* SpriteAt(Node* parent, const char* name, float w, float h, Vector3 pos, int depth) {
    Node* n = Node::Create(name, parent);
    n->SetLocalPosition(pos);
    auto* s = n->AddComponent<ui::Sprite>();
    s->SetSize(w, h);
    s->SetDepth(depth);
    s->SetArt({"ui", "panel"});
    return s;
}

// The node's name doubles as the label's first text; for "Caption" the recycler's callback
// replaces it later.
ui::Label* LabelAt(Node* parent, const char* name, Vector3 pos, int depth) {
    Node* n = Node::Create(name, parent);
    n->SetLocalPosition(pos);
    auto* l = n->AddComponent<ui::Label>();
    l->SetDepth(depth);
    l->SetText(name);
    return l;
}

// A row like a row of stage buttons: a background, a caption and five buttons with labels.
void BuildRow(Node* recycler, int i) {
    // Two digits keep the alphabetical sort in Scene in numeric order; unpadded, "10" would come
    // before "2".
    Node* row = Node::Create(platform::Format("{0:00}", i), recycler);
    SpriteAt(row, "RowBack", 600, kRow - 4, {}, 0)->SetRaycastTarget(true);
    row->AddComponent<ui::DragScrollView>();
    LabelAt(row, "Caption", {-250, 0, 0}, 1);
    for (int b = 0; b < 5; ++b) {
        // The centres run from -150 to 210 in steps of 90, the button width, so the five stand
        // edge to edge within the 600 wide background.
        ui::Sprite* s = SpriteAt(row, "Stage", 90, 90, {-150.0f + 90.0f * b, 0, 0}, 2);
        s->node()->AddComponent<ui::Button>()->SetOnClick([] {});
        s->node()->AddComponent<ui::DragScrollView>();
        LabelAt(s->node(), "Number", {}, 3);
    }
}

// Builds a popup whose two tweens repeat without end, one back and forth and one from the start,
// so there is tween work however many iterations the benchmark runs.
void BuildPopup(Node* root, const char* name, int depth) {
    Node* n = Node::Create(name, root);
    n->AddComponent<ui::Panel>()->SetDepth(depth);
    SpriteAt(n, "Dim", 10, 10, {}, 0)->SetFullScreen(true);
    ui::Sprite* frame = SpriteAt(n, "Frame", 560, 700, {}, 1);
    frame->SetType(ui::SpriteType::Sliced);
    LabelAt(n, "Title", {0, 300, 0}, 2);
    for (int b = 0; b < 3; ++b) SpriteAt(n, "Btn", 150, 80, {-170.0f + 170.0f * b, -280, 0}, 2)->node()->AddComponent<ui::Button>();
    auto* pulse = frame->node()->AddComponent<ui::TweenScale>();
    pulse->from = {1, 1, 1};
    pulse->to = {1.05f, 1.05f, 1};
    pulse->style = ui::TweenStyle::PingPong;
    pulse->PlayForward();
    auto* fade = n->AddComponent<ui::TweenAlpha>();
    fade->from = 0.9f;
    fade->to = 1.0f;
    fade->style = ui::TweenStyle::Loop;
    fade->PlayForward();
}

// Builds the whole tree in its constructor, so a UiTestEngine is created before it in each
// benchmark. The recycler's callback captures `this` and reads `texts`, so a Scene must not be
// copied or moved and has to live as long as frames are stepped.
struct Scene {
    ui::ScrollView* view = nullptr;
    ui::RowRecycler* recycler = nullptr;
    std::vector<std::string> texts;

    Scene() {
        // The captions are formatted once here, so refilling a row during a measured frame does no
        // formatting.
        for (int i = 0; i < kRecords; ++i) texts.push_back(platform::Format("Stage {0}", i + 1));
        Node* root = Node::Create("UI");
        root->AddComponent<ui::UiRoot>();
        Node* list = Node::Create("List", root);
        auto* panel = list->AddComponent<ui::Panel>();
        panel->SetDepth(1);
        panel->SetClipping(ui::Clipping::Soft);
        panel->SetBaseClipRegion({0, 0, 600, 1000});
        view = list->AddComponent<ui::ScrollView>();
        Node* wrap = Node::Create("Wrap", list);
        // Half the region's height of 1000 less half a row gives 440, so a row centred there has
        // its top edge at 500.
        wrap->SetLocalPosition({0, 500 - kRow / 2, 0});
        recycler = wrap->AddComponent<ui::RowRecycler>();
        recycler->itemSize = static_cast<int>(kRow);
        // Records run downwards as negative indices, from 0 to -999. The callback flips the sign:
        // index -37 is record 37, captioned "Stage 38".
        recycler->minIndex = -(kRecords - 1);
        recycler->maxIndex = 0;
        recycler->onInitializeItem = [this](Node* row, int, int virtualIndex) {
            const int k = -virtualIndex;
            if (k < 0 || k >= kRecords) return;
            row->FindChild("Caption")->GetComponent<ui::Label>()->SetText(texts[static_cast<std::size_t>(k)]);
        };
        // 1000 / 120 is cut to 8 and 4 are added: 12 row nodes serve all 1000 records and are
        // refilled as the list moves.
        const int rows = static_cast<int>(1000 / kRow) + 4;
        for (int i = 0; i < rows; ++i) BuildRow(wrap, i);
        // The rows must exist before they are sorted, so this follows the loop.
        recycler->SortAlphabetically();
        BuildPopup(root, "PopupA", 10);
        BuildPopup(root, "PopupB", 20);
        // The popups sit above the list; the test drives the list directly, as a finger on it would.
    }
};

// The finger drags the list up and down without lifting: every frame one move.
void DragStep(ui::UiTestEngine& engine, Scene& s, int& frame) {
    // The direction flips every 120 frames: 120 moves of 25 make 3000 units, or 25 rows, each way.
    // That is more than the 12 row nodes cover, so rows have to be recycled.
    const float dir = ((frame / 120) % 2 == 0) ? 1.0f : -1.0f;
    s.view->Drag({0, 25.0f * dir});
    engine.Step();
    ++frame;
}

// One iteration is one frame. The drag begins before the warm-up and ends after the last
// iteration, so the list is under the finger in every measured frame.
void BM_RecycledListUnderTwoPopups_Update(benchmark::State& state) {
    ui::UiTestEngine engine;
    Scene scene;
    int frame = 0;
    scene.view->BeginDrag();
    // 240 frames are one full trip up and down, so measuring starts at the beginning of a cycle.
    for (int i = 0; i < 240; ++i) DragStep(engine, scene, frame);  // warm-up
    for (auto _ : state) DragStep(engine, scene, frame);
    scene.view->EndDrag();
}
BENCHMARK(BM_RecycledListUnderTwoPopups_Update)->Unit(benchmark::kMicrosecond);

// Runs the same frames as the benchmark above and also builds the draw list, so the difference
// between the two results is the cost of building it.
void BM_RecycledListUnderTwoPopups_UpdateAndDrawList(benchmark::State& state) {
    ui::UiTestEngine engine;
    Scene scene;
    ui::DrawList list;
    int frame = 0;
    scene.view->BeginDrag();
    for (int i = 0; i < 240; ++i) DragStep(engine, scene, frame);
    for (auto _ : state) {
        DragStep(engine, scene, frame);
        list.Build();
        benchmark::DoNotOptimize(list.Size());
    }
    scene.view->EndDrag();
}
BENCHMARK(BM_RecycledListUnderTwoPopups_UpdateAndDrawList)->Unit(benchmark::kMicrosecond);

// Repeats the hit test at one fixed point, on the scene as constructed and without stepping
// frames, so neither tweens nor scrolling enter the time.
void BM_UiHitTest(benchmark::State& state) {
    ui::UiTestEngine engine;
    Scene scene;
    for (auto _ : state) benchmark::DoNotOptimize(ui::UiInput::HitTestUi({10, 10}));
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
