/*
 * Reads typed values from one JSON object and raises LayoutError with the exact JSON path when a
 * value has the wrong type or range. The typed getters go through Find, which notes each key asked
 * for; CheckAllRead, called last, reports a key nobody asked for. Getters for sprites, textures,
 * fonts and sounds also record the names, which the caller collects afterwards. Node paths and
 * sprite atlases are looked up through the functions in Tree.
 */
#include "platform/layout/property_reader.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/layout/layout_error.h"

namespace platform::layout {

using nlohmann::json;

namespace {

std::string NumberText(double v) { return fmt::format("{}", v); }

// "must be at least 0", "must be within 0..1"
std::string RangeText(double min, double max, double lowest, double highest) {
    // A limit equal to the type's own limit counts as no limit, so 0 up to the largest int reads
    // "must be at least 0", not a range with a huge number.
    const bool openBelow = min <= lowest;
    const bool openAbove = max >= highest;
    if (openBelow && !openAbove) return "must be at most " + NumberText(max);
    if (openAbove && !openBelow) return "must be at least " + NumberText(min);
    return "must be within " + NumberText(min) + ".." + NumberText(max);
}

// 4 and 4 give "4", 3 and 4 give "3 or 4", 2 and 5 give "2 to 5".
std::string CountText(std::size_t minCount, std::size_t maxCount) {
    if (minCount == maxCount) return std::to_string(minCount);
    if (maxCount == minCount + 1) return std::to_string(minCount) + " or " + std::to_string(maxCount);
    return std::to_string(minCount) + " to " + std::to_string(maxCount);
}

}  // namespace

bool ArtReference::operator<(const ArtReference& o) const {
    return std::tie(kind, atlas, name) < std::tie(o.kind, o.atlas, o.name);
}

// Escapes a key for a JSON pointer, where '/' separates steps: "a/b~c" becomes "a~1b~0c". Going
// character by character keeps the '~' it writes from being escaped again.
std::string JsonPointerStep(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

PropertyReader::PropertyReader(const json& object, std::string file, std::string jsonPath, const Tree& tree,
                               std::initializer_list<std::string_view> handledKeys)
    : object_(object), file_(std::move(file)), jsonPath_(std::move(jsonPath)), tree_(tree) {
    // Keys the caller reads by itself count as read from the start.
    for (std::string_view k : handledKeys) read_.emplace_back(k);
}

PropertyReader::~PropertyReader() = default;

std::string PropertyReader::JsonPathOf(std::string_view key) const { return jsonPath_ + "/" + JsonPointerStep(key); }

// Does not mark the key as read; a caller that only tests a key still has to read it, or
// CheckAllRead reports it.
bool PropertyReader::Has(std::string_view key) const { return object_.contains(std::string(key)); }

void PropertyReader::Fail(std::string_view key, std::string detail) const {
    throw LayoutError(file_, JsonPathOf(key), std::move(detail));
}

const json* PropertyReader::Find(std::string_view key) {
    // Noted even when the object lacks the key. An explicit null is returned as a value, so it
    // fails the getter's type check instead of giving the fallback.
    if (std::find(read_.begin(), read_.end(), key) == read_.end()) read_.emplace_back(key);
    auto it = object_.find(std::string(key));
    return it == object_.end() ? nullptr : &*it;
}

bool PropertyReader::Bool(std::string_view key, bool fallback) {
    const json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) Fail(key, "expected true or false");
    return v->get<bool>();
}

int PropertyReader::Int(std::string_view key, int fallback, int min, int max) {
    const json* v = Find(key);
    if (!v) return fallback;
    // 3.0 is a floating-point number to the parser and is refused here.
    if (!v->is_number_integer()) Fail(key, "expected integer");
    bool tooHigh = false;
    bool tooLow = false;
    if (v->is_number_unsigned()) {  // the parser reads every integer >= 0 as unsigned
        const std::uint64_t u = v->get<std::uint64_t>();
        // Compared as unsigned, so values above the int64 range are caught too. The max < 0 test
        // is needed because a negative max would turn into a huge number in the cast. With limits
        // 0 and 31, 40 is too high.
        tooHigh = max < 0 || u > static_cast<std::uint64_t>(max);
        tooLow = min > 0 && u < static_cast<std::uint64_t>(min);
    } else {
        const std::int64_t i = v->get<std::int64_t>();
        tooHigh = i > max;
        tooLow = i < min;
    }
    if (tooHigh || tooLow)
        Fail(key, v->dump() + " is out of range (" +
                      RangeText(min, max, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) + ")");
    return static_cast<int>(v->get<std::int64_t>());
}

float PropertyReader::Float(std::string_view key, float fallback, float min, float max) {
    const json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_number()) Fail(key, "expected number");
    const double d = v->get<double>();
    // Checked as double, before narrowing to float could overflow. Written as a negation so that
    // NaN would fail as well.
    if (!(d >= min && d <= max))
        Fail(key, NumberText(d) + " is out of range (" +
                      RangeText(min, max, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max()) +
                      ")");
    return static_cast<float>(d);
}

std::string PropertyReader::String(std::string_view key, std::string fallback) {
    const json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_string()) Fail(key, "expected text");
    return v->get<std::string>();
}

