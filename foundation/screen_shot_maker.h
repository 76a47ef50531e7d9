#pragma once
// Captures the frame the game draws into a picture at a reduced size, cuts a block out of it
// by a crop rule and blends an overlay picture into it by a placement rule.
//
//   auto* maker = node->AddComponent<Korvo::ScreenShotMaker>();
//   maker->cameras = {platform::Camera::Main()};
//   maker->TakeScreenShot([](std::shared_ptr<platform::sdl::Image> shot) { ... });   // after this frame
//   std::shared_ptr<platform::sdl::Image> now = maker->TakeCroppedScreenShot(720, 1280);
//
// Pictures are 8-bit RGBA; a pixel rectangle is (x, y, width, height) with x from the left
// column and y from the bottom row (platform::sdl::Image's coordinates). The capture renders
// the game's whole frame (the world the cameras show and the UI over it, one draw list) into an
// off-screen target of the screen's size times sizeRate; `cameras` says that the maker is set
// up (isEnabled), the renderer draws every camera's view in one pass.
//
// Pictures are shared: lastScreenShot keeps one reference, a callback gets another, and a
// picture is freed when the last holder lets go. `size` takes no part in the capture.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/sdl/image.h"

namespace Korvo {

enum class AnchorHorizontal : std::int32_t { Left = 0, Center = 1, Right = 2 };
enum class AnchorVertical : std::int32_t { Top = 0, Middle = 1, Bottom = 2 };

// A block of a picture by fractions of a size, an anchor and offsets.
struct ScreenShotOption {
    float width = 0.6f;
    float height = 0.4f;
    AnchorHorizontal anchorX = AnchorHorizontal::Center;
    float offsetX = 0.0f;
    AnchorVertical anchorY = AnchorVertical::Middle;
    float offsetY = 0.0f;
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct ScreenShotOptionExtension {
    // The block of a w x h picture to keep: width and height are fractions of the picture,
    // offsets fractions of the whole picture towards higher x and y. The vertical anchor counts
    // from row 0: Top is the bottom row of the capture.
    static PixelRect Crop(const ScreenShotOption& option, int w, int h);
    // Where an overlay of nominal size iw x ih goes on a bw x bh picture: width and height are
    // fractions of the overlay's size, offsets fractions of the free space (half of it when
    // centred) away from the anchored edge. Top is the highest rows.
    static PixelRect Place(const ScreenShotOption& option, int bw, int bh, int iw, int ih);
};

class ScreenShotMaker : public platform::Component {
public:
    using Picture = std::shared_ptr<platform::sdl::Image>;

    // The capture component made last (null when it is gone).
    static ScreenShotMaker* instance();

    std::vector<platform::Camera*> cameras;
    std::int32_t size = 320;
    float sizeRate = 0.5f;
    ScreenShotOption crop;
    Picture overlay;  // none: nothing is blended in
    ScreenShotOption merge;
    Picture lastScreenShot;

    bool isEnabled() const { return !cameras.empty(); }

    // After the end of this frame: captures at the screen's size and keeps it in lastScreenShot.
    void TakeScreenShot();
    // The same at a size (or at the screen's size); the callback gets the capture too.
    void TakeScreenShot(int width, int height, std::function<void(Picture)> callback);
    void TakeScreenShot(std::function<void(Picture)> callback);

    // Captures now: the centred width x height block (reduced by sizeRate) of the frame, cut by
    // the option (whole when it is 1 x 1 without offsets), with the overlay blended in.
    Picture TakeCroppedScreenShot(int width, int height);
    Picture TakeCroppedScreenShot(int width, int height, const ScreenShotOption& option);
    // Renders the frame and reads its centred block.
    Picture CaptureFrame(int width, int height);

    static Picture CropImage(const platform::sdl::Image& source, const ScreenShotOption& option);
    // A width x height picture sampled bilinearly from source (edges clamped).
    static Picture ResizeImage(const platform::sdl::Image& source, int width, int height);
    // Blends the overlay into source in place by its alpha; nothing without an overlay.
    void MergeOverlay(platform::sdl::Image& source);
    void MergeOverlay(platform::sdl::Image& source, const ScreenShotOption& option);

    // Lets go of the remembered capture.
    void Clear() { lastScreenShot.reset(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    platform::Routine DoTakeScreenShot(int width, int height, std::function<void(Picture)> callback);
};

}  // namespace Korvo
