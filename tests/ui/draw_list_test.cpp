// The draw-list walk: order, clipping, alpha, fills, labels and what is left out.
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace uitest {
namespace {

std::vector<std::string> Names(const ui::DrawList& list) {
    std::vector<std::string> out;
    for (const auto& c : list.Commands()) out.push_back(c.node->Name());
    return out;
}

TEST_F(UiTest, DrawOrderIsPanelDepthThenWidgetDepthThenTreeOrder) {
    ui::Panel* popup = AddPanel("Popup", 10);
    ui::Panel* screen = AddPanel("Screen", 0);
    AddSprite("PopupBack", popup->node(), {10, 10}, {}, 0);
    AddSprite("PopupTitle", popup->node(), {10, 10}, {}, 5);
    AddSprite("PopupIcon", popup->node(), {10, 10}, {}, 5);  // equal depth: tree order
    AddSprite("ScreenTop", screen->node(), {10, 10}, {}, 100);
    AddSprite("ScreenBack", screen->node(), {10, 10}, {}, -3);
    AddSprite("Loose", root, {10, 10});  // outside any panel: the root's own panel (depth 0, first)
    // A nested panel sorts by its own depth, not its parent's.
    ui::Panel* inner = AddPanel("Inner", 1, popup->node());
    AddSprite("InnerItem", inner->node(), {10, 10}, {}, 50);
    EXPECT_EQ(Names(Draw()), (std::vector<std::string>{"Loose", "ScreenBack", "ScreenTop", "InnerItem", "PopupBack",
                                                        "PopupTitle", "PopupIcon"}));
    // Depth set at run time (a popup brought to the front).
    screen->SetDepth(20);
    EXPECT_EQ(Draw().Commands().back().node->Name(), "ScreenTop");
}

TEST_F(UiTest, ClipRegionWithOffsetClipsAndCullsAndNestedClipsIntersect) {
    ui::Panel* list = AddPanel("List", 1);
    list->node()->SetLocalPosition({100, 50, 0});
    list->SetClipping(ui::Clipping::Hard);
    list->SetBaseClipRegion({0, 0, 200, 100});
    list->SetClipOffset({0, -20});
    ui::Sprite* visible = AddSprite("Visible", list->node(), {50, 50}, {0, 0, 0});
    ui::Sprite* outside = AddSprite("Outside", list->node(), {50, 50}, {0, 200, 0});
    ui::DrawList d = Draw();
    const ui::DrawCommand* c = d.Find(visible);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->clipped);
    // Clip in UI space: centre (100, 50) + offset (0, -20), size 200 x 100.
    EXPECT_EQ(c->clip, (ui::Rect{0, -20, 200, 100}));
    EXPECT_EQ(c->rect, (ui::Rect{75, 25, 50, 50}));
    EXPECT_EQ(d.Find(outside), nullptr);  // wholly outside: not drawn
    // A clipping panel inside another clips to the common part.
    ui::Panel* inner = AddPanel("Inner", 2, list->node());
    inner->SetClipping(ui::Clipping::Soft);
    inner->SetSoftBorderPadding(false);
    inner->SetClipSoftness({6, 8});
    inner->SetBaseClipRegion({100, 0, 100, 100});
    ui::Sprite* deep = AddSprite("Deep", inner->node(), {20, 20}, {60, 0, 0});
    d = Draw();
    c = d.Find(deep);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->clip, (ui::Rect{150, 0, 50, 80}));
    EXPECT_EQ(c->clipSoftness, (Vector2{6, 8}));
}

