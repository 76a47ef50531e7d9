// Translucent rectangles blended straight into the off-screen picture give the pixels SDL's
// software renderer gives.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/sdl/surface_blend.h"
#include "sdl_fixture.h"

namespace {

using platform::sdl::BlendFillRect;

// A 64 x 64 ARGB8888 picture whose pixels run through many values of every channel, alpha too.
SDL_Surface* Pattern() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    std::uint32_t seed = 12345;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = seed;
        }
    }
    // The extremes of every channel in the first row.
    auto* row = static_cast<std::uint32_t*>(s->pixels);
    row[0] = 0x00000000u;
    row[1] = 0xFFFFFFFFu;
    row[2] = 0xFF000000u;
    row[3] = 0x00FFFFFFu;
    return s;
}

std::vector<std::uint8_t> Pixels(const SDL_Surface* s) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        out.insert(out.end(), row, row + s->w * 4);
    }
    return out;
}

TEST(SurfaceBlend, FillMatchesTheSoftwareRenderersBlend) {
    struct Case {
        SDL_Color colour;
        SDL_Rect rect;
        bool clipped;
    };
    const SDL_Rect clip{10, 5, 30, 40};
    const Case cases[] = {
        {{0, 0, 0, 115}, {0, 0, 64, 64}, false},         // a dim
        {{255, 255, 255, 1}, {0, 0, 64, 64}, false},
        {{255, 255, 255, 254}, {0, 0, 64, 64}, false},
        {{200, 30, 90, 128}, {-10, 20, 50, 100}, false},  // partly outside
        {{12, 250, 77, 64}, {3, 7, 1, 1}, false},        // one pixel
        {{90, 160, 220, 200}, {0, 0, 64, 64}, true},
        {{90, 160, 220, 200}, {50, 50, 10, 10}, true},    // outside the clip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b) << ","
                                        << int(c.colour.a) << " at " << c.rect.x << "," << c.rect.y);
        SDL_Surface* expected = Pattern();
        SDL_Surface* actual = Pattern();
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(actual, nullptr);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(expected);
        ASSERT_NE(r, nullptr);
        if (c.clipped) SDL_RenderSetClipRect(r, &clip);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        SDL_RenderFillRect(r, &c.rect);
        SDL_RenderFlush(r);
        SDL_DestroyRenderer(r);

        EXPECT_TRUE(BlendFillRect(actual, c.rect, c.colour, c.clipped ? &clip : nullptr));
        const auto want = Pixels(expected), got = Pixels(actual);
        int worst = 0;
        for (std::size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::abs(int(want[i]) - int(got[i])));
        EXPECT_EQ(worst, 0);
        SDL_FreeSurface(expected);
        SDL_FreeSurface(actual);
    }
}

TEST(SurfaceBlend, OtherFormatsAreLeftToTheRenderer) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    std::memset(s->pixels, 0x55, static_cast<std::size_t>(s->pitch) * 4);
    EXPECT_FALSE(BlendFillRect(s, {0, 0, 4, 4}, {0, 0, 0, 128}));
    EXPECT_EQ(static_cast<std::uint8_t*>(s->pixels)[0], 0x55);
    SDL_FreeSurface(s);
}

}  // namespace

