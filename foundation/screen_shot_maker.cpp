#include "foundation/screen_shot_maker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/routine_util.h"
#include "platform/sdl/offscreen_renderer.h"

namespace Korvo {

namespace {

using platform::sdl::Image;
using platform::sdl::Rgba;

ScreenShotMaker*& Latest() {
    static ScreenShotMaker* latest = nullptr;
    return latest;
}

int FloorOf(float value) { return static_cast<int>(std::floor(value)); }

// The picture's pixel as four floats in [0, 1].
struct Colour {
    float r, g, b, a;
};

Colour ToColour(Rgba p) { return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f}; }

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Rgba ToRgba(const Colour& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Bilinear sample at normalised coordinates, texel centres at (i + 0.5) / size, edges clamped.
Colour Sample(const Image& source, float u, float v) {
    const int w = source.Width(), h = source.Height();
    const float fx = u * static_cast<float>(w) - 0.5f;
    const float fy = v * static_cast<float>(h) - 0.5f;
    const int x0 = FloorOf(fx), y0 = FloorOf(fy);
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    auto at = [&](int x, int y) { return ToColour(source.Pixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1))); };
    const Colour c00 = at(x0, y0), c10 = at(x0 + 1, y0), c01 = at(x0, y0 + 1), c11 = at(x0 + 1, y0 + 1);
    auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
    auto channel = [&](float Colour::*m) {
        return mix(mix(c00.*m, c10.*m, tx), mix(c01.*m, c11.*m, tx), ty);
    };
    return {channel(&Colour::r), channel(&Colour::g), channel(&Colour::b), channel(&Colour::a)};
}

// Copies the block of source at rect into a new picture of rect's size.
ScreenShotMaker::Picture CopyBlock(const Image& source, const PixelRect& rect) {
    auto out = std::make_shared<Image>(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) out->SetPixel(x, y, source.Pixel(rect.x + x, rect.y + y));
    return out;
}

}  // namespace

PixelRect ScreenShotOptionExtension::Crop(const ScreenShotOption& option, int w, int h) {
    const int cw = std::min(w, FloorOf(option.width * static_cast<float>(w)));
    const int ch = std::min(h, FloorOf(option.height * static_cast<float>(h)));
    const int freeX = w - cw;
    int x = option.anchorX == AnchorHorizontal::Left ? 0
            : option.anchorX == AnchorHorizontal::Center ? FloorOf(static_cast<float>(freeX) * 0.5f)
                                                         : freeX;
    x = std::clamp(FloorOf(static_cast<float>(x) + option.offsetX * static_cast<float>(w)), 0, std::max(0, freeX));
    const int freeY = h - ch;
    int y = option.anchorY == AnchorVertical::Top ? 0
            : option.anchorY == AnchorVertical::Middle ? FloorOf(static_cast<float>(freeY) * 0.5f)
                                                       : freeY;
    y = std::clamp(FloorOf(static_cast<float>(y) + option.offsetY * static_cast<float>(h)), 0, std::max(0, freeY));
    return {x, y, cw, ch};
}

PixelRect ScreenShotOptionExtension::Place(const ScreenShotOption& option, int bw, int bh, int iw, int ih) {
    const int pw = std::min(bw, FloorOf(option.width * static_cast<float>(iw)));
    const int ph = std::min(bh, FloorOf(option.height * static_cast<float>(ih)));
    const int freeX = bw - pw;
    const int halfX = FloorOf(static_cast<float>(freeX) * 0.5f);
    int x = 0, kx = freeX;
    if (option.anchorX == AnchorHorizontal::Center) x = halfX, kx = halfX;
    if (option.anchorX == AnchorHorizontal::Right) x = freeX, kx = -freeX;
    x = std::clamp(FloorOf(static_cast<float>(x) + option.offsetX * static_cast<float>(kx)), 0, std::max(0, freeX));
    const int freeY = bh - ph;
    const int halfY = FloorOf(static_cast<float>(freeY) * 0.5f);
    int y = 0, ky = freeY;  // Bottom
    if (option.anchorY == AnchorVertical::Middle) y = halfY, ky = halfY;
    if (option.anchorY == AnchorVertical::Top) y = freeY, ky = -freeY;
    y = std::clamp(FloorOf(static_cast<float>(y) + option.offsetY * static_cast<float>(ky)), 0, std::max(0, freeY));
    return {x, y, pw, ph};
}

ScreenShotMaker* ScreenShotMaker::instance() { return Latest(); }

void ScreenShotMaker::OnCreate() { Latest() = this; }

void ScreenShotMaker::OnDestroy() {
    Clear();
    if (Latest() == this) Latest() = nullptr;
}

void ScreenShotMaker::TakeScreenShot() {
    StartRoutine(DoTakeScreenShot(platform::Screen::Width(), platform::Screen::Height(), nullptr), "DoTakeScreenShot");
}

