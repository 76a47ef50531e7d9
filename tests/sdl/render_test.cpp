// Off-screen drawing of the draw list: what lands on which pixels.
#include <cmath>

#include "platform/engine/file_system.h"
#include "platform/ui/drawn_as_one_picture.h"
#include "sdl_fixture.h"

namespace sdltest {
namespace {

// A screen with a popup over it: the popup covers what lies below, its label is drawn inside
// the label's rectangle, and the rest keeps the background.
TEST_F(RenderTest, PopupOverAScreenCoversItAndShowsItsText) {
    AddPanel("Screen", 0);
    AddSprite("red", nullptr, {300, 300}, {-200, 0, 0});
    ui::Panel* popup = AddPanel("Popup", 10);
    AddSprite("white", popup->node(), {400, 300}, {50, 0, 0});
    ui::Label* label = AddLabel("Hello", popup->node(), {300, 80}, {50, 60, 0}, 1);
    label->SetColor({0, 0, 0, 1});
    Render();

    EXPECT_EQ(out.LastImage().Pixel(5, 5), kBackground);
    EXPECT_EQ(out.LastImage().Pixel(715, 1275), kBackground);
    EXPECT_EQ(At(-300, 0), kRed);          // the part of the red sprite the popup leaves
    EXPECT_EQ(At(-100, -100), kWhite);     // the popup on top of the red sprite
    EXPECT_EQ(At(200, -100), kWhite);      // the popup over the background
    EXPECT_EQ(At(300, 0), kBackground);    // right of the popup
    // The text: dark pixels inside the label's rectangle, none in the popup below it.
    EXPECT_GT(Different(50, 60, 300, 80, kWhite, 60), 200);
    EXPECT_EQ(Different(50, -60, 380, 120, kWhite), 0);
    EXPECT_EQ(out.Ui().LastFrame().texts, 1u);
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
}

// Hard clipping cuts a panel's content at the edge of its clip region.
TEST_F(RenderTest, ClipRegionCutsContentAtItsEdges) {
    ui::Panel* clip = AddPanel("Clip", 1, nullptr, {0, 100, 0});
    clip->SetClipping(ui::Clipping::Hard);
    clip->SetBaseClipRegion({0, 0, 200, 200});
    clip->SetClipSoftness({20, 20});  // no part in hard clipping
    AddSprite("green", clip->node(), {600, 100});
    Render();
    EXPECT_EQ(At(0, 100), kGreen);
    EXPECT_EQ(At(-98, 100), kGreen);
    EXPECT_EQ(At(98, 100), kGreen);
    EXPECT_EQ(At(-102, 100), kBackground);
    EXPECT_EQ(At(102, 100), kBackground);
    EXPECT_EQ(At(250, 100), kBackground);
    EXPECT_EQ(Different(0, 100, 196, 96, kGreen), 0);
}

// Soft clipping fades the content out over the soft edges: fully shown in the inner region,
// more transparent toward the final region's edge, nothing beyond it; the same on every side,
// with or without the soft edges padded outside the base region.
TEST_F(RenderTest, SoftClippingFadesContentOverItsSoftEdges) {
    struct Case {
        bool padding;
        float halfWidth;  // of the final region
    };
    Node* previous = nullptr;
    for (const Case c : {Case{false, 100}, Case{true, 110}}) {
        SCOPED_TRACE(c.padding);
        if (previous) previous->SetActive(false);
        ui::Panel* clip = AddPanel("Clip", 1, nullptr, {0, 100, 0});
        clip->SetClipping(ui::Clipping::Soft);
        clip->SetBaseClipRegion({0, 0, 200, 200});
        clip->SetClipSoftness({20, 20});  // soft edges of 10 on each side
        clip->SetSoftBorderPadding(c.padding);
        AddSprite("green", clip->node(), {600, 600});
        previous = clip->node();
        Render();

        const float e = c.halfWidth, inner = e - 10;
        EXPECT_EQ(Different(0, 100, 2 * inner - 2, 2 * inner - 2, kGreen, 0), 0);  // the inner region, untouched
        for (const Vector2 outside : {Vector2{-e - 1, 100}, Vector2{e + 1, 100}, Vector2{0, 100 - e - 1},
                                      Vector2{0, 100 + e + 1}, Vector2{250, 100}})
            EXPECT_EQ(At(outside.x, outside.y), kBackground) << outside.x << "," << outside.y;
        // Along each side the green grows from the edge inward, pixel by pixel.
        const int bg = kBackground.g;
        for (const Vector2 dir : {Vector2{-1, 0}, Vector2{1, 0}, Vector2{0, -1}, Vector2{0, 1}}) {
            SCOPED_TRACE(dir.x * 10 + dir.y);
            int last = -1;
            for (int d = 0; d < 10; ++d) {
                // The pixel d whole pixels in from the edge.
                const float along = e - static_cast<float>(d) - 0.5f;
                const int g = At(dir.x * along, 100 + dir.y * along).g;
                EXPECT_GT(g, last) << d;
                const float expected = static_cast<float>(bg) + (255.0f - static_cast<float>(bg)) * (d + 0.5f) / 10.0f;
                EXPECT_NEAR(g, expected, 14.0f) << d;
                last = g;
            }
        }
        // A corner fades as its nearer edge does.
        EXPECT_LT(At(-e + 1.5f, 100 - e + 1.5f).g, At(-e + 6.5f, 100).g);
    }
}

// A clip region inside another one: only the common part shows.
TEST_F(RenderTest, NestedClipRegionsIntersect) {
    ui::Panel* outer = AddPanel("Outer", 1);
    outer->SetClipping(ui::Clipping::Hard);
    outer->SetBaseClipRegion({0, 0, 300, 300});
    ui::Panel* inner = AddPanel("Inner", 2, outer->node(), {150, 0, 0});
    inner->SetClipping(ui::Clipping::Hard);
    inner->SetBaseClipRegion({0, 0, 200, 200});
    AddSprite("red", inner->node(), {400, 400});
    Render();
    EXPECT_EQ(At(100, 0), kRed);          // in both
    EXPECT_EQ(At(200, 0), kBackground);   // in the inner region only
    EXPECT_EQ(At(30, 0), kBackground);    // in the outer region only
}

TEST_F(RenderTest, ColourAndAlphaTintTheArt) {
    out.Ui().SetClearColor({0, 0, 0, 1});
    AddSprite("white", nullptr, {100, 100}, {-200, 0, 0})->SetColor({1, 0, 0, 0.5f});
    AddSprite("white", nullptr, {100, 100}, {0, 0, 0})->SetColor({0, 0, 1, 1});
    ui::Panel* faded = AddPanel("Faded", 1);
    faded->SetAlpha(0.25f);
    AddSprite("green", faded->node(), {100, 100}, {200, 0, 0});
    AddSprite("", nullptr, {100, 100}, {0, 200, 0})->SetColor({1, 1, 0, 1});  // no art: a plain rectangle
    Render();
    const Rgba half = At(-200, 0);
    EXPECT_NEAR(half.r, 128, 3);
    EXPECT_EQ(half.g, 0);
    EXPECT_EQ(At(0, 0), kBlue);
    EXPECT_NEAR(At(200, 0).g, 64, 3);
    EXPECT_EQ(At(0, 200), (Rgba{255, 255, 0, 255}));
}

// Filled sprites show the share of their fill amount, from the side the direction names.
TEST_F(RenderTest, FilledSpritesShowTheirShare) {
    auto filled = [this](Vector3 pos, ui::FillDirection dir, float amount, bool invert) {
        ui::Sprite* s = AddSprite("green", nullptr, {200, 200}, pos);
        s->SetType(ui::SpriteType::Filled);
        s->SetFillDirection(dir);
        s->SetFillAmount(amount);
        s->SetFillInvert(invert);
    };
    filled({-200, 300, 0}, ui::FillDirection::Horizontal, 0.25f, false);
    filled({200, 300, 0}, ui::FillDirection::Vertical, 0.5f, true);
    filled({-200, -100, 0}, ui::FillDirection::Radial360, 0.25f, false);
    filled({200, -100, 0}, ui::FillDirection::Radial360, 0.75f, false);
    filled({0, -400, 0}, ui::FillDirection::Radial360, 0.25f, true);
    Render();
    // Horizontal 1/4 from the left: x -300 .. -250.
    EXPECT_EQ(At(-290, 300), kGreen);
    EXPECT_EQ(At(-240, 300), kBackground);
    // Vertical 1/2 from the top (inverted): y 300 .. 400.
    EXPECT_EQ(At(200, 390), kGreen);
    EXPECT_EQ(At(200, 290), kBackground);
    // Radial 1/4 clockwise from the top: the top-right quarter.
    EXPECT_EQ(At(-150, -50), kGreen);
    EXPECT_EQ(At(-250, -50), kBackground);
    EXPECT_EQ(At(-150, -150), kBackground);
    // Radial 3/4: everything but the top-left quarter.
    EXPECT_EQ(At(150, -50), kBackground);
    EXPECT_EQ(At(250, -50), kGreen);
    EXPECT_EQ(At(250, -150), kGreen);
    EXPECT_EQ(At(150, -150), kGreen);
    // Radial 1/4 inverted: counter-clockwise, the top-left quarter.
    EXPECT_EQ(At(-50, -350), kGreen);
    EXPECT_EQ(At(50, -350), kBackground);
}

// Sliced sprites keep their edges at the border width and stretch the middle; edges wider than
// the widget are scaled down together.
TEST_F(RenderTest, SlicedSpritesKeepTheirEdges) {
    ui::Sprite* wide = AddSprite("frame", nullptr, {400, 200}, {0, 200, 0});
    wide->SetType(ui::SpriteType::Sliced);
    wide->SetBorder({16, 16, 16, 16});
    ui::Sprite* small = AddSprite("frame", nullptr, {20, 20}, {0, -200, 0});
    small->SetType(ui::SpriteType::Sliced);
    small->SetBorder({16, 16, 16, 16});
    ui::Sprite* simple = AddSprite("frame", nullptr, {400, 200}, {0, -400, 0});  // stretched whole
    ui::Sprite* half = AddSprite("frame", nullptr, {400, 200}, {0, -100, 0});     // on a node scaled by 1/2
    half->SetType(ui::SpriteType::Sliced);
    half->SetBorder({16, 16, 16, 16});
    half->node()->SetLocalScale({0.5f, 0.5f, 1});
    Render();
    // Half: x -100 .. 100, edges 8 wide.
    EXPECT_EQ(At(-96, -100), kBlue);
    EXPECT_EQ(At(-88, -100), kGreen);
    EXPECT_EQ(At(-104, -100), kBackground);
    // Wide: x -200 .. 200, y 100 .. 300.
    EXPECT_EQ(At(-192, 200), kBlue);
    EXPECT_EQ(At(-176, 200), kGreen);
    EXPECT_EQ(At(192, 200), kBlue);
    EXPECT_EQ(At(0, 292), kBlue);
    EXPECT_EQ(At(0, 280), kGreen);
    EXPECT_EQ(At(-192, 108), kBlue);  // a corner
    EXPECT_EQ(Different(0, 200, 360, 160, kGreen), 0);
    // Small: 20 x 20, each edge scaled down to 10 - all blue.
    EXPECT_EQ(Different(0, -200, 18, 18, kBlue), 0);
    // Simple: the edge stretches with the sprite (400 / 64 x 16 = 100 wide).
    EXPECT_EQ(At(-150, -400), kBlue);
    (void)simple;
}

TEST_F(RenderTest, RotatedNodesDrawTurned) {
    ui::Sprite* s = AddSprite("red", nullptr, {300, 40});
    s->node()->SetLocalEulerAngles({0, 0, 90});
    Render();
    EXPECT_EQ(At(0, 140), kRed);
    EXPECT_EQ(At(0, -140), kRed);
    EXPECT_EQ(At(140, 0), kBackground);
    EXPECT_EQ(At(-140, 0), kBackground);
}

// Missing art stands out (a magenta checker) and is logged once, not every frame.
TEST_F(RenderTest, MissingSpriteDrawsAPlaceholderAndLogsOnce) {
    platform::LogCapture log;
    AddSprite("no_such_sprite", nullptr, {200, 200});
    AddSprite("../red", nullptr, {100, 100}, {0, 300, 0});  // a name leaving its folder finds nothing
    Render();
    Render();
    int magenta = 0;
    for (int y = -90; y < 90; y += 10)
        for (int x = -90; x < 90; x += 10)
            if (At(static_cast<float>(x), static_cast<float>(y)) == (Rgba{255, 0, 255, 255})) ++magenta;
    EXPECT_GT(magenta, 50);
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 2u);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains("no_such_sprite", platform::LogLevel::Warning));
}