TEST_F(UiTest, SoftClipRegionsAndWorldCorners) {
    ui::Panel* p = AddPanel("P", 1);
    p->node()->SetLocalPosition({10, 20, 0});
    p->SetClipping(ui::Clipping::Soft);
    p->SetBaseClipRegion({0, 0, 200, 100});
    p->SetClipSoftness({10, 4});
    // Padded soft borders lie outside the base region.
    EXPECT_EQ(p->FinalClipRegion(), (ui::ClipRegion{0, 0, 210, 104}));
    EXPECT_EQ(p->InnerClipRegion(), (ui::ClipRegion{0, 0, 200, 100}));
    p->SetSoftBorderPadding(false);
    EXPECT_EQ(p->FinalClipRegion(), (ui::ClipRegion{0, 0, 200, 100}));
    EXPECT_EQ(p->InnerClipRegion(), (ui::ClipRegion{0, 0, 190, 96}));
    EXPECT_EQ(p->ViewSize(), (Vector2{200, 100}));
    p->SetClipOffset({5, -5});
    const auto corners = p->WorldCorners();  // bottom-left, top-left, top-right, bottom-right
    EXPECT_EQ(corners[0], (Vector3{-85, -35, 0}));
    EXPECT_EQ(corners[1], (Vector3{-85, 65, 0}));
    EXPECT_EQ(corners[2], (Vector3{115, 65, 0}));
    EXPECT_EQ(corners[3], (Vector3{115, -35, 0}));
    EXPECT_THROW(p->SetBaseClipRegion({0, 0, -1, 10}), platform::ArgumentOutOfRangeException);
    // Without clipping the region is the visible screen.
    ui::Panel* q = AddPanel("Q", 0);
    EXPECT_EQ(q->ViewSize(), (Vector2{720, 1280}));
}

TEST_F(UiTest, AlphaMultipliesDownTheTreeAndInvisibleWidgetsAreLeftOut) {
    ui::Panel* p = AddPanel("P", 1);
    p->SetAlpha(0.5f);
    ui::Sprite* parent = AddSprite("Parent", p->node(), {10, 10});
    parent->SetColor({1, 0, 0, 0.5f});
    ui::Sprite* child = AddSprite("Child", parent->node(), {10, 10});
    child->SetColor({0, 1, 0, 0.8f});
    ui::DrawList d = Draw();
    EXPECT_FLOAT_EQ(d.Find(parent)->color.a, 0.25f);
    EXPECT_FLOAT_EQ(d.Find(child)->color.a, 0.2f);
    EXPECT_EQ(d.Find(child)->color.g, 1.0f);
    p->SetAlpha(0.0f);
    EXPECT_TRUE(Draw().Empty());
    p->SetAlpha(1.0f);
    child->node()->SetActive(false);
    parent->SetEnabled(false);
    EXPECT_TRUE(Draw().Empty());
    p->SetAlpha(7.0f);
    EXPECT_EQ(p->Alpha(), 1.0f);  // clamped
}

TEST_F(UiTest, SpriteFillsTexturesAndTransformedRects) {
    ui::Panel* p = AddPanel("P", 1);
    ui::Sprite* bar = AddSprite("Bar", p->node(), {200, 20}, {0, 0, 0});
    bar->SetAtlas("Common");
    bar->SetType(ui::SpriteType::Filled);
    bar->SetFillAmount(0.25f);
    ui::DrawList d = Draw();
    const ui::DrawCommand* c = d.Find(bar);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->atlas, "Common");
    EXPECT_EQ(c->sprite, "Bar");
    EXPECT_EQ(c->fillRect, (ui::Rect{-100, -10, 50, 20}));
    EXPECT_EQ(c->uv, (ui::Rect{0, 0, 0.25f, 1}));
    bar->SetFillInvert(true);
    EXPECT_EQ(Draw().Find(bar)->fillRect, (ui::Rect{50, -10, 50, 20}));
    bar->SetFillAmount(NAN);
    EXPECT_EQ(bar->FillAmount(), 0.0f);
    EXPECT_EQ(Draw().Find(bar), nullptr);  // nothing to draw
    bar->SetFillAmount(3.0f);
    EXPECT_EQ(bar->FillAmount(), 1.0f);

    // Scale and pivot move the rectangle; a rotated node reports exact corners.
    Node* holder = Node::Create("Holder", p->node());
    holder->SetLocalPosition({100, 100, 0});
    holder->SetLocalScale({2, 2, 1});
    auto* tex = holder->AddComponent<ui::Texture>();
    EXPECT_EQ(Draw().Find(tex), nullptr);  // no texture set: nothing to draw
    tex->SetTextureName("Portrait_03");
    tex->SetSize(50, 40);
    tex->SetPivot({0, 0});
    d = Draw();
    c = d.Find(tex);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, ui::DrawKind::Texture);
    EXPECT_EQ(c->texture, "Portrait_03");
    EXPECT_EQ(c->rect, (ui::Rect{100, 100, 100, 80}));
    holder->SetLocalEulerAngles({0, 0, 90});
    c = (d = Draw()).Find(tex);
    EXPECT_TRUE(Vector2::Approximately(c->corners[0], {100, 100}, 1e-3f));
    EXPECT_TRUE(Vector2::Approximately(c->corners[2], {20, 200}, 1e-3f));
    EXPECT_TRUE(Vector2::Approximately({c->rect.x, c->rect.y}, {20, 100}, 1e-3f));
}