namespace {

// Pictures blended unscaled give SDL's pixels, to one step per channel.
TEST(SurfaceBlend, BlitMatchesTheSoftwareBlit) {
    struct Case {
        int x, y;
        bool clipped;
    };
    const SDL_Rect clip{10, 5, 30, 41};
    for (const Case c : {Case{0, 0, false}, Case{-7, 13, false}, Case{21, -3, false}, Case{5, 5, true}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.clipped ? " clipped" : ""));
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 37, 29, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(src, nullptr);
        std::uint32_t seed = 777;
        for (int y = 0; y < src->h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(src->pixels) + y * src->pitch);
            for (int x = 0; x < src->w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                row[x] = seed;
                if (x % 7 == 0 || y < 3) row[x] |= 0xFF000000u;       // opaque ones and rows
                if (x % 11 == 0 || y >= 26) row[x] &= 0x00FFFFFFu;    // clear ones and rows
            }
        }
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_Surface* expected = Pattern();
        SDL_Surface* actual = Pattern();
        if (c.clipped) SDL_SetClipRect(expected, &clip);
        SDL_Rect at{c.x, c.y, src->w, src->h};
        ASSERT_EQ(SDL_BlitSurface(src, nullptr, expected, &at), 0);
        SDL_SetClipRect(actual, nullptr);
        EXPECT_TRUE(platform::sdl::BlendBlit(src, actual, c.x, c.y, c.clipped ? &clip : nullptr));
        const auto want = Pixels(expected), got = Pixels(actual);
        int worst = 0;
        for (std::size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::abs(int(want[i]) - int(got[i])));
        EXPECT_LE(worst, 1);
        SDL_FreeSurface(src);
        SDL_FreeSurface(expected);
        SDL_FreeSurface(actual);
    }
}

// Tinted pictures (colour and alpha modulation) blended unscaled give SDL's own modulating
// blend, pixel for pixel.
TEST(SurfaceBlend, ModulatedBlitMatchesTheSoftwareBlit) {
    const SDL_Color mods[] = {{200, 120, 40, 255}, {255, 255, 255, 90}, {0, 255, 17, 0}, {31, 64, 250, 201}};
    const SDL_Rect clip{3, 2, 30, 20};
    for (const SDL_Color m : mods) {
        SCOPED_TRACE(testing::Message() << int(m.r) << "," << int(m.g) << "," << int(m.b) << "," << int(m.a));
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 37, 29, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(src, nullptr);
        std::uint32_t seed = 4242;
        for (int y = 0; y < src->h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(src->pixels) + y * src->pitch);
            for (int x = 0; x < src->w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                row[x] = seed;
                if (x % 5 == 0 || y < 4) row[x] |= 0xFF000000u;   // opaque ones and rows
                if (x % 9 == 0 || y >= 25) row[x] &= 0x00FFFFFFu;  // clear ones and rows
            }
        }
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(src, m.r, m.g, m.b);
        SDL_SetSurfaceAlphaMod(src, m.a);
        for (bool clipped : {false, true}) {
            SDL_Surface* expected = Pattern();
            SDL_Surface* actual = Pattern();
            if (clipped) SDL_SetClipRect(expected, &clip);
            SDL_Rect at{-4, 6, src->w, src->h};
            ASSERT_EQ(SDL_BlitSurface(src, nullptr, expected, &at), 0);
            EXPECT_TRUE(platform::sdl::BlendBlit(src, actual, -4, 6, clipped ? &clip : nullptr, m));
            EXPECT_EQ(Pixels(expected), Pixels(actual)) << (clipped ? "clipped" : "whole");
            SDL_FreeSurface(expected);
            SDL_FreeSurface(actual);
        }
        SDL_FreeSurface(src);
    }
}