TEST_F(RenderTest, LabelsAlignAndShrinkToFit) {
    ui::Label* left = AddLabel("Left", nullptr, {600, 80}, {0, 300, 0});
    left->SetAlignment(ui::TextAlignment::Left);
    left->SetColor({1, 0, 0, 1});
    ui::Label* right = AddLabel("Right", nullptr, {600, 80}, {0, 150, 0});
    right->SetAlignment(ui::TextAlignment::Right);
    // Far too long for 200 x 60 at size 40: drawn smaller, inside its rectangle.
    AddLabel("A much longer text than the label can hold", nullptr, {200, 60}, {0, -100, 0});
    Render();
    EXPECT_GT(Different(-150, 300, 300, 80, kBackground), 100);
    EXPECT_EQ(Different(150, 300, 300, 80, kBackground), 0);
    EXPECT_EQ(Different(-150, 150, 300, 80, kBackground), 0);
    EXPECT_GT(Different(150, 150, 300, 80, kBackground), 100);
    // The text is red: its most coloured pixel has red and no green.
    Rgba reddest{};
    for (int x = -300; x < 0; ++x)
        for (int y = 270; y < 330; y += 2)
            if (At(static_cast<float>(x), static_cast<float>(y)).r > reddest.r) reddest = At(static_cast<float>(x), static_cast<float>(y));
    EXPECT_GT(reddest.r, 200);
    EXPECT_LT(reddest.g, 60);
    EXPECT_GT(Different(0, -100, 200, 60, kBackground), 100);
    EXPECT_EQ(Different(0, -100, 400, 200, kBackground) - Different(0, -100, 200, 60, kBackground), 0);
}

