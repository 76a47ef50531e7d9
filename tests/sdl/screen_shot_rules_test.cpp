// The capture's rectangle rules, the overlay blend and the resize, on pictures in memory.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/screen_shot_maker.h"
#include "platform/sdl/image.h"
#include "support/temp_folder.h"

namespace {

using Korvo::AnchorHorizontal;
using Korvo::AnchorVertical;
using Korvo::PixelRect;
using Korvo::ScreenShotMaker;
using Korvo::ScreenShotOption;
using Korvo::ScreenShotOptionExtension;
using platform::sdl::Image;
using platform::sdl::Rgba;

// Returned as a shared pointer because ScreenShotMaker's overlay is assigned from it, while
// MergeOverlay takes the base by reference. One flat colour means that a changed channel can only
// come from the blend.
std::shared_ptr<Image> Filled(int w, int h, Rgba c) {
    auto image = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->SetPixel(x, y, c);
    return image;
}

// Covers how the block's size and position are worked out. The default on 540 x 960 takes 324 x
// 384 and halves the free 216 x 576, giving (108, 288). Size factors above 1 are held to the
// picture, so 2 yields the whole 100 x 200.
TEST(ScreenShotRulesTest, CropTakesItsBlockByAnchorAndOffset) {
    struct Case {
        ScreenShotOption option;
        int w, h;
        PixelRect expected;
    };
    // Here Top means y = 0, and a positive horizontal offset moves right whichever side is the
    // anchor. Right with 0.3 starts at 50, would go to 50 + 30 = 80, and is held at 50, the last x
    // where a 50-wide block fits. Top with -1 is likewise held at 0.
    const Case cases[] = {
        {{}, 540, 960, {108, 288, 324, 384}},  // the default: 0.6 x 0.4, centred
        {{0.5f, 0.5f, AnchorHorizontal::Left, 0.f, AnchorVertical::Top, 0.f}, 100, 200, {0, 0, 50, 100}},
        {{0.5f, 0.5f, AnchorHorizontal::Right, 0.f, AnchorVertical::Bottom, 0.f}, 100, 200, {50, 100, 50, 100}},
        // Offsets are fractions of the whole picture, then clamped to the free space.
        {{0.5f, 0.5f, AnchorHorizontal::Left, 0.1f, AnchorVertical::Top, 0.25f}, 100, 200, {10, 50, 50, 100}},
        {{0.5f, 0.5f, AnchorHorizontal::Right, 0.3f, AnchorVertical::Top, -1.f}, 100, 200, {50, 0, 50, 100}},
        {{2.f, 2.f, AnchorHorizontal::Center, 0.f, AnchorVertical::Middle, 0.f}, 100, 200, {0, 0, 100, 200}},
    };
    for (const Case& c : cases) {
        const PixelRect r = ScreenShotOptionExtension::Crop(c.option, c.w, c.h);
        EXPECT_EQ(r, c.expected) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
}

TEST(ScreenShotRulesTest, PlaceCountsItsVerticalAnchorFromTheTopRowsAndOffsetsFromTheFreeSpace) {
    struct Case {
        ScreenShotOption option;
        PixelRect expected;
    };
    // A 324 x 384 picture, an overlay scaled to 324 x 162.
    const Case cases[] = {
        {{}, {65, 160, 194, 64}},
        {{0.6f, 0.4f, AnchorHorizontal::Left, 0.f, AnchorVertical::Top, 0.f}, {0, 320, 194, 64}},
        {{0.6f, 0.4f, AnchorHorizontal::Right, 0.f, AnchorVertical::Bottom, 0.f}, {130, 0, 194, 64}},
        {{0.6f, 0.4f, AnchorHorizontal::Left, 0.5f, AnchorVertical::Top, 0.25f}, {65, 240, 194, 64}},
        {{0.6f, 0.4f, AnchorHorizontal::Right, 0.5f, AnchorVertical::Bottom, 0.5f}, {65, 160, 194, 64}},
    };
    for (const Case& c : cases) {
        const PixelRect r = ScreenShotOptionExtension::Place(c.option, 324, 384, 324, 162);
        EXPECT_EQ(r, c.expected) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
}

TEST(ScreenShotRulesTest, OverlayBlendsByItsAlphaIntoItsPlacedBlock) {
    auto base = Filled(324, 384, {10, 20, 30, 40});
    // Columns 100 to 199 keep this opaque red. The loop below gives the left half a strong green
    // with alpha 0, so green in the result would show that clear pixels leak their colour. The 2:1
    // shape matches the 324 x 162 overlay of the placement test.
    auto overlay = Filled(200, 100, {250, 0, 0, 255});
    // The overlay's left half is clear, its right half half-transparent in the top row band.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) overlay->SetPixel(x, y, {0, 250, 0, 0});
    ScreenShotMaker maker;
    maker.overlay = overlay;
    // The block covers columns 65 to 258 and rows 160 to 223, so the checks sit on its last pixels
    // and just outside them. Image rows count upward, which is why row 159 is below.
    maker.MergeOverlay(*base);  // the default placement: 194 x 64 at (65, 160)
    EXPECT_EQ(base->Pixel(64, 190), (Rgba{10, 20, 30, 40})) << "left of the block";
    EXPECT_EQ(base->Pixel(258, 190), (Rgba{250, 0, 0, 255})) << "alpha 1 replaces, alpha included";
    EXPECT_EQ(base->Pixel(258, 159), (Rgba{10, 20, 30, 40})) << "below the block";
    EXPECT_EQ(base->Pixel(258, 223), (Rgba{250, 0, 0, 255}));
    EXPECT_EQ(base->Pixel(258, 224), (Rgba{10, 20, 30, 40})) << "above the block";
    EXPECT_EQ(base->Pixel(70, 190), (Rgba{10, 20, 30, 40})) << "alpha 0 leaves the picture alone";
    EXPECT_EQ(base->Pixel(259, 190), (Rgba{10, 20, 30, 40})) << "right of the block";

    auto half = Filled(4, 4, {200, 100, 0, 128});
    auto grey = Filled(4, 4, {0, 0, 0, 255});
    ScreenShotMaker blend;
    blend.overlay = half;
    // Size factors of 1 lay the 4 x 4 overlay exactly over the 4 x 4 base, so no scaling or edge
    // disturbs the numbers. Red becomes 200 x 128 / 255 = 100.4, stored as 100, and alpha 255 -
    // 127 x 128 / 255 = 191.25, stored as 191.
    blend.MergeOverlay(*grey, {1.f, 1.f, AnchorHorizontal::Left, 0.f, AnchorVertical::Bottom, 0.f});
    const Rgba mixed = grey->Pixel(1, 1);
    // s + (o - s) * a with a = 128 / 255 on every channel, alpha too: 1 - (1 - a) * a = 0.75.
    EXPECT_EQ(mixed, (Rgba{100, 50, 0, 191})) << int(mixed.r) << "," << int(mixed.g) << "," << int(mixed.a);
}

// Pins the sampling position to x / width, not to the middle of each target pixel. The source
// centres lie at 1/4 and 3/4; sampling at 1/8, 3/8, 5/8 and 7/8 would give reds of 0, 50, 150 and
// 200 instead of 0, 0, 100 and 200.
TEST(ScreenShotRulesTest, ResizeSamplesBilinearlyAndKeepsTheEdgesClamped) {
    Image source(2, 1);
    source.SetPixel(0, 0, {0, 0, 0, 255});
    source.SetPixel(1, 0, {200, 100, 40, 255});
    const auto wide = ScreenShotMaker::ResizeImage(source, 4, 1);
    // Samples at u = 0, 1/4, 2/4, 3/4: clamped at the left, halfway between the centres, then
    // the right pixel.
    EXPECT_EQ(wide->Pixel(0, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(wide->Pixel(1, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(wide->Pixel(2, 0), (Rgba{100, 50, 20, 255}));
    EXPECT_EQ(wide->Pixel(3, 0), (Rgba{200, 100, 40, 255}));
}

TEST(ScreenShotRulesTest, EncodedPngDecodesToTheSamePicture) {
    Image picture(3, 2);
    picture.SetPixel(0, 0, {1, 2, 3, 255});
    // Opposite corners of a picture with unequal sides expose flipped rows or columns, and the
    // alpha of 100 shows whether colour survives partial transparency unscaled.
    picture.SetPixel(2, 1, {250, 128, 7, 100});
    const std::vector<std::uint8_t> png = picture.EncodePng();
    testing_support::TempFolder folder;
    // Building the string from the iterator pair keeps the zero bytes a PNG contains; a C string
    // would end at the first one.
    testing_support::WriteBytes(folder / "p.png", std::string(png.begin(), png.end()));
    const Image back = Image::LoadPng(folder / "p.png");
    // The sizes are asserted first, since equal bytes alone would not tell a 3 x 2 picture from a
    // 2 x 3 one.
    ASSERT_EQ(back.Width(), 3);
    ASSERT_EQ(back.Height(), 2);
    EXPECT_EQ(back.Bytes(), picture.Bytes());
}

}  // namespace
