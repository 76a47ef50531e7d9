#pragma once
// Image widgets: a sprite from an atlas (simple, sliced or filled) and a texture.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sdl/image.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/widget.h"

namespace platform::ui {

// A sprite of an atlas as code names it: atlas "ui", sprite "panel" is sprites/ui/panel.svg
// (assets/sprites/README.md lists the art).
struct SpriteArt {
    std::string atlas;
    std::string sprite;
};

class Sprite : public Widget {
public:
    void SetArt(const SpriteArt& art) {
        atlas_ = art.atlas;
        sprite_ = art.sprite;
    }
    const std::string& Atlas() const { return atlas_; }
    void SetAtlas(std::string atlas) { atlas_ = std::move(atlas); }
    const std::string& SpriteName() const { return sprite_; }
    void SetSpriteName(std::string sprite) { sprite_ = std::move(sprite); }

    SpriteType Type() const { return type_; }
    void SetType(SpriteType type) { type_ = type; }
    // Edge widths of a sliced sprite; raises ArgumentOutOfRangeException when one is negative.
    Border GetBorder() const { return border_; }
    void SetBorder(const Border& border);

    // How much of a filled sprite shows: 0..1 (outside clamped, NaN reads as 0). Horizontal
    // fills grow from the left (inverted: from the right), vertical ones from the bottom
    // (inverted: from the top), radial ones clockwise from the top.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    FillDirection GetFillDirection() const { return fillDirection_; }
    void SetFillDirection(FillDirection direction) { fillDirection_ = direction; }
    bool FillInvert() const { return fillInvert_; }
    void SetFillInvert(bool invert) { fillInvert_ = invert; }

    bool FillDrawCommand(DrawCommand& command) const override;

private:
    std::string atlas_;
    std::string sprite_;
    SpriteType type_ = SpriteType::Simple;
    Border border_;
    float fillAmount_ = 1.0f;
    FillDirection fillDirection_ = FillDirection::Horizontal;
    bool fillInvert_ = false;
};

class Texture : public Widget {
public:
    // The texture's asset name (for example a character portrait).
    const std::string& TextureName() const { return texture_; }
    void SetTextureName(std::string texture) { texture_ = std::move(texture); }
    // The part of the texture shown (normalised, y up).
    Rect UvRect() const { return uv_; }
    void SetUvRect(const Rect& uv) { uv_ = uv; }

    // A picture made at run time (a downloaded image), shown instead of the named texture;
    // nullptr goes back to the named one.
    const std::shared_ptr<const sdl::Image>& MainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<const sdl::Image> picture);

    bool FillDrawCommand(DrawCommand& command) const override;

private:
    std::string texture_;
    Rect uv_{0, 0, 1, 1};
    std::shared_ptr<const sdl::Image> mainTexture_;
    std::uint64_t mainTextureId_ = 0;
};

}  // namespace platform::ui