TEST_F(RenderTest, TexturesComeFromTheTextureFolderWithTheirUvRect) {
    // A 2 x 1 PNG: red on the left, blue on the right.
    sdl::Image png(2, 1);
    png.SetPixel(0, 0, kRed);
    png.SetPixel(1, 0, kBlue);
    png.SavePng(art.Root() / "textures" / "pair.png");
    auto add = [this](Vector3 pos, ui::Rect uv) {
        Node* n = Node::Create("Tex", root);
        n->SetLocalPosition(pos);
        auto* t = n->AddComponent<ui::Texture>();
        t->SetTextureName("pair");
        t->SetSize(200, 100);
        t->SetUvRect(uv);
    };
    add({0, 200, 0}, {0, 0, 1, 1});
    add({0, -200, 0}, {0.5f, 0, 0.5f, 1});
    Render();
    EXPECT_EQ(At(-50, 200), kRed);
    EXPECT_EQ(At(50, 200), kBlue);
    EXPECT_EQ(At(-50, -200), kBlue);
}

// A picture given at run time (a downloaded image) is drawn instead of the named texture, and a
// new picture replaces the old one's raster.
TEST_F(RenderTest, ARunTimePictureIsDrawnAndReplaced) {
    auto pair = [](sdl::Rgba left, sdl::Rgba right) {
        auto png = std::make_shared<sdl::Image>(2, 1);
        png->SetPixel(0, 0, left);
        png->SetPixel(1, 0, right);
        return png;
    };
    Node* n = Node::Create("Tex", root);
    auto* t = n->AddComponent<ui::Texture>();
    t->SetTextureName("no_such_texture");
    t->SetSize(200, 100);
    t->SetMainTexture(pair(kRed, kBlue));
    Render();
    EXPECT_EQ(At(-50, 0), kRed);
    EXPECT_EQ(At(50, 0), kBlue);
    t->SetMainTexture(pair(kBlue, kRed));
    Render();
    EXPECT_EQ(At(-50, 0), kBlue);
    EXPECT_EQ(At(50, 0), kRed);
}