void ScreenShotMaker::TakeScreenShot(int width, int height, std::function<void(Picture)> callback) {
    StartRoutine(DoTakeScreenShot(width, height, std::move(callback)), "DoTakeScreenShot");
}

void ScreenShotMaker::TakeScreenShot(std::function<void(Picture)> callback) {
    TakeScreenShot(platform::Screen::Width(), platform::Screen::Height(), std::move(callback));
}

platform::Routine ScreenShotMaker::DoTakeScreenShot(int width, int height, std::function<void(Picture)> callback) {
    co_await RoutineUtil::waitForEndOfFrame;
    lastScreenShot = TakeCroppedScreenShot(width, height);
    if (callback) callback(lastScreenShot);
}

ScreenShotMaker::Picture ScreenShotMaker::TakeCroppedScreenShot(int width, int height) {
    return TakeCroppedScreenShot(width, height, crop);
}

ScreenShotMaker::Picture ScreenShotMaker::TakeCroppedScreenShot(int width, int height, const ScreenShotOption& option) {
    Picture image = CaptureFrame(width, height);
    if (option.width == 1.0f && option.height == 1.0f && option.offsetX == 0.0f && option.offsetY == 0.0f) {
        if (overlay) MergeOverlay(*image, merge);
        return image;
    }
    Picture cropped = CropImage(*image, option);
    if (overlay) MergeOverlay(*cropped, merge);
    return cropped;
}

ScreenShotMaker::Picture ScreenShotMaker::CaptureFrame(int width, int height) {
    const int screenW = platform::Screen::Width(), screenH = platform::Screen::Height();
    const int rw = std::max(1, static_cast<int>(static_cast<float>(screenW) * sizeRate));
    const int rh = std::max(1, static_cast<int>(static_cast<float>(screenH) * sizeRate));
    Picture frame;
    {
        // The off-screen target lives for this capture only. Rendering sets the engine's screen
        // to the target's size (the UI is laid out for it); the real size is put back after.
        platform::sdl::OffscreenRenderer target(rw, rh);
        try {
            frame = std::make_shared<Image>(target.Render());
        } catch (...) {
            platform::Screen::SetSize(screenW, screenH);
            throw;
        }
        platform::Screen::SetSize(screenW, screenH);
    }
    const int cw = std::clamp(static_cast<int>(sizeRate * static_cast<float>(width)), 1, rw);
    const int ch = std::clamp(static_cast<int>(sizeRate * static_cast<float>(height)), 1, rh);
    if (cw == rw && ch == rh) return frame;
    return CopyBlock(*frame, {(rw - cw) / 2, (rh - ch) / 2, cw, ch});
}

ScreenShotMaker::Picture ScreenShotMaker::CropImage(const Image& source, const ScreenShotOption& option) {
    PixelRect rect = ScreenShotOptionExtension::Crop(option, source.Width(), source.Height());
    rect.width = std::max(1, rect.width);  // a picture has at least one pixel
    rect.height = std::max(1, rect.height);
    return CopyBlock(source, rect);
}

ScreenShotMaker::Picture ScreenShotMaker::ResizeImage(const Image& source, int width, int height) {
    auto out = std::make_shared<Image>(width, height);
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
            out->SetPixel(j, i, ToRgba(Sample(source, static_cast<float>(j) / static_cast<float>(width),
                                              static_cast<float>(i) / static_cast<float>(height))));
    return out;
}

void ScreenShotMaker::MergeOverlay(Image& source) { MergeOverlay(source, merge); }

void ScreenShotMaker::MergeOverlay(Image& source, const ScreenShotOption& option) {
    if (!overlay || overlay->Empty()) return;
    const int sw = source.Width(), sh = source.Height();
    const int iw = sw;
    const int ih = FloorOf(static_cast<float>(overlay->Height()) / static_cast<float>(overlay->Width()) * static_cast<float>(sw));
    const PixelRect rect = ScreenShotOptionExtension::Place(option, sw, sh, iw, ih);
    if (rect.width < 1 || rect.height < 1) return;  // nothing to blend
    const Picture scaled = ResizeImage(*overlay, rect.width, rect.height);
    const int x0 = std::clamp(rect.x, 0, sw - rect.width), y0 = std::clamp(rect.y, 0, sh - rect.height);
    const int x1 = std::min(sw, x0 + rect.width), y1 = std::min(sh, y0 + rect.height);
    for (int x = x0; x < x1; ++x) {
        for (int y = y0; y < y1; ++y) {
            const Colour s = ToColour(source.Pixel(x, y));
            const Colour o = ToColour(scaled->Pixel(x - x0, y - y0));
            const float a = std::clamp(o.a, 0.0f, 1.0f);
            source.SetPixel(x, y, ToRgba({s.r + (o.r - s.r) * a, s.g + (o.g - s.g) * a, s.b + (o.b - s.b) * a,
                                          s.a + (o.a - s.a) * a}));
        }
    }
}

}  // namespace Korvo