// A picture drawn at twice its size takes each source pixel for a 2 x 2 block, as SDL's own
// scaled blit does (to two steps per channel), tinted or not; drawn at its own size it is the
// unscaled blend.
TEST(SurfaceBlend, ScaledBlitMatchesTheSoftwareBlitAtWholeScales) {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 19, 13, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(src, nullptr);
    std::uint32_t seed = 99;
    for (int y = 0; y < src->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(src->pixels) + y * src->pitch);
        for (int x = 0; x < src->w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = seed;
            if (y < 4 || x % 6 == 0) row[x] |= 0xFF000000u;
            if (y > 10) row[x] &= 0x00FFFFFFu;
        }
    }
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    for (const SDL_Color m : {SDL_Color{255, 255, 255, 255}, SDL_Color{90, 200, 255, 255}, SDL_Color{255, 40, 160, 77}}) {
        SCOPED_TRACE(testing::Message() << int(m.r) << "," << int(m.g) << "," << int(m.b) << "," << int(m.a));
        SDL_SetSurfaceColorMod(src, m.r, m.g, m.b);
        SDL_SetSurfaceAlphaMod(src, m.a);
        SDL_Surface* expected = Pattern();
        SDL_Surface* actual = Pattern();
        SDL_Rect at{6, 5, src->w * 2, src->h * 2};
        ASSERT_EQ(SDL_BlitScaled(src, nullptr, expected, &at), 0);
        EXPECT_TRUE(platform::sdl::BlendBlitScaled(src, actual, {6, 5, src->w * 2, src->h * 2}, nullptr, m));
        // SDL's scaled blend rounds its untinted blend its own way: two steps per channel at most.
        const auto want = Pixels(expected), got = Pixels(actual);
        int worst = 0;
        for (std::size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::abs(int(want[i]) - int(got[i])));
        EXPECT_LE(worst, 2);
        SDL_Surface* unscaled = Pattern();
        SDL_Surface* scaledOne = Pattern();
        EXPECT_TRUE(platform::sdl::BlendBlit(src, unscaled, 4, 2, nullptr, m));
        EXPECT_TRUE(platform::sdl::BlendBlitScaled(src, scaledOne, {4, 2, src->w, src->h}, nullptr, m));
        EXPECT_EQ(Pixels(unscaled), Pixels(scaledOne));
        for (SDL_Surface* s : {expected, actual, unscaled, scaledOne}) SDL_FreeSurface(s);
    }
    SDL_FreeSurface(src);
}

// A picture placed turned takes, at each target pixel's centre, the nearest source pixel, and
// blends it as the unturned blit does: the same pixels for an unturned placement and for a
// quarter turn (against the turned copy blitted); a radial fill draws only its wedge.
TEST(SurfaceBlend, TurnedBlitTakesTheNearestSourcePixelAndBlendsAsTheBlitDoes) {
    using platform::sdl::BlendBlit;
    using platform::sdl::BlendBlitTurned;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 19, 13, 32, SDL_PIXELFORMAT_ARGB8888);
    std::uint32_t seed = 7;
    for (int y = 0; y < src->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(src->pixels) + y * src->pitch);
        for (int x = 0; x < src->w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = seed;
        }
    }
    auto at = [](const SDL_Surface* s, int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch)[x];
    };
    const SDL_Color tint{90, 200, 255, 200};
    {
        SDL_Surface* expected = Pattern();
        SDL_Surface* actual = Pattern();
        ASSERT_TRUE(BlendBlit(src, expected, 6, 5, nullptr, tint));
        // (the amount matters only to a radial placement: this one draws the whole picture)
        ASSERT_TRUE(BlendBlitTurned(src, actual, {6, 5, 6.0f + 19, 5, 6, 5.0f + 13, false, 0.6f}, nullptr, tint));
        EXPECT_EQ(Pixels(actual), Pixels(expected));
        SDL_FreeSurface(expected);
        SDL_FreeSurface(actual);
    }
    {
        // A quarter turn counter-clockwise on screen: the top edge runs upwards.
        SDL_Surface* turned = SDL_CreateRGBSurfaceWithFormat(0, 13, 19, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < src->h; ++y)
            for (int x = 0; x < src->w; ++x)
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(turned->pixels) + (18 - x) * turned->pitch)[y] =
                    at(src, x, y);
        SDL_Surface* expected = Pattern();
        SDL_Surface* actual = Pattern();
        ASSERT_TRUE(BlendBlit(turned, expected, 10, 20, nullptr, tint));
        ASSERT_TRUE(BlendBlitTurned(src, actual, {10, 20.0f + 19, 10, 20, 10.0f + 13, 20.0f + 19}, nullptr, tint));
        EXPECT_EQ(Pixels(actual), Pixels(expected));
        for (SDL_Surface* s : {turned, expected, actual}) SDL_FreeSurface(s);
    }
    {
        // A quarter of a turn from the top: clockwise the top-right quarter, inverted the top-left.
        SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(white, nullptr, 0xFFFFFFFFu);
        for (bool invert : {false, true}) {
            SCOPED_TRACE(invert ? "inverted" : "clockwise");
            SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(target, nullptr, 0xFF000000u);
            platform::sdl::TurnedPlacement wedge{0, 0, 20, 0, 0, 20, true, 0.25f, invert};
            ASSERT_TRUE(BlendBlitTurned(white, target, wedge));
            int drawn = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) {
                    const bool want = y < 10 && (invert ? x < 10 : x >= 10);
                    const bool got = at(target, x, y) == 0xFFFFFFFFu;
                    drawn += got;
                    if (want != got) ADD_FAILURE() << "pixel " << x << "," << y;
                }
            EXPECT_EQ(drawn, 100);
            SDL_FreeSurface(target);
        }
        SDL_FreeSurface(white);
    }
    SDL_FreeSurface(src);
}

}  // namespace

