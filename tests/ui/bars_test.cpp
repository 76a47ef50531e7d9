// Progress bars and scroll bars.
#include <vector>

#include "ui_fixture.h"

namespace uitest {
namespace {

TEST_F(UiTest, ProgressBarClampsItsValueAndShowsItWithTheForeground) {
    ui::Panel* p = AddPanel("P", 1);
    auto* bar = Node::Create("Gauge", p->node())->AddComponent<ui::ProgressBar>();
    ui::Sprite* fg = AddSprite("Fill", bar->node(), {300, 20});
    bar->SetForeground(fg);
    EXPECT_EQ(fg->Type(), ui::SpriteType::Filled);
    std::vector<float> changes;
    bar->onChange.Add([&](float v) { changes.push_back(v); });
    struct Case {
        float in, out;
    } cases[] = {{0.4f, 0.4f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}, {0.999f, 0.999f}};
    for (const Case& c : cases) {
        bar->SetValue(c.in);
        EXPECT_EQ(bar->Value(), c.out) << c.in;
        EXPECT_EQ(fg->FillAmount(), c.out) << c.in;
    }
    // Only real changes are announced (NaN after -0.2 reads as the same 0).
    EXPECT_EQ(changes, (std::vector<float>{0.4f, 1.0f, 0.0f, 0.999f}));
    bar->SetForegroundColor({0, 0.5019608f, 0, 1});
    EXPECT_EQ(bar->ForegroundColor(), (ui::Color{0, 0.5019608f, 0, 1}));
    EXPECT_EQ(Draw().Find(fg)->fillRect.width, 300 * 0.999f);
}

TEST_F(UiTest, ScrollBarPlacesItsThumbAndFollowsPressesAndDrags) {
    ui::Panel* p = AddPanel("P", 1);
    ui::Sprite* track = AddSprite("Track", p->node(), {20, 400}, {300, 0, 0});
    auto* bar = track->node()->AddComponent<ui::ScrollBar>();
    ui::Sprite* thumb = AddSprite("Thumb", track->node(), {20, 20});
    bar->SetBarSize(0.25f);  // 100 of 400
    bar->SetThumb(thumb);
    EXPECT_EQ(thumb->node()->LocalPosition().y, 150.0f);  // value 0: at the top
    EXPECT_EQ(thumb->Height(), 100.0f);
    bar->SetValue(1.0f);
    EXPECT_EQ(thumb->node()->LocalPosition().y, -150.0f);
    bar->SetValue(0.5f);
    EXPECT_EQ(thumb->node()->LocalPosition().y, 0.0f);

    std::vector<float> changes;
    bar->onChange.Add([&](float v) { changes.push_back(v); });
    engine.TapUi({300, 150});  // pressing at the top puts the thumb there
    EXPECT_FLOAT_EQ(bar->Value(), 0.0f);
    engine.DragUi({300, 150}, {300, -150}, 6);
    EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
    EXPECT_EQ(changes.front(), 0.0f);
    EXPECT_EQ(changes.back(), 1.0f);
}

}  // namespace
}  // namespace uitest
