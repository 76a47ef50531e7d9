#pragma once
// Where the art lives, by the names the widgets carry:
//
//   sprite (atlas, name)  -> <assets>/sprites/<atlas>/<name>.svg   (or .png; no atlas: sprites/<name>)
//   texture name          -> <assets>/textures/<name>.svg          (or .png; the name may hold folders)
//   font name             -> <assets>/fonts/<name>.ttf when there is one; else a language's font
//                            (a name ending in "_ja", "_ko", "_zh-cn" or "_zh-tw") is that
//                            language's face of the system's Noto Sans CJK collection; else,
//                            and when that collection is missing (logged as a warning), the
//                            system's DejaVu Sans. Bold for a name holding "Header" or "Bold".
//
// Names are data: a name that would leave its folder (an absolute path, a ".." step) finds
// nothing, like a missing file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::sdl {

// A font file and the face in it: the face whose family name is `family`, or the first face
// when family is empty.
struct FontFace {
    std::filesystem::path file;
    std::string family;
    bool operator==(const FontFace&) const = default;
};

class ArtCatalog {
public:
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* kRegularCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    static constexpr const char* kBoldCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

    // The packaged-asset folder (FileSystem::AssetsPath()) unless another is given.
    ArtCatalog();
    explicit ArtCatalog(std::filesystem::path assetsRoot);

    const std::filesystem::path& AssetsRoot() const { return root_; }

    std::optional<std::filesystem::path> SpriteFile(std::string_view atlas, std::string_view sprite) const;
    std::optional<std::filesystem::path> TextureFile(std::string_view texture) const;
    // The file of FontFaceOf.
    std::filesystem::path FontFile(std::string_view font) const;
    FontFace FontFaceOf(std::string_view font) const;
    // Where the CJK collections are looked for (tests point it at a missing file).
    void SetCjkFontFiles(std::filesystem::path regular, std::filesystem::path bold);

private:
    std::optional<std::filesystem::path> Find(std::string_view folder, std::string_view relative) const;

    std::filesystem::path root_;
    std::filesystem::path cjkRegular_ = kRegularCjkFont;
    std::filesystem::path cjkBold_ = kBoldCjkFont;
};

}  // namespace platform::sdl
