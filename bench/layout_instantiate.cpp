// Cost of instantiating a 20-node list-row template 1,000 times from its parsed layout (no
// re-parse), next to the cost of reading the same file once.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_engine.h"

namespace {

using platform::Node;
namespace ui = platform::ui;

// A stage row: background, caption, five stage buttons with numbers, a gauge, an icon, three
// stars and a badge - 20 nodes.
std::string RowTemplate() {
    std::string buttons;
    for (int b = 0; b < 5; ++b) {
        if (b) buttons += ",";
        buttons += R"({"name": "Stage)" + std::to_string(b) + R"(", "transform": {"position": [)" +
                   std::to_string(-150 + 90 * b) + R"(, 0]},
          "components": [{"type": "Sprite", "atlas": "ui", "sprite": "button", "size": [90, 90], "depth": 2},
                         {"type": "Button", "pressedTint": [0.7, 0.7, 0.7]}, {"type": "DragScrollView"}],
          "children": [{"name": "Number", "components": [{"type": "Label", "text": "1", "depth": 3}]}]})";
    }
    std::string stars;
    for (int s = 0; s < 3; ++s) {
        if (s) stars += ",";
        stars += R"({"name": "Star)" + std::to_string(s) + R"(", "transform": {"position": [)" +
                 std::to_string(200 + 30 * s) + R"(, 30]},
          "components": [{"type": "Sprite", "atlas": "items", "sprite": "star", "size": [28, 28], "depth": 2}]})";
    }
    return R"({"name": "Row", "components": [{"type": "Widget", "size": [600, 116]}, {"type": "DragScrollView"}],
      "children": [
        {"name": "Back", "components": [{"type": "Sprite", "atlas": "ui", "sprite": "panel", "spriteType": "Sliced",
                                         "border": [24, 24, 24, 24], "size": [600, 116], "raycastTarget": true}]},
        {"name": "Caption", "transform": {"position": [-250, 0]},
         "components": [{"type": "Label", "key": "VK_UI_0011", "font": "Header", "depth": 1}]},
        )" + buttons + R"(,
        {"name": "Gauge", "transform": {"position": [0, -45]},
         "components": [{"type": "ProgressBar", "foreground": "Gauge/Fill", "value": 0.4}],
         "children": [{"name": "Fill", "components": [{"type": "Sprite", "atlas": "ui", "sprite": "bar",
                                                         "size": [400, 12], "depth": 1}]}]},
        {"name": "Icon", "components": [{"type": "Sprite", "atlas": "ui", "sprite": "icon_lock", "depth": 4},
                                         {"type": "TweenScale", "from": [1, 1], "to": [1.1, 1.1], "style": "PingPong"}]},
        )" + stars + R"(,
        {"name": "Badge", "active": false, "components": [{"type": "Label", "text": "NEW", "depth": 5}]}
      ]})";
}

void BM_InstantiateRowTemplate1000(benchmark::State& state) {
    ui::UiTestEngine engine;
    Node* root = Node::Create("UI");
    root->AddComponent<ui::UiRoot>();
    const auto layout = platform::layout::Layout::Parse("row_bench.json", RowTemplate());
    if (layout->NodeCount() != 20) state.SkipWithError("the template is not 20 nodes");
    for (auto _ : state) {
        Node* list = Node::Create("List", root);
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(layout->Instantiate(list).Root());
        state.PauseTiming();
        platform::Destroy(list);
        engine.Step();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InstantiateRowTemplate1000)->Unit(benchmark::kMillisecond);

void BM_ParseRowTemplate(benchmark::State& state) {
    const std::string text = RowTemplate();
    for (auto _ : state) benchmark::DoNotOptimize(platform::layout::Layout::Parse("row_bench.json", text));
}
BENCHMARK(BM_ParseRowTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