namespace sdltest {
namespace {

// A screen with translucent plain rectangles (a dim, a clipped tint), translucent sliced and
// whole sprites (partly clipped, tinted, scaled) and tinted texts looks the same whether its blending
// is done by SDL or straight into the picture (to two steps a channel where SDL scales).
TEST_F(RenderTest, DirectBlendingDrawsWhatSdlDraws) {
    art.Svg("glass", 64, 64,
            "<rect x=\"2\" y=\"2\" width=\"60\" height=\"60\" rx=\"14\" fill=\"#3080f0\" fill-opacity=\"0.7\"/>"
            "<rect x=\"20\" y=\"20\" width=\"24\" height=\"24\" fill=\"#ffffff\"/>");
    AddSprite("red", nullptr, {300, 500}, {-100, 100, 0});
    ui::Panel* list = AddPanel("List", 1);
    list->SetClipping(ui::Clipping::Hard);
    list->SetBaseClipRegion({0, 0, 400, 300});
    ui::Sprite* card = AddSprite("glass", list->node(), {360, 140}, {30, 120, 0});
    card->SetType(ui::SpriteType::Sliced);
    card->SetBorder({16, 16, 16, 16});
    AddSprite("", list->node(), {500, 60}, {0, -130, 0}, 1)->SetColor({0.9f, 0.6f, 0.2f, 0.5f});
    ui::Panel* popup = AddPanel("Popup", 10);
    ui::Sprite* dim = AddSprite("", popup->node(), {720, 1280}, {}, -1);
    dim->SetFullScreen(true);
    dim->SetColor({0, 0, 0, 0.45f});
    ui::Sprite* panel = AddSprite("glass", popup->node(), {300, 200}, {120, -300, 0});
    panel->SetType(ui::SpriteType::Sliced);
    panel->SetBorder({16, 16, 16, 16});
    // Tinted: a sliced sprite at its size and one on a node scaling in, and texts.
    ui::Sprite* tinted = AddSprite("glass", popup->node(), {260, 120}, {-150, 300, 0}, 2);
    tinted->SetType(ui::SpriteType::Sliced);
    tinted->SetBorder({16, 16, 16, 16});
    tinted->SetColor({0.3f, 0.9f, 0.5f, 0.8f});
    Node* growing = Node::Create("Growing", popup->node());
    growing->SetLocalPosition({150, 300, 0});
    growing->SetLocalScale({1.5f, 1.5f, 1.0f});
    ui::Sprite* scaled = AddSprite("glass", growing, {120, 90}, {}, 2);
    scaled->SetType(ui::SpriteType::Sliced);
    scaled->SetBorder({16, 16, 16, 16});
    scaled->SetColor({1.0f, 0.5f, 0.2f, 1.0f});
    AddLabel("Stage Clear", popup->node(), {400, 80}, {0, 450, 0}, 3)->SetColor({0.2f, 0.25f, 0.4f, 1.0f});
    // Whole pictures: one untinted at an odd size, one tinted on the scaling node.
    AddSprite("glass", popup->node(), {131, 77}, {-250, -100, 0}, 2);
    AddSprite("glass", growing, {70, 70}, {0, 80, 0}, 2)->SetColor({0.6f, 0.6f, 1.0f, 0.9f});
    AddLabel("3 / 20", growing, {200, 50}, {0, -80, 0}, 3)->SetColor({1.0f, 0.9f, 0.3f, 0.7f});

    const std::vector<std::uint8_t> direct = Render().Bytes();
    out.Ui().SetTargetSurface(nullptr);
    const std::vector<std::uint8_t> bySdl = Render().Bytes();
    ASSERT_EQ(direct.size(), bySdl.size());
    int worst = 0;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < direct.size(); ++i) {
        worst = std::max(worst, std::abs(int(direct[i]) - int(bySdl[i])));
        changed += direct[i] != bySdl[i];
    }
    EXPECT_LE(worst, 2);
    EXPECT_LT(changed, direct.size() / 100);
    EXPECT_NE(At(0, 0), kBackground);  // the dim darkened the background
    EXPECT_GT(out.Ui().LastFrame().texts, 0u);
}


// Turned translucent plain rectangles (the dividers of a prize wheel, a turned bar filled part
// way, a turned plain radial fill) drawn straight into the picture land where SDL's triangles
// land, in the same colour: only pixels along their edges may differ.
TEST_F(RenderTest, TurnedPlainRectanglesDrawWhatSdlDraws) {
    for (float degrees : {7.0f, 33.0f, 61.0f, 152.0f, 241.0f}) {
        Node* spoke = Node::Create("Spoke", root);
        spoke->SetLocalEulerAngles({0, 0, degrees});
        ui::Sprite* line = AddSprite("", spoke, {6, 250}, {0, 125, 0}, 1);
        line->SetColor({1.0f, 1.0f, 1.0f, 0.9f});
    }
    ui::Sprite* bar = AddSprite("", nullptr, {300, 40}, {0, -400, 0}, 1);
    bar->node()->SetLocalEulerAngles({0, 0, 20});
    bar->SetColor({0.2f, 0.8f, 0.4f, 0.6f});
    bar->SetType(ui::SpriteType::Filled);
    bar->SetFillDirection(ui::FillDirection::Horizontal);
    bar->SetFillAmount(0.6f);
    ui::Sprite* wedge = AddSprite("", nullptr, {200, 200}, {0, 400, 0}, 1);
    wedge->node()->SetLocalEulerAngles({0, 0, 35});
    wedge->SetColor({0.9f, 0.3f, 0.2f, 0.8f});
    wedge->SetType(ui::SpriteType::Filled);
    wedge->SetFillDirection(ui::FillDirection::Radial360);
    wedge->SetFillAmount(0.3f);

    const std::vector<std::uint8_t> direct = Render().Bytes();
    out.Ui().SetTargetSurface(nullptr);
    const std::vector<std::uint8_t> bySdl = Render().Bytes();
    ASSERT_EQ(direct.size(), bySdl.size());
    std::size_t drawn = 0, changed = 0;
    for (std::size_t i = 0; i < direct.size(); i += 4) {
        const bool background = bySdl[i] == kBackground.r && bySdl[i + 1] == kBackground.g && bySdl[i + 2] == kBackground.b;
        drawn += !background;
        bool differs = false;
        for (std::size_t k = 0; k < 4; ++k) differs = differs || std::abs(int(direct[i + k]) - int(bySdl[i + k])) > 2;
        changed += differs;
    }
    EXPECT_GT(drawn, 5u * 6 * 200);
    EXPECT_LT(changed, drawn / 15) << changed << " of " << drawn;
}

}  // namespace
}  // namespace sdltest