TEST_F(RenderTest, PictureSavesAndLoadsAsPng) {
    AddSprite("red", nullptr, {100, 100}, {-300, -580, 0});  // bottom-left corner of the screen
    Render();
    const auto file = art.Root() / "frame.png";
    out.SavePng(file);
    const sdl::Image back = sdl::Image::LoadPng(file);
    ASSERT_EQ(back.Width(), 720);
    ASSERT_EQ(back.Height(), 1280);
    // The sprite covers pixels 10 .. 109 from the bottom left; the top left stays background.
    EXPECT_EQ(back.Pixel(5, 5), kBackground);
    EXPECT_EQ(back.Pixel(20, 20), kRed);
    EXPECT_EQ(back.Pixel(20, 1260), kBackground);
    EXPECT_EQ(back.Pixel(360, 640), out.LastImage().Pixel(360, 640));
    EXPECT_THROW(back.Pixel(720, 0), platform::IndexOutOfRangeException);
    EXPECT_THROW(sdl::Image::LoadPng(art.Root() / "none.png"), platform::FileNotFoundException);
}

// Every sprite the game ships rasterises.
TEST(ShippedArt, EverySpriteLoads) {
    ui::UiTestEngine engine;
    sdl::OffscreenRenderer out(72, 128);
    platform::LogCapture log;
    const auto sprites = platform::FileSystem::AssetsPath() / "sprites";
    int count = 0;
    for (const auto& atlas : std::filesystem::directory_iterator(sprites)) {
        if (!atlas.is_directory()) continue;
        for (const auto& file : std::filesystem::directory_iterator(atlas.path())) {
            if (file.path().extension() != ".svg") continue;
            ++count;
            const std::string a = atlas.path().filename().string(), s = file.path().stem().string();
            const sdl::Raster* r = out.Ui().Textures().Sprite(a, s, 64, 64);
            ASSERT_NE(r, nullptr) << a << "/" << s;
            EXPECT_GE(std::max(r->width, r->height), 64) << a << "/" << s;
        }
    }
    EXPECT_GE(count, 30);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u);
}

