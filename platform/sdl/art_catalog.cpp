#include "platform/sdl/art_catalog.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/engine/file_system.h"
#include "platform/engine/log.h"

namespace platform::sdl {

namespace {
bool ContainsNoCase(std::string_view text, std::string_view part) {
    auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}
bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The language fonts drawn with a face of the CJK collection, by the name's ending.
struct CjkFace {
    std::string_view suffix;
    std::string_view family;
};
constexpr CjkFace kCjkFaces[] = {
    {"_ja", "Noto Sans CJK JP"},
    {"_ko", "Noto Sans CJK KR"},
    {"_zh-cn", "Noto Sans CJK SC"},
    {"_zh-tw", "Noto Sans CJK TC"},
};
}  // namespace

ArtCatalog::ArtCatalog() : root_(FileSystem::AssetsPath()) {}
ArtCatalog::ArtCatalog(std::filesystem::path assetsRoot) : root_(std::move(assetsRoot)) {}

std::optional<std::filesystem::path> ArtCatalog::Find(std::string_view folder, std::string_view relative) const {
    if (relative.empty()) return std::nullopt;
    const std::filesystem::path base = root_ / std::string(folder);
    for (const char* ext : {".svg", ".png"}) {
        try {
            std::filesystem::path p = FileSystem::Confine(base, std::string(relative) + ext);
            if (FileSystem::FileExists(p)) return p;
        } catch (const std::exception&) {
            return std::nullopt;  // a name that leaves its folder names nothing
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> ArtCatalog::SpriteFile(std::string_view atlas, std::string_view sprite) const {
    if (sprite.empty()) return std::nullopt;
    if (atlas.empty()) return Find("sprites", sprite);
    // One folder per atlas: the atlas name may not carry a path of its own.
    if (atlas.find('/') != std::string_view::npos || atlas.find('\\') != std::string_view::npos || atlas == "." ||
        atlas == "..")
        return std::nullopt;
    if (sprite.find('/') != std::string_view::npos || sprite.find('\\') != std::string_view::npos) return std::nullopt;
    return Find("sprites", std::string(atlas) + "/" + std::string(sprite));
}

std::optional<std::filesystem::path> ArtCatalog::TextureFile(std::string_view texture) const {
    return Find("textures", texture);
}

std::filesystem::path ArtCatalog::FontFile(std::string_view font) const { return FontFaceOf(font).file; }

FontFace ArtCatalog::FontFaceOf(std::string_view font) const {
    if (!font.empty()) {
        try {
            std::filesystem::path p = FileSystem::Confine(root_ / "fonts", std::string(font) + ".ttf");
            if (FileSystem::FileExists(p)) return {p, {}};
        } catch (const std::exception&) {
            // fall back to the system font
        }
    }
    const bool bold = ContainsNoCase(font, "header") || ContainsNoCase(font, "bold");
    for (const CjkFace& face : kCjkFaces) {
        if (!EndsWith(font, face.suffix)) continue;
        const std::filesystem::path& file = bold ? cjkBold_ : cjkRegular_;
        if (FileSystem::FileExists(file)) return {file, std::string(face.family)};
        Log::Warning("ArtCatalog: the font " + file.string() + " is missing; " + std::string(font) +
                     " falls back to DejaVu Sans and may draw boxes");
        break;
    }
    return {bold ? kBoldFont : kRegularFont, {}};
}

void ArtCatalog::SetCjkFontFiles(std::filesystem::path regular, std::filesystem::path bold) {
    cjkRegular_ = std::move(regular);
    cjkBold_ = std::move(bold);
}

}  // namespace platform::sdl
