#include "platform/ui/sprite.h"

#include "platform/runtime/errors.h"

namespace platform::ui {

void Sprite::SetBorder(const Border& border) {
    if (!(border.left >= 0) || !(border.bottom >= 0) || !(border.right >= 0) || !(border.top >= 0))
        throw ArgumentOutOfRangeException("Sprite border widths must be >= 0");
    border_ = border;
}

void Sprite::SetFillAmount(float amount) {
    if (!(amount > 0.0f))
        amount = 0.0f;
    else if (amount > 1.0f)
        amount = 1.0f;
    fillAmount_ = amount;
}

bool Sprite::FillDrawCommand(DrawCommand& c) const {
    c.kind = DrawKind::Sprite;
    c.atlas = atlas_;
    c.sprite = sprite_;
    c.spriteType = type_;
    c.border = border_;
    c.fillDirection = fillDirection_;
    c.fillInvert = fillInvert_;
    c.fillAmount = type_ == SpriteType::Filled ? fillAmount_ : 1.0f;
    c.fillRect = c.rect;
    c.uv = {0, 0, 1, 1};
    if (type_ != SpriteType::Filled) return true;
    if (fillAmount_ <= 0.0f) return false;
    const float f = fillAmount_;
    if (fillDirection_ == FillDirection::Horizontal) {
        const float w = c.rect.width * f;
        c.fillRect = {fillInvert_ ? c.rect.XMax() - w : c.rect.x, c.rect.y, w, c.rect.height};
        c.uv = {fillInvert_ ? 1.0f - f : 0.0f, 0.0f, f, 1.0f};
    } else if (fillDirection_ == FillDirection::Vertical) {
        const float h = c.rect.height * f;
        c.fillRect = {c.rect.x, fillInvert_ ? c.rect.YMax() - h : c.rect.y, c.rect.width, h};
        c.uv = {0.0f, fillInvert_ ? 1.0f - f : 0.0f, 1.0f, f};
    }
    return true;
}

void Texture::SetMainTexture(std::shared_ptr<const sdl::Image> picture) {
    static std::uint64_t lastId = 0;
    mainTexture_ = std::move(picture);
    mainTextureId_ = mainTexture_ ? ++lastId : 0;
}

bool Texture::FillDrawCommand(DrawCommand& c) const {
    if (mainTexture_ && !mainTexture_->Empty()) {
        c.kind = DrawKind::Texture;
        c.picture = mainTexture_.get();
        c.pictureId = mainTextureId_;
        c.uv = uv_;
        c.fillRect = c.rect;
        return true;
    }
    // No texture set yet (a portrait whose art has not been chosen): nothing to draw, rather
    // than the missing-art placeholder.
    if (texture_.empty()) return false;
    c.kind = DrawKind::Texture;
    c.texture = texture_;
    c.uv = uv_;
    c.fillRect = c.rect;
    return true;
}

}  // namespace platform::ui
