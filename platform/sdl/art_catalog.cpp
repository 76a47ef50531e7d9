#include "platform/sdl/art_catalog.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/engine/file_system.h"

namespace platform::sdl {

namespace {
bool ContainsNoCase(std::string_view text, std::string_view part) {
    auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}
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

std::filesystem::path ArtCatalog::FontFile(std::string_view font) const {
    if (!font.empty()) {
        try {
            std::filesystem::path p = FileSystem::Confine(root_ / "fonts", std::string(font) + ".ttf");
            if (FileSystem::FileExists(p)) return p;
        } catch (const std::exception&) {
            // fall back to the system font
        }
    }
    return (ContainsNoCase(font, "header") || ContainsNoCase(font, "bold")) ? kBoldFont : kRegularFont;
}

}  // namespace platform::sdl
