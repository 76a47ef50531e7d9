#include "platform/layout/builtin_components.h"

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/camera.h"
#include "platform/engine/clip_animation.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/collider.h"
#include "platform/layout/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/input_blocker.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/row_recycler.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_tween.h"
#include "platform/ui/widget.h"

namespace platform::layout::detail {

namespace {

namespace ui = platform::ui;
using Registry = ComponentRegistry;

// What every widget takes. Only the properties the file gives are set, so each widget keeps
// its own defaults (an input blocker is full-screen unless told otherwise).
struct WidgetProps {
    std::optional<Vector2> size;
    std::optional<Vector2> pivot;
    std::optional<bool> fullScreen;
    std::optional<int> depth;
    std::optional<ui::Color> color;
    std::optional<bool> raycastTarget;

    static WidgetProps Read(PropertyReader& r) {
        WidgetProps p;
        if (r.Has("size")) p.size = r.Vec2("size", {}, 0.0f);
        if (r.Has("pivot")) p.pivot = r.Vec2("pivot", {});
        if (r.Has("fullScreen")) p.fullScreen = r.Bool("fullScreen", false);
        if (r.Has("depth")) p.depth = r.Int("depth", 0);
        if (r.Has("color")) p.color = r.Color("color", {});
        if (r.Has("raycastTarget")) p.raycastTarget = r.Bool("raycastTarget", false);
        return p;
    }

    void Apply(ui::Widget& w) const {
        if (size) w.SetSize(size->x, size->y);
        if (pivot) w.SetPivot(*pivot);
        if (fullScreen) w.SetFullScreen(*fullScreen);
        if (depth) w.SetDepth(*depth);
        if (color) w.SetColor(*color);
        if (raycastTarget) w.SetRaycastTarget(*raycastTarget);
    }
};

// What every UI tween takes.
struct TweenProps {
    float duration = 1.0f;
    float delay = 0.0f;
    ui::TweenStyle style = ui::TweenStyle::Once;
    ui::TweenEase ease = ui::TweenEase::Linear;
    bool ignoreTimeScale = true;
    bool play = false;

    static TweenProps Read(PropertyReader& r) {
        TweenProps p;
        p.duration = r.Float("duration", 1.0f, 0.0f);
        p.delay = r.Float("delay", 0.0f, 0.0f);
        p.style = r.Enum("style", ui::TweenStyle::Once,
                         {{"Once", ui::TweenStyle::Once}, {"Loop", ui::TweenStyle::Loop},
                          {"PingPong", ui::TweenStyle::PingPong}});
        p.ease = r.Enum("ease", ui::TweenEase::Linear,
                        {{"Linear", ui::TweenEase::Linear}, {"EaseIn", ui::TweenEase::EaseIn},
                         {"EaseOut", ui::TweenEase::EaseOut}, {"EaseInOut", ui::TweenEase::EaseInOut},
                         {"BackOut", ui::TweenEase::BackOut}});
        p.ignoreTimeScale = r.Bool("ignoreTimeScale", true);
        p.play = r.Bool("play", false);
        return p;
    }

