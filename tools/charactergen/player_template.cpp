#include "tools/charactergen/player_template.h"

#include <stdexcept>

namespace charactergen {
namespace {

using Korvo::MiniJSON::Dict;
using Korvo::MiniJSON::Json;
using Korvo::MiniJSON::List;
using Korvo::MiniJSON::Value;

Dict* SpriteRendererOf(Value& node) {
    Value* components = node.AsDict().Find("components");
    if (!components) return nullptr;
    for (Value& c : components->AsList()) {
        const Value* type = c.AsDict().Find("type");
        if (type && type->IsString() && type->AsString() == "SpriteRenderer") return &c.AsDict();
    }
    return nullptr;
}

void Pretty(const Value& v, int depth, std::string& out) {
    const std::string pad(static_cast<std::size_t>(depth + 1) * 2, ' ');
    const std::string close(static_cast<std::size_t>(depth) * 2, ' ');
    if (v.IsDict() && !v.AsDict().Empty()) {
        out += "{\n";
        bool first = true;
        for (const auto& [key, member] : v.AsDict()) {
            if (!first) out += ",\n";
            first = false;
            out += pad + Json::Serialize(Value(key)) + ": ";
            Pretty(member, depth + 1, out);
        }
        out += "\n" + close + "}";
    } else if (v.IsList() && !v.AsList().empty()) {
        out += "[\n";
        bool first = true;
        for (const Value& e : v.AsList()) {
            if (!first) out += ",\n";
            first = false;
            out += pad;
            Pretty(e, depth + 1, out);
        }
        out += "\n" + close + "]";
    } else {
        out += Json::Serialize(v);
    }
}

}  // namespace

Value PlayerTemplate(const Value& defaultPlayer, const std::string& name, const std::string& bodySprite,
                     const std::string& eyeSprite) {
    Value t = defaultPlayer;
    Dict& root = t.AsDict();
    root.Set("name", name);
    List& children = root.At("children").AsList();
    std::size_t bodyIndex = children.size();
    int bodyOrder = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        Dict* r = SpriteRendererOf(children[i]);
        if (!r || children[i].AsDict().At("name").AsString() != "_") continue;
        r->Set("atlas", "flonk");
        r->Set("sprite", bodySprite);
        if (const Value* order = r->Find("sortingOrder")) bodyOrder = static_cast<int>(order->AsInt());
        bodyIndex = i;
    }
    if (bodyIndex == children.size()) throw std::runtime_error("the default player block has no body sprite \"_\"");
    const List bodyPos = children[bodyIndex].AsDict().At("transform").AsDict().At("position").AsList();
    const int eyesOrder = bodyOrder + 1;

    // The glows of the state nodes stay above the eyes.
    for (Value& child : children) {
        Value* grand = child.AsDict().Find("children");
        if (!grand) continue;
        for (Value& g : grand->AsList())
            if (Dict* r = SpriteRendererOf(g)) {
                const Value* order = r->Find("sortingOrder");
                if (!order || order->AsInt() <= eyesOrder) r->Set("sortingOrder", eyesOrder + 1);
            }
    }

    // Centre of the right cell: the body's centre plus half a cell.
    const double x = bodyPos.at(0).AsDouble() + kCellUnits / 2;
    const double y = bodyPos.at(1).AsDouble();
    Dict renderer{{"type", "SpriteRenderer"},
                  {"atlas", "eyes"},
                  {"sprite", eyeSprite},
                  {"rect", List{0, 0, 128, 128}},
                  {"pixelsPerUnit", 128.0 / kCellUnits},
                  {"sortingOrder", eyesOrder}};
    Dict eyes{{"name", "Eyes"},
              {"transform", Dict{{"position", List{x, y}}}},
              {"components", List{Value(std::move(renderer))}}};
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(bodyIndex) + 1, Value(std::move(eyes)));
    return t;
}

std::string PrettyJson(const Value& value) {
    std::string out;
    Pretty(value, 0, out);
    return out + "\n";
}

}  // namespace charactergen
