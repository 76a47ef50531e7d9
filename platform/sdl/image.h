#pragma once
// A picture in memory: 8-bit RGBA pixels, as the off-screen renderer produces them. Tests read
// pixels in screen coordinates (origin bottom-left, y up), like every other coordinate of the
// engine; the rows are stored top first, as PNG files keep them.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace platform::sdl {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Rgba& o) const { return !(*this == o); }
    // The largest difference of the colour channels (alpha not counted).
    int Distance(const Rgba& o) const;
};

class Image {
public:
    Image() = default;
    // Raises ArgumentOutOfRangeException unless both are at least 1.
    Image(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0; }

    // The pixel at screen coordinates (origin bottom-left, y up). Raises IndexOutOfRangeException
    // outside the picture.
    Rgba Pixel(int x, int y) const;
    void SetPixel(int x, int y, Rgba colour);
    // The rows, top first, 4 bytes a pixel.
    std::vector<std::uint8_t>& Bytes() { return bytes_; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    // How many pixels of the screen rectangle (x, y: bottom-left corner; clipped to the picture)
    // differ from the colour by more than tolerance in some channel.
    int CountDifferent(int x, int y, int width, int height, Rgba colour, int tolerance = 8) const;

    // Raises IOException when the file cannot be written.
    void SavePng(const std::filesystem::path& file) const;
    // The picture as the bytes of a PNG file. Raises IOException when it cannot be encoded.
    std::vector<std::uint8_t> EncodePng() const;
    // Raises FileNotFoundException for a missing file, IOException for one that is not a picture.
    static Image LoadPng(const std::filesystem::path& file);
    // Decodes PNG or JPEG bytes; IOException for bytes that are not such a picture.
    static Image Decode(std::span<const std::uint8_t> encoded);

private:
    std::size_t Offset(int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace platform::sdl
