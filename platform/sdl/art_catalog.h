#pragma once
// Where the art lives, by the names the widgets carry:
//
//   sprite (atlas, name)  -> <assets>/sprites/<atlas>/<name>.svg   (or .png; no atlas: sprites/<name>)
//   texture name          -> <assets>/textures/<name>.svg          (or .png; the name may hold folders)
//   font name             -> <assets>/fonts/<name>.ttf when there is one, else the system's DejaVu
//                            Sans: bold for a name holding "Header" or "Bold", regular otherwise
//
// Names are data: a name that would leave its folder (an absolute path, a ".." step) finds
// nothing, like a missing file.
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform::sdl {

class ArtCatalog {
public:
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // The packaged-asset folder (FileSystem::AssetsPath()) unless another is given.
    ArtCatalog();
    explicit ArtCatalog(std::filesystem::path assetsRoot);

    const std::filesystem::path& AssetsRoot() const { return root_; }

    std::optional<std::filesystem::path> SpriteFile(std::string_view atlas, std::string_view sprite) const;
    std::optional<std::filesystem::path> TextureFile(std::string_view texture) const;
    std::filesystem::path FontFile(std::string_view font) const;

private:
    std::optional<std::filesystem::path> Find(std::string_view folder, std::string_view relative) const;

    std::filesystem::path root_;
};

}  // namespace platform::sdl