TEST(TextureCache, SizesAreRoundedToSteps) {
    struct Case {
        float in;
        int out;
    };
    for (const Case c : {Case{0.0f, 1}, Case{-5.0f, 1}, Case{1.0f, 1}, Case{7.2f, 8}, Case{64.0f, 64},
                         Case{65.0f, 68}, Case{100.0f, 100}, Case{101.0f, 104}, Case{1000.0f, 1024},
                         Case{5000.0f, 2048}, Case{NAN, 1}})
        EXPECT_EQ(sdl::TextureCache::QuantiseSide(c.in), c.out) << c.in;
}

// A sprite whose size animates is rasterised once per size step, not once per frame.
TEST_F(RenderTest, AnimatedSizesReuseRasters) {
    ui::Sprite* s = AddSprite("red", nullptr, {300, 300});
    for (int i = 0; i < 40; ++i) {
        s->SetSize(300.0f + i * 0.5f, 300.0f + i * 0.5f);
        Render();
    }
    EXPECT_LE(out.Ui().Textures().RasterCount(), 2u);
}

TEST_F(RenderTest, TextsAreRenderedOnceAndFreedWhenUnused) {
    ui::Label* l = AddLabel("Same", nullptr, {300, 80});
    for (int i = 0; i < 5; ++i) Render();
    EXPECT_EQ(out.Ui().Texts().Count(), 1u);
    l->SetText("Other");
    for (int i = 0; i < static_cast<int>(sdl::TextCache::kIdleFrames) + 70; ++i) out.Render();
    EXPECT_EQ(out.Ui().Texts().Count(), 1u);  // "Same" went, "Other" stays
}


// What an opaque panel drawn later hides is left out, and what it hides mostly (a dim) is drawn
// around it only: the picture is the one drawn without leaving anything out (SDL's own drawing,
// to two steps a channel), what lies on the panel or reaches past it still shows.
TEST_F(RenderTest, WhatAnOpaquePanelHidesIsLeftOutWithoutChangingThePicture) {
    art.Svg("card", 64, 64, "<rect x=\"0\" y=\"0\" width=\"64\" height=\"64\" rx=\"12\" fill=\"#f0f0f0\"/>");
    AddSprite("red", nullptr, {720, 1280});
    AddSprite("green", nullptr, {120, 120}, {-50, 80, 0}, 1);       // wholly under the panel
    AddLabel("Hidden", nullptr, {300, 60}, {0, -200, 0}, 1);       // too
    AddSprite("frame", nullptr, {200, 200}, {300, 0, 0}, 1);       // reaches past the panel's edge
    ui::Sprite* dim = AddSprite("", nullptr, {720, 1280}, {}, 2);
    dim->SetFullScreen(true);
    dim->SetColor({0, 0, 0, 0.5f});
    ui::Panel* popup = AddPanel("Popup", 10);
    ui::Sprite* card = AddSprite("card", popup->node(), {600, 1000}, {0, 0, 0}, 0);
    card->SetType(ui::SpriteType::Sliced);
    card->SetBorder({16, 16, 16, 16});
    AddSprite("green", popup->node(), {80, 80}, {0, 300, 0}, 1);  // on the panel
    AddLabel("Shown", popup->node(), {300, 60}, {0, -300, 0}, 1)->SetColor({0.1f, 0.1f, 0.5f, 1});

    const std::vector<std::uint8_t> leftOut = Render().Bytes();
    EXPECT_EQ(out.Ui().LastFrame().covered, 2u);
    EXPECT_EQ(At(0, 300), kGreen);
    EXPECT_EQ(At(-50, 80), (Rgba{240, 240, 240, 255}));
    out.Ui().SetTargetSurface(nullptr);
    const std::vector<std::uint8_t> whole = Render().Bytes();
    EXPECT_EQ(out.Ui().LastFrame().covered, 0u);
    ASSERT_EQ(leftOut.size(), whole.size());
    int worst = 0;
    for (std::size_t i = 0; i < leftOut.size(); ++i) worst = std::max(worst, std::abs(int(leftOut[i]) - int(whole[i])));
    EXPECT_LE(worst, 2);
}