TEST_F(UiTest, LabelsCarryTextAndTheResolvedFontAndEmptyOnesAreLeftOut) {
    ui::Panel* p = AddPanel("P", 1);
    auto* label = Node::Create("Title", p->node())->AddComponent<ui::Label>();
    EXPECT_EQ(Draw().Find(label), nullptr);
    label->SetText("12/30");
    label->SetFont(std::string(ui::Fonts::kHeader));
    label->SetFontSize(40);
    label->SetAlignment(ui::TextAlignment::Left);
    label->SetColor({0.77254903f, 0.1764706f, 0, 1});
    ui::DrawList d = Draw();
    const ui::DrawCommand* c = d.Find(label);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, ui::DrawKind::Label);
    EXPECT_EQ(c->text, "12/30");
    EXPECT_EQ(c->font, "Header");
    EXPECT_EQ(c->fontSize, 40);
    EXPECT_EQ(c->alignment, ui::TextAlignment::Left);
    EXPECT_EQ(c->color, (ui::Color{0.77254903f, 0.1764706f, 0, 1}));
    ui::Fonts::SetReplacement(ui::Fonts::kHeader, "Fonts/Local/Font_Header_ko");
    EXPECT_EQ((d = Draw()).Find(label)->font, "Fonts/Local/Font_Header_ko");
    ui::Fonts::SetReplacement(ui::Fonts::kHeader, "");
    EXPECT_EQ((d = Draw()).Find(label)->font, "Header");
    EXPECT_THROW(label->SetFontSize(0), platform::ArgumentOutOfRangeException);
}

TEST_F(UiTest, FullScreenWidgetsCoverTheVisibleScreenWhateverTheWindow) {
    ui::Panel* p = AddPanel("P", 1);
    ui::Sprite* dim = AddSprite("Dim", p->node(), {10, 10}, {300, 300, 0});
    dim->SetFullScreen(true);
    platform::Screen::SetSize(1080, 2340);
    const ui::DrawCommand* c = nullptr;
    ui::DrawList d = Draw();
    c = d.Find(dim);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rect, (ui::Rect{-360, -780, 720, 1560}));
    EXPECT_TRUE(ui::UiInput::HitTestUi({-350, 770}).node == nullptr);  // a plain sprite: no target
    dim->SetRaycastTarget(true);
    EXPECT_EQ(ui::UiInput::HitTestUi({-350, 770}).node, dim->node());
}

TEST_F(UiTest, UiRootsOnlyDrawTheirOwnTreesAndInactiveRootsDrawNothing) {
    Node* elsewhere = Node::Create("NotUi");
    AddSprite("Stray", elsewhere, {10, 10});
    AddSprite("Mine", root, {10, 10});
    EXPECT_EQ(Names(Draw()), (std::vector<std::string>{"Mine"}));
    EXPECT_EQ(root->Layer(), platform::kUiLayer);
    root->SetActive(false);
    EXPECT_TRUE(Draw().Empty());
}

TEST_F(UiTest, WidgetSizesArePositiveAndFinite) {
    ui::Sprite* s = AddSprite("S", root, {10, 10});
    EXPECT_THROW(s->SetSize(-1, 10), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(s->SetSize(10, NAN), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(s->SetBorder({-1, 0, 0, 0}), platform::ArgumentOutOfRangeException);
    s->SetAlpha(NAN);
    EXPECT_EQ(s->Alpha(), 0.0f);
}

}  // namespace
}  // namespace uitest