// An absent key gives an empty list, which callers take as the sign to use their fallback. That
// works as long as minCount is at least 1, so that an empty array in the file is an error.
std::vector<float> PropertyReader::Floats(std::string_view key, std::size_t minCount, std::size_t maxCount,
                                          float min, float max) {
    const json* v = Find(key);
    if (!v) return {};
    if (!v->is_array() || v->size() < minCount || v->size() > maxCount)
        Fail(key, "expected an array of " + CountText(minCount, maxCount) + " numbers");
    std::vector<float> out;
    out.reserve(v->size());
    for (std::size_t i = 0; i < v->size(); ++i) {
        const json& e = (*v)[i];
        const std::string where = JsonPathOf(key) + "/" + std::to_string(i);
        if (!e.is_number()) throw LayoutError(file_, where, "expected number");
        const double d = e.get<double>();
        if (!(d >= min && d <= max))
            throw LayoutError(file_, where,
                              NumberText(d) + " is out of range (" +
                                  RangeText(min, max, std::numeric_limits<float>::lowest(),
                                            std::numeric_limits<float>::max()) +
                                  ")");
        out.push_back(static_cast<float>(d));
    }
    return out;
}

Vector2 PropertyReader::Vec2(std::string_view key, Vector2 fallback, float min, float max) {
    const std::vector<float> n = Floats(key, 2, 2, min, max);
    return n.empty() ? fallback : Vector2{n[0], n[1]};
}

Vector3 PropertyReader::Vec3(std::string_view key, Vector3 fallback) {
    const std::vector<float> n =
        Floats(key, 2, 3);
    if (n.empty()) return fallback;
    // Two numbers leave z to the fallback.
    return {n[0], n[1], n.size() == 3 ? n[2] : fallback.z};
}

ui::Color PropertyReader::Color(std::string_view key, ui::Color fallback) {
    const std::vector<float> n = Floats(key, 3, 4, 0.0f, 1.0f);
    if (n.empty()) return fallback;
    // Omitted alpha means opaque, whatever the fallback's alpha is: [1, 0, 0] becomes 1, 0, 0, 1.
    return {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
}

ui::Rect PropertyReader::Rect(std::string_view key, ui::Rect fallback) {
    const std::vector<float> n =
        Floats(key, 4, 4);
    if (n.empty()) return fallback;
    // x and y may be negative; only the size is limited.
    if (n[2] < 0 || n[3] < 0) Fail(key, "width and height must be at least 0");
    return {n[0], n[1], n[2], n[3]};
}

std::optional<std::size_t> PropertyReader::EnumIndex(std::string_view key, const std::vector<std::string_view>& names) {
    const json* v = Find(key);
    if (!v) return std::nullopt;
    if (v->is_string()) {
        const std::string& text = v->get_ref<const std::string&>();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == text) return i;
    }
    // Reached for a value that is not text as well as for an unknown name. Three names A, B and C
    // give "expected A, B or C".
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) list += i + 1 == names.size() ? " or " : ", ";
        list += names[i];
    }
    Fail(key, "expected " + list);
}

// Resolves the path while the file is read, so a wrong one fails here and not when an instance is
// built. Without a find function in the tree, every path is refused. An absent key gives an unset
// reference.
NodeRef PropertyReader::Node(std::string_view key) {
    const json* v = Find(key);
    NodeRef ref;
    if (!v) return ref;
    if (!v->is_string()) Fail(key, "expected a node path");
    ref.path_ = v->get<std::string>();
    ref.jsonPath_ = JsonPathOf(key);
    std::optional<std::vector<std::uint32_t>> found = tree_.find ? tree_.find(ref.path_) : std::nullopt;
    if (!found) Fail(key, "no node '" + ref.path_ + "' in this layout");
    ref.indices_ = std::move(*found);
    ref.set_ = true;
    return ref;
}

void PropertyReader::Record(ArtKind kind, std::string atlas, std::string name) {
    // An empty name means no art was named, so there is nothing to list.
    if (name.empty()) return;
    art_.push_back({kind, std::move(atlas), std::move(name)});
}

std::string PropertyReader::Sprite(std::string_view key, const std::string& atlas) {
    std::string name = String(key);
    Record(ArtKind::Sprite, atlas, name);
    return name;
}

// Takes the atlas from the Sprite on the target node, or from this node when no target is set, so
// the target has to be read first. An atlas that is set but empty still counts as a Sprite; only a
// missing one is an error.
std::string PropertyReader::SpriteOf(std::string_view key, const NodeRef& target) {
    std::string name = String(key);
    if (name.empty()) return name;
    const std::vector<std::uint32_t>& at = target.Empty() ? tree_.self : target.indices_;
    std::optional<std::string> atlas = tree_.spriteAtlas ? tree_.spriteAtlas(at) : std::nullopt;
    if (!atlas)
        Fail(key, target.Empty() ? "needs a Sprite on this node" : "needs a Sprite on node '" + target.Path() + "'");
    Record(ArtKind::Sprite, *atlas, name);
    return name;
}

std::string PropertyReader::Texture(std::string_view key) {
    std::string name = String(key);
    Record(ArtKind::Texture, {}, name);
    return name;
}

std::string PropertyReader::Font(std::string_view key, std::string fallback) {
    std::string name = String(key, std::move(fallback));
    if (name.empty()) Fail(key, "expected a font name");
    // The fallback is recorded too, as the layout needs that font just as much as one it names.
    Record(ArtKind::Font, {}, name);
    return name;
}

std::string PropertyReader::Sound(std::string_view key) {
    std::string name = String(key);
    Record(ArtKind::Sound, {}, name);
    return name;
}

// Call this after the last getter, since a key read later would still look unknown here.
void PropertyReader::CheckAllRead() const {
    for (auto it = object_.begin(); it != object_.end(); ++it)
        if (std::find(read_.begin(), read_.end(), it.key()) == read_.end())
            throw LayoutError(file_, JsonPathOf(it.key()), "unknown property");
}

}  // namespace platform::layout