// Widgets under a DrawnAsOnePicture node (a prize wheel) drawn from one kept picture, turned
// with the node, look as they do drawn one by one; a changed count is drawn afresh.
TEST_F(RenderTest, WidgetsDrawnAsOnePictureLookAsDrawnOneByOne) {
    art.Svg("disc", 64, 64, "<circle cx=\"32\" cy=\"32\" r=\"32\" fill=\"#ffffff\"/>");
    Node* body = Node::Create("Body", root);
    body->SetLocalPosition({20, 40, 0});
    body->AddComponent<ui::DrawnAsOnePicture>();
    const ui::Color colours[4] = {{0.9f, 0.3f, 0.3f, 1}, {0.2f, 0.7f, 0.6f, 1}, {0.95f, 0.75f, 0.2f, 1}, {0.3f, 0.5f, 0.9f, 1}};
    std::vector<ui::Label*> counts;
    for (int i = 0; i < 4; ++i) {
        Node* sector = Node::Create("Sector", body);
        sector->SetLocalEulerAngles({0, 0, 90.0f * i});
        ui::Sprite* fill = AddSprite("disc", sector, {400, 400}, {}, 2);
        fill->SetType(ui::SpriteType::Filled);
        fill->SetFillDirection(ui::FillDirection::Radial360);
        fill->SetFillInvert(true);
        fill->SetFillAmount(0.25f);
        fill->SetColor(colours[i]);
        AddSprite("", sector, {4, 200}, {0, 100, 0}, 3)->SetColor({1, 1, 1, 0.9f});
        Node* content = Node::Create("Content", sector);
        content->SetLocalEulerAngles({0, 0, 45});
        AddSprite("frame", content, {40, 40}, {0, 140, 0}, 4);
        counts.push_back(AddLabel(std::to_string(10 * (i + 1)), content, {100, 40}, {0, 80, 0}, 4, 30));
    }
    AddSprite("green", nullptr, {60, 60}, {20, 40, 0}, 8);  // a hub over the wheel
    body->SetLocalEulerAngles({0, 0, 37});

    auto differing = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < a.size(); i += 4) {
            int d = 0;
            for (std::size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a[i + k]) - int(b[i + k])));
            n += d > 24;
        }
        return n;
    };
    auto oneByOne = [&] {
        out.Ui().SetUsePictures(false);
        std::vector<std::uint8_t> bytes = Render().Bytes();
        out.Ui().SetUsePictures(true);
        return bytes;
    };
    Render();  // seen once: drawn one by one
    EXPECT_EQ(out.Ui().LastFrame().pictures, 0u);
    const std::vector<std::uint8_t> fromPicture = Render().Bytes();
    EXPECT_EQ(out.Ui().LastFrame().pictures, 1u);
    Render();
    EXPECT_EQ(out.Ui().LastFrame().pictures, 0u);  // kept
    const std::size_t wheel = 3u * 400 * 400 / 4;    // about the disc's pixels
    EXPECT_LT(differing(fromPicture, oneByOne()), wheel / 50);

    // Turned on: the same picture; a count changed: drawn afresh.
    body->SetLocalEulerAngles({0, 0, 200});
    counts[2]->SetText("999");
    Render();
    Render();
    EXPECT_EQ(out.Ui().LastFrame().pictures, 1u);
    const std::vector<std::uint8_t> changed = Render().Bytes();
    EXPECT_LT(differing(changed, oneByOne()), wheel / 50);
    EXPECT_EQ(At(20, 40), kGreen);

    // Something drawn between the wheel's parts that overlaps a part drawn after it: the parts
    // are drawn one by one, each in its place.
    AddSprite("red", nullptr, {500, 500}, {20, 40, 0}, 3);
    Render();
    const std::vector<std::uint8_t> between = Render().Bytes();
    EXPECT_EQ(out.Ui().LastFrame().pictures, 0u);
    EXPECT_EQ(differing(between, oneByOne()), 0u);
}

}  // namespace
}  // namespace sdltest