    void Set(ui::UiTween& t) const {
        t.duration = duration;
        t.delay = delay;
        t.style = style;
        t.ease = ease;
        t.ignoreTimeScale = ignoreTimeScale;
    }
    // Playing waits for the node to become active, like any tween played on an inactive node.
    void PlayIfAsked(ui::UiTween& t) const {
        if (play) t.PlayForward();
    }
};

void RegisterUi() {
    Registry::Register<ui::UiRoot>("UiRoot", nullptr);

    Registry::Register<ui::Panel>("Panel", [](PropertyReader& r) {
        const int depth = r.Int("depth", 0);
        const float alpha = r.Float("alpha", 1.0f, 0.0f, 1.0f);
        const ui::Clipping clipping = r.Enum(
            "clipping", ui::Clipping::None,
            {{"None", ui::Clipping::None}, {"Hard", ui::Clipping::Hard}, {"Soft", ui::Clipping::Soft}});
        const bool hasRegion = r.Has("clipRegion");
        const ui::Rect region = r.Rect("clipRegion", {});
        const Vector2 offset = r.Vec2("clipOffset", {});
        const Vector2 softness = r.Vec2("clipSoftness", {4, 4}, 0.0f);
        const bool padding = r.Bool("softBorderPadding", true);
        return [=](ui::Panel& p, const InstanceContext&) {
            p.SetDepth(depth);
            p.SetAlpha(alpha);
            p.SetClipping(clipping);
            if (hasRegion) p.SetBaseClipRegion({region.x, region.y, region.width, region.height});
            p.SetClipOffset(offset);
            p.SetClipSoftness(softness);
            p.SetSoftBorderPadding(padding);
        };
    });

    Registry::Register<ui::Widget>("Widget", [](PropertyReader& r) {
        const WidgetProps w = WidgetProps::Read(r);
        return [=](ui::Widget& c, const InstanceContext&) { w.Apply(c); };
    });

    Registry::Register<ui::InputBlocker>("InputBlocker", [](PropertyReader& r) {
        const WidgetProps w = WidgetProps::Read(r);
        return [=](ui::InputBlocker& c, const InstanceContext&) { w.Apply(c); };
    });

    Registry::Register<ui::Label>("Label", [](PropertyReader& r) {
        const WidgetProps w = WidgetProps::Read(r);
        if (r.Has("text") && r.Has("key")) r.Fail("key", "a label takes either a text or a key");
        const bool hasText = r.Has("text");
        const std::string text = r.String("text");
        const std::string key = r.String("key");
        if (r.Has("key") && key.empty()) r.Fail("key", "expected a localization key");
        const std::string font = r.Font("font", std::string(ui::Fonts::kNormal));
        const int size = r.Int("fontSize", 32, 1);
        const ui::TextAlignment alignment = r.Enum(
            "alignment", ui::TextAlignment::Center,
            {{"Left", ui::TextAlignment::Left}, {"Center", ui::TextAlignment::Center},
             {"Right", ui::TextAlignment::Right}});
        return [=](ui::Label& l, const InstanceContext&) {
            w.Apply(l);
            l.SetFont(font);
            l.SetFontSize(size);
            l.SetAlignment(alignment);
            if (!key.empty()) l.SetKey(key);
            else if (hasText) l.SetText(text);
        };
    });

    Registry::Register<ui::Sprite>("Sprite", [](PropertyReader& r) {
        const WidgetProps w = WidgetProps::Read(r);
        const std::string atlas = r.String("atlas");
        const std::string sprite = r.Sprite("sprite", atlas);
        // "type" names the component; the sprite's own type is "spriteType".
        const ui::SpriteType type = r.Enum(
            "spriteType", ui::SpriteType::Simple,
            {{"Simple", ui::SpriteType::Simple}, {"Sliced", ui::SpriteType::Sliced}, {"Filled", ui::SpriteType::Filled}});
        const std::vector<float> border = r.Floats("border", 4, 4, 0.0f);
        const float fill = r.Float("fillAmount", 1.0f, 0.0f, 1.0f);
        const ui::FillDirection direction = r.Enum(
            "fillDirection", ui::FillDirection::Horizontal,
            {{"Horizontal", ui::FillDirection::Horizontal}, {"Vertical", ui::FillDirection::Vertical},
             {"Radial360", ui::FillDirection::Radial360}});
        const bool invert = r.Bool("fillInvert", false);
        return [=](ui::Sprite& s, const InstanceContext&) {
            w.Apply(s);
            s.SetAtlas(atlas);
            s.SetSpriteName(sprite);
            s.SetType(type);
            if (!border.empty()) s.SetBorder({border[0], border[1], border[2], border[3]});
            s.SetFillAmount(fill);
            s.SetFillDirection(direction);
            s.SetFillInvert(invert);
        };
    });

    Registry::Register<ui::Texture>("Texture", [](PropertyReader& r) {
        const WidgetProps w = WidgetProps::Read(r);
        const std::string texture = r.Texture("texture");
        const ui::Rect uv = r.Rect("uvRect", {0, 0, 1, 1});
        return [=](ui::Texture& t, const InstanceContext&) {
            w.Apply(t);
            t.SetTextureName(texture);
            t.SetUvRect(uv);
        };
    });

    Registry::Register<ui::Button>("Button", [](PropertyReader& r) {
        const NodeRef target = r.Node("target");
        const bool interactable = r.Bool("interactable", true);
        const ui::Color pressedTint = r.Color("pressedTint", {0.8f, 0.8f, 0.8f, 1.0f});
        const ui::Color disabledTint = r.Color("disabledTint", {0.5f, 0.5f, 0.5f, 1.0f});
        const std::string pressedSprite = r.SpriteOf("pressedSprite", target);
        const std::string disabledSprite = r.SpriteOf("disabledSprite", target);
        return [=](ui::Button& b, const InstanceContext& ctx) {
            if (!target.Empty()) b.SetTarget(ctx.Get<ui::Widget>(target));
            b.pressedTint = pressedTint;
            b.disabledTint = disabledTint;
            b.pressedSprite = pressedSprite;
            b.disabledSprite = disabledSprite;
            // Last: a disabled look starts from the target's look as the layout set it.
            b.SetInteractable(interactable);
        };
    });

    Registry::Register<ui::Toggle>("Toggle", [](PropertyReader& r) {
        const int group = r.Int("group", 0, 0);
        const bool value = r.Bool("value", false);
        const bool interactable = r.Bool("interactable", true);
        const NodeRef checkmark = r.Node("checkmark");
        return [=](ui::Toggle& t, const InstanceContext& ctx) {
            t.group = group;
            t.SetInteractable(interactable);
            if (Node* n = ctx.NodeOf(checkmark)) t.SetCheckmark(n);
            t.SetValue(value, false);
        };
    });

    Registry::Register<ui::ProgressBar>("ProgressBar", [](PropertyReader& r) {
        const NodeRef foreground = r.Node("foreground");
        const float value = r.Float("value", 0.0f, 0.0f, 1.0f);
        return [=](ui::ProgressBar& p, const InstanceContext& ctx) {
            if (!foreground.Empty()) p.SetForeground(ctx.Get<ui::Sprite>(foreground));
            p.SetValue(value);
        };
    });

    Registry::Register<ui::ScrollBar>("ScrollBar", [](PropertyReader& r) {
        const bool vertical = r.Bool("vertical", true);
        const float value = r.Float("value", 0.0f, 0.0f, 1.0f);
        const float barSize = r.Float("barSize", 0.2f, 0.0f, 1.0f);
        const NodeRef thumb = r.Node("thumb");
        return [=](ui::ScrollBar& s, const InstanceContext& ctx) {
            s.vertical = vertical;
            s.SetBarSize(barSize);
            s.SetValue(value);
            if (!thumb.Empty()) s.SetThumb(ctx.Get<ui::Widget>(thumb));
        };
    });

    Registry::Register<ui::ScrollView>("ScrollView", [](PropertyReader& r) {
        using SV = ui::ScrollView;
        const SV::Movement movement = r.Enum(
            "movement", SV::Movement::Vertical,
            {{"Horizontal", SV::Movement::Horizontal}, {"Vertical", SV::Movement::Vertical},
             {"Unrestricted", SV::Movement::Unrestricted}, {"Custom", SV::Movement::Custom}});
        const SV::DragEffect effect = r.Enum(
            "dragEffect", SV::DragEffect::MomentumAndSpring,
            {{"None", SV::DragEffect::None}, {"Momentum", SV::DragEffect::Momentum},
             {"MomentumAndSpring", SV::DragEffect::MomentumAndSpring}});
        const bool restrict = r.Bool("restrictWithinPanel", true);
        const bool disableIfFits = r.Bool("disableDragIfFits", false);
        const float deceleration = r.Float("momentumDeceleration", 0.135f, 0.0f, 1.0f);
        const float spring = r.Float("springStrength", 13.0f, 0.0f);
        return [=](SV& s, const InstanceContext&) {
            s.movement = movement;
            s.dragEffect = effect;
            s.restrictWithinPanel = restrict;
            s.disableDragIfFits = disableIfFits;
            s.momentumDeceleration = deceleration;
            s.springStrength = spring;
        };
    });

    Registry::Register<ui::DragScrollView>("DragScrollView", [](PropertyReader& r) {
        const NodeRef view = r.Node("scrollView");
        return [=](ui::DragScrollView& d, const InstanceContext& ctx) {
            if (!view.Empty()) d.SetScrollView(ctx.Get<ui::ScrollView>(view));
        };
    });

    Registry::Register<ui::RowRecycler>("RowRecycler", [](PropertyReader& r) {
        const int itemSize = r.Int("itemSize", 100, 1);
        const int minIndex = r.Int("minIndex", 0);
        const int maxIndex = r.Int("maxIndex", 0);
        if (minIndex > maxIndex) r.Fail("maxIndex", "must be at least minIndex");
        return [=](ui::RowRecycler& rr, const InstanceContext&) {
            rr.itemSize = itemSize;
            rr.minIndex = minIndex;
            rr.maxIndex = maxIndex;
        };
    });

    Registry::Register<ui::TweenPosition>("TweenPosition", [](PropertyReader& r) {
        const TweenProps t = TweenProps::Read(r);
        const Vector3 from = r.Vec3("from", {});
        const Vector3 to = r.Vec3("to", {});
        const bool world = r.Bool("worldSpace", false);
        return [=](ui::TweenPosition& c, const InstanceContext&) {
            t.Set(c);
            c.from = from;
            c.to = to;
            c.worldSpace = world;
            t.PlayIfAsked(c);
        };
    });

    Registry::Register<ui::TweenScale>("TweenScale", [](PropertyReader& r) {
        const TweenProps t = TweenProps::Read(r);
        const Vector3 from = r.Vec3("from", Vector3::One());
        const Vector3 to = r.Vec3("to", Vector3::One());
        return [=](ui::TweenScale& c, const InstanceContext&) {
            t.Set(c);
            c.from = from;
            c.to = to;
            t.PlayIfAsked(c);
        };
    });

    Registry::Register<ui::TweenAlpha>("TweenAlpha", [](PropertyReader& r) {
        const TweenProps t = TweenProps::Read(r);
        const float from = r.Float("from", 1.0f, 0.0f, 1.0f);
        const float to = r.Float("to", 1.0f, 0.0f, 1.0f);
        return [=](ui::TweenAlpha& c, const InstanceContext&) {
            t.Set(c);
            c.from = from;
            c.to = to;
            t.PlayIfAsked(c);
        };
    });

    Registry::Register<ui::TweenColor>("TweenColor", [](PropertyReader& r) {
        const TweenProps t = TweenProps::Read(r);
        const ui::Color from = r.Color("from", ui::Color::White());
        const ui::Color to = r.Color("to", ui::Color::White());
        return [=](ui::TweenColor& c, const InstanceContext&) {
            t.Set(c);
            c.from = from;
            c.to = to;
            t.PlayIfAsked(c);
        };
    });
}

void RegisterEngine() {
    Registry::Register<BoxCollider2D>("BoxCollider2D", [](PropertyReader& r) {
        const Vector2 center = r.Vec2("center", {});
        const Vector2 size = r.Vec2("size", {1, 1}, 0.0f);
        const int order = r.Int("order", 0);
        return [=](BoxCollider2D& c, const InstanceContext&) {
            c.center = center;
            c.size = size;
            c.order = order;
        };
    });

    Registry::Register<Camera>("Camera", [](PropertyReader& r) {
        const float size = r.Float("orthographicSize", Camera::kDefaultOrthographicSize, 0.0f);
        if (!(size > 0.0f)) r.Fail("orthographicSize", "must be more than 0");
        const bool main = r.Bool("main", false);
        return [=](Camera& c, const InstanceContext&) {
            c.SetOrthographicSize(size);
            c.SetMain(main);
        };
    });
}

// The clips of a ClipAnimation:
//   "clips": [{"name": "Glow", "length": 0.25, "wrapMode": "Once",
//              "curves": [{"path": "Glow", "property": "ColorA", "keys": [[0, 0.5], [0.25, 0]]}]}]
std::vector<std::shared_ptr<AnimationClip>> ReadClips(PropertyReader& r) {
    std::vector<std::shared_ptr<AnimationClip>> clips;
    const nlohmann::json* list = r.Json("clips");
    if (!list) return clips;
    if (!list->is_array()) r.Fail("clips", "expected an array of clips");
    static const std::pair<std::string_view, WrapMode> kWraps[] = {
        {"Default", WrapMode::Default}, {"Once", WrapMode::Once}, {"Loop", WrapMode::Loop},
        {"PingPong", WrapMode::PingPong}, {"ClampForever", WrapMode::ClampForever}};
    static const std::pair<std::string_view, AnimatedProperty> kProps[] = {
        {"LocalPositionX", AnimatedProperty::LocalPositionX}, {"LocalPositionY", AnimatedProperty::LocalPositionY},
        {"LocalPositionZ", AnimatedProperty::LocalPositionZ}, {"LocalEulerX", AnimatedProperty::LocalEulerX},
        {"LocalEulerY", AnimatedProperty::LocalEulerY},       {"LocalEulerZ", AnimatedProperty::LocalEulerZ},
        {"LocalScaleX", AnimatedProperty::LocalScaleX},       {"LocalScaleY", AnimatedProperty::LocalScaleY},
        {"LocalScaleZ", AnimatedProperty::LocalScaleZ},       {"Active", AnimatedProperty::Active},
        {"ColorR", AnimatedProperty::ColorR},                 {"ColorG", AnimatedProperty::ColorG},
        {"ColorB", AnimatedProperty::ColorB},                 {"ColorA", AnimatedProperty::ColorA}};
    auto number = [&](const nlohmann::json& v, const std::string& where) {
        if (!v.is_number()) r.Fail("clips", where + ": expected a number");
        const float f = v.get<float>();
        if (!std::isfinite(f)) r.Fail("clips", where + ": expected a finite number");
        return f;
    };
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& c = (*list)[i];
        const std::string at = "clip " + std::to_string(i);
        if (!c.is_object()) r.Fail("clips", at + ": expected an object");
        for (const auto& item : c.items())
            if (item.key() != "name" && item.key() != "length" && item.key() != "wrapMode" && item.key() != "curves")
                r.Fail("clips", at + ": unknown key \"" + item.key() + "\"");
        if (!c.contains("name") || !c["name"].is_string() || c["name"].get<std::string>().empty())
            r.Fail("clips", at + ": expected a name");
        const float length = c.contains("length") ? number(c["length"], at + " length") : 0.0f;
        if (length < 0.0f) r.Fail("clips", at + ": length must be at least 0");
        WrapMode wrap = WrapMode::Default;
        if (c.contains("wrapMode")) {
            const nlohmann::json& w = c["wrapMode"];
            bool found = false;
            for (const auto& [name, mode] : kWraps)
                if (w.is_string() && w.get<std::string>() == name) {
                    wrap = mode;
                    found = true;
                }
            if (!found) r.Fail("clips", at + ": unknown wrap mode");
        }
        auto clip = std::make_shared<AnimationClip>(c["name"].get<std::string>(), length, wrap);
        if (c.contains("curves")) {
            const nlohmann::json& curves = c["curves"];
            if (!curves.is_array()) r.Fail("clips", at + ": curves must be an array");
            for (std::size_t k = 0; k < curves.size(); ++k) {
                const nlohmann::json& cv = curves[k];
                const std::string cat = at + " curve " + std::to_string(k);
                if (!cv.is_object()) r.Fail("clips", cat + ": expected an object");
                for (const auto& item : cv.items())
                    if (item.key() != "path" && item.key() != "property" && item.key() != "keys")
                        r.Fail("clips", cat + ": unknown key \"" + item.key() + "\"");
                std::string path;
                if (cv.contains("path")) {
                    if (!cv["path"].is_string()) r.Fail("clips", cat + ": path must be text");
                    path = cv["path"].get<std::string>();
                }
                std::optional<AnimatedProperty> prop;
                if (cv.contains("property") && cv["property"].is_string())
                    for (const auto& [name, p] : kProps)
                        if (cv["property"].get<std::string>() == name) prop = p;
                if (!prop) r.Fail("clips", cat + ": unknown or missing property");
                if (!cv.contains("keys") || !cv["keys"].is_array() || cv["keys"].empty())
                    r.Fail("clips", cat + ": expected keys [[time, value], ...]");
                std::vector<Keyframe> keys;
                for (const nlohmann::json& key : cv["keys"]) {
                    if (!key.is_array() || key.size() != 2) r.Fail("clips", cat + ": a key is [time, value]");
                    keys.push_back({number(key[0], cat + " time"), number(key[1], cat + " value")});
                }
                clip->AddCurve(std::move(path), *prop, AnimationCurve(std::move(keys)));
            }
        }
        clips.push_back(std::move(clip));
    }
    return clips;
}

void RegisterWorld() {
    Registry::Register<SpriteRenderer>("SpriteRenderer", [](PropertyReader& r) {
        AtlasSprite sprite;
        sprite.atlas = r.String("atlas");
        sprite.name = r.Sprite("sprite", sprite.atlas);
        sprite.pixelsPerUnit = r.Float("pixelsPerUnit", 100.0f, 0.0f);
        if (!(sprite.pixelsPerUnit > 0.0f)) r.Fail("pixelsPerUnit", "must be more than 0");
        sprite.rect = r.Rect("rect", {0, 0, 64, 64});
        const std::vector<float> border = r.Floats("border", 4, 4, 0.0f);
        if (!border.empty()) sprite.border = {border[0], border[1], border[2], border[3]};
        const SpriteDrawMode mode = r.Enum("drawMode", SpriteDrawMode::Simple,
                                           {{"Simple", SpriteDrawMode::Simple}, {"Sliced", SpriteDrawMode::Sliced}});
        const Vector2 size = r.Vec2("size", sprite.UnitSize(), 0.0f);
        const ui::Color color = r.Color("color", ui::Color{});
        const int sortingOrder = r.Int("sortingOrder", 0);
        const int queue = r.Int("renderQueue", kDefaultRenderQueue);
        return [=](SpriteRenderer& s, const InstanceContext&) {
            s.SetSprite(sprite);
            s.SetDrawMode(mode);
            s.SetSize(size);
            s.SetColor(color);
            s.SetSortingOrder(sortingOrder);
            for (Material& m : s.Materials()) m.renderQueue = queue;
        };
    });

    Registry::Register<ClipAnimation>("ClipAnimation", [](PropertyReader& r) {
        const std::vector<std::shared_ptr<AnimationClip>> clips = ReadClips(r);
        return [clips](ClipAnimation& a, const InstanceContext&) {
            // Clips are shared data, as in the engine: every instance plays the same curves.
            for (const auto& c : clips) a.AddClip(c);
        };
    });
}

}  // namespace

void RegisterBuiltinComponents() {
    RegisterUi();
    RegisterEngine();
    RegisterWorld();
}

}  // namespace platform::layout::detail
