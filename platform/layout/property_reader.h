#pragma once
// Reading one component's properties out of a layout file.
//
// A component type's reader (component_registry.h) gets a PropertyReader over the component's
// JSON object, reads every property it knows with the typed calls below and returns what to do
// with a new component. Each call checks the value (type, element count, range) and raises a
// LayoutError naming the file and the JSON pointer of the value; a property the reader never
// asked for is an unknown property, reported once the reader has returned (typos are caught).
// An absent property gives the fallback.
//
//   depth      -> r.Int("depth", 0)                    JSON integer
//   alpha      -> r.Float("alpha", 1, 0, 1)            JSON number within 0..1
//   size       -> r.Vec2("size", {100, 100}, 0)        [w, h]
//   position   -> r.Vec3("from", {})                   [x, y] or [x, y, z]; a missing z keeps the fallback's
//   color      -> r.Color("color", Color::White())     [r, g, b] or [r, g, b, a], each 0..1
//   style      -> r.Enum("style", TweenStyle::Once, {{"Once", ...}, ...})
//   foreground -> r.Node("foreground")                 a node path from the layout's root
//
// Art names read through Sprite / Texture / Font / Sound are also recorded as the layout's art
// references (Layout::ArtReferences), so a test can check each resolves to a shipped file.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/math_types.h"
#include "platform/ui/ui_types.h"

namespace platform::layout {

// One name of art a layout file uses. Sprites name an atlas as well.
enum class ArtKind { Sprite, Texture, Font, Sound };

struct ArtReference {
    ArtKind kind = ArtKind::Sprite;
    std::string atlas;  // sprites only
    std::string name;

    bool operator==(const ArtReference& o) const = default;
    bool operator<(const ArtReference& o) const;
};

// A node of the same layout instance that a component points at (a progress bar's foreground,
// a toggle's checkmark). Checked when the file is read: the path must name a node of the
// layout. Resolved on each instance through InstanceContext.
class NodeRef {
public:
    NodeRef() = default;

    bool Empty() const { return !set_; }
    // The path as written ("Frame/Fill"; empty for the layout's root).
    const std::string& Path() const { return path_; }
    // Where it was written in the file.
    const std::string& JsonPath() const { return jsonPath_; }

private:
    friend class PropertyReader;
    friend class InstanceContext;
    bool set_ = false;
    std::string path_;
    std::string jsonPath_;
    std::vector<std::uint32_t> indices_;  // child indices from the root
};

class PropertyReader {
public:
    // What the layout answers about its node tree while a component is read.
    struct Tree {
        // The child indices of the node at a path from the layout's root, or nothing.
        std::function<std::optional<std::vector<std::uint32_t>>(std::string_view path)> find;
        // The atlas of the Sprite on the node at those indices, or nothing without a Sprite.
        std::function<std::optional<std::string>(const std::vector<std::uint32_t>& indices)> spriteAtlas;
        // The indices of the node whose component is being read.
        std::vector<std::uint32_t> self;
    };

    // object is the component's JSON object; keys already handled by the loader count as read.
    PropertyReader(const nlohmann::json& object, std::string file, std::string jsonPath, const Tree& tree,
                   std::initializer_list<std::string_view> handledKeys);
    ~PropertyReader();
    PropertyReader(const PropertyReader&) = delete;
    PropertyReader& operator=(const PropertyReader&) = delete;

    const std::string& File() const { return file_; }
    // The JSON pointer of the component object.
    const std::string& JsonPath() const { return jsonPath_; }
    // The JSON pointer of one of its properties.
    std::string JsonPathOf(std::string_view key) const;

    bool Has(std::string_view key) const;

    bool Bool(std::string_view key, bool fallback);
    int Int(std::string_view key, int fallback, int min = std::numeric_limits<int>::min(),
            int max = std::numeric_limits<int>::max());
    float Float(std::string_view key, float fallback, float min = std::numeric_limits<float>::lowest(),
                float max = std::numeric_limits<float>::max());
    std::string String(std::string_view key, std::string fallback = {});
    // Each element within min..max.
    Vector2 Vec2(std::string_view key, Vector2 fallback, float min = std::numeric_limits<float>::lowest(),
                 float max = std::numeric_limits<float>::max());
    Vector3 Vec3(std::string_view key, Vector3 fallback);
    // An array of minCount..maxCount numbers, each within min..max; empty when absent.
    std::vector<float> Floats(std::string_view key, std::size_t minCount, std::size_t maxCount,
                              float min = std::numeric_limits<float>::lowest(),
                              float max = std::numeric_limits<float>::max());
    ui::Color Color(std::string_view key, ui::Color fallback);
    // [x, y, width, height]; width and height at least 0.
    ui::Rect Rect(std::string_view key, ui::Rect fallback);

    template <class E>
    E Enum(std::string_view key, E fallback, std::initializer_list<std::pair<std::string_view, E>> names) {
        std::vector<std::string_view> texts;
        for (const auto& n : names) texts.push_back(n.first);
        const std::optional<std::size_t> i = EnumIndex(key, texts);
        return i ? names.begin()[*i].second : fallback;
    }

    // A node path from the layout's root; empty when absent. A path that names no node of the
    // layout raises.
    NodeRef Node(std::string_view key);

    // Art names (recorded as references when not empty).
    std::string Sprite(std::string_view key, const std::string& atlas);
    // A sprite shown on another widget of the layout (a button's pressed look): its atlas is
    // that of the Sprite on the target node (this component's node when target is empty).
    // Raises when the target holds no Sprite.
    std::string SpriteOf(std::string_view key, const NodeRef& target);
    std::string Texture(std::string_view key);
    std::string Font(std::string_view key, std::string fallback);
    std::string Sound(std::string_view key);

    // The raw value of a key for structured properties (an animation's clips), marked read;
    // null when absent. The caller checks its shape and reports with Fail.
    const nlohmann::json* Json(std::string_view key) { return Find(key); }

    // Raises a LayoutError at a property (for checks the typed calls cannot make).
    [[noreturn]] void Fail(std::string_view key, std::string detail) const;

    // --- for the loader ---
    // Raises for the first property nobody read.
    void CheckAllRead() const;
    std::vector<ArtReference> TakeArtReferences() { return std::move(art_); }

private:
    const nlohmann::json* Find(std::string_view key);
    std::optional<std::size_t> EnumIndex(std::string_view key, const std::vector<std::string_view>& names);
    void Record(ArtKind kind, std::string atlas, std::string name);

    const nlohmann::json& object_;
    std::string file_;
    std::string jsonPath_;
    const Tree& tree_;
    std::vector<std::string> read_;
    std::vector<ArtReference> art_;
};

// Escapes one step of a JSON pointer ("~" and "/").
std::string JsonPointerStep(std::string_view key);

}  // namespace platform::layout
