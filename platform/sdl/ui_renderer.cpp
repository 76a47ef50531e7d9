#include "platform/sdl/ui_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "platform/engine/camera.h"
#include "platform/sdl/surface_blend.h"
#include "platform/engine/node.h"
#include "platform/ui/drawn_as_one_picture.h"
#include "platform/ui/widget.h"

namespace platform::sdl {

namespace {

// Draws what the renderer has queued (none while drawing into a picture of our own).
void FlushQueued(SDL_Renderer* r) {
    if (r) SDL_RenderFlush(r);
}

struct Pt {
    float x = 0, y = 0;
};

// A command's rectangle in target pixels (y down): P(u, v) = bl + u (br - bl) + v (tl - bl) for
// the widget's normalised local coordinates (u to the right, v up).
struct Quad {
    Pt bl, br, tl;
    bool axisAligned = false;
    Pt At(float u, float v) const {
        return {bl.x + u * (br.x - bl.x) + v * (tl.x - bl.x), bl.y + u * (br.y - bl.y) + v * (tl.y - bl.y)};
    }
};

// A part of a texture, normalised, origin top-left.
struct Src {
    float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
};

// A normalised rectangle with y up (the draw list's uv) as texture coordinates (y down).
Src FromUv(const ui::Rect& uv) { return {uv.x, 1.0f - (uv.y + uv.height), uv.x + uv.width, 1.0f - uv.y}; }

Uint8 Channel(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

SDL_Color ToSdl(const ui::Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

float Length(Pt a, Pt b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The part (u0, v0) .. (u1, v1) of an axis-aligned quad in whole pixels, so that neighbouring
// parts (the cells of a sliced sprite) meet without a gap or an overlap. False when empty.
bool PixelRect(const Quad& q, float u0, float v0, float u1, float v1, SDL_FRect& dst) {
    const float w = q.br.x - q.bl.x, h = q.bl.y - q.tl.y;
    const float x0 = std::round(q.bl.x + u0 * w), x1 = std::round(q.bl.x + u1 * w);
    const float y0 = std::round(q.tl.y + (1.0f - v1) * h), y1 = std::round(q.tl.y + (1.0f - v0) * h);
    if (!(x1 > x0) || !(y1 > y0)) return false;
    dst = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Blends a translucent plain rectangle straight into the software renderer's surface, with the
// renderer's clip rectangle. False when the surface is not one that can be drawn into.
bool BlendFillDirect(SDL_Renderer* r, SDL_Surface* surface, const SDL_FRect& dst, SDL_Color col,
                     const SDL_Rect* clip) {
    if (!surface) return false;
    // Whole pixels already; limited to the surface before they become ints.
    const float maxX = static_cast<float>(surface->w), maxY = static_cast<float>(surface->h);
    const float x0 = std::clamp(dst.x, 0.0f, maxX), x1 = std::clamp(dst.x + dst.w, 0.0f, maxX);
    const float y0 = std::clamp(dst.y, 0.0f, maxY), y1 = std::clamp(dst.y + dst.h, 0.0f, maxY);
    const int ix0 = static_cast<int>(x0), iy0 = static_cast<int>(y0);
    const SDL_Rect rect{ix0, iy0, static_cast<int>(x1) - ix0, static_cast<int>(y1) - iy0};
    if (rect.w <= 0 || rect.h <= 0) return true;
    FlushQueued(r);  // what was queued before lies below
    return BlendFillRect(surface, rect, col, clip);
}

// A composed picture drawn 1:1 is blended straight into the target when that beats SDL: always
// when tinted (SDL's modulating blend is its slowest path), and when untinted unless every pixel
// is opaque (SDL then copies it).
bool BlendsDirectly(const Raster& r, SDL_Color col) {
    const bool tinted = col.r != 255 || col.g != 255 || col.b != 255 || col.a != 255;
    return tinted || !r.opaque;
}

void SetMods(SDL_Texture* tex, SDL_Color col) {
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
}

// Draws through SDL's renderer so far (a picture drawn without one must not need any).
unsigned long long gSdlDraws = 0;

// Draws the part (u0, v0) .. (u1, v1) of a command's rectangle with the part src of a texture of
// texW x texH pixels (a plain colour without a texture).
void DrawPart(SDL_Renderer* r, SDL_Texture* tex, int texW, int texH, const Src& src, const Quad& q, float u0,
              float v0, float u1, float v1, SDL_Color col, bool opaque = false) {
    ++gSdlDraws;
    if (!r) return;
    if (!(u1 > u0) || !(v1 > v0)) return;
    if (q.axisAligned) {
        SDL_FRect dst;
        if (!PixelRect(q, u0, v0, u1, v1, dst)) return;
        // What covers its pixels wholly is copied rather than blended (much faster in software).
        if (!tex) {
            SDL_SetRenderDrawBlendMode(r, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(r, &dst);
            return;
        }
        SDL_SetTextureBlendMode(tex, opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const int sx0 = static_cast<int>(std::lround(src.s0 * static_cast<float>(texW)));
        const int sy0 = static_cast<int>(std::lround(src.t0 * static_cast<float>(texH)));
        const int sx1 = static_cast<int>(std::lround(src.s1 * static_cast<float>(texW)));
        const int sy1 = static_cast<int>(std::lround(src.t1 * static_cast<float>(texH)));
        SDL_Rect s{sx0, sy0, std::max(1, sx1 - sx0), std::max(1, sy1 - sy0)};
        SetMods(tex, col);
        SDL_RenderCopyF(r, tex, &s, &dst);
        return;
    }
    const Pt p[4] = {q.At(u0, v0), q.At(u1, v0), q.At(u1, v1), q.At(u0, v1)};
    const float tc[4][2] = {{src.s0, src.t1}, {src.s1, src.t1}, {src.s1, src.t0}, {src.s0, src.t0}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{p[i].x, p[i].y}, col, {tc[i][0], tc[i][1]}};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    if (tex) {
        SetMods(tex, {255, 255, 255, 255});
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, tex, v, 4, kIndices, 6);
}

// A radial fill: the part of the rectangle swept clockwise from the top (counter-clockwise when
// inverted) through amount x 360 degrees.
void DrawRadial(SDL_Renderer* r, SDL_Texture* tex, const Quad& q, float amount, bool invert, SDL_Color col) {
    ++gSdlDraws;
    if (!r) return;
    const float end = std::clamp(amount, 0.0f, 1.0f) * 360.0f;
    if (!(end > 0.0f)) return;
    float angles[6];
    int n = 0;
    angles[n++] = 0.0f;
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f})
        if (corner < end) angles[n++] = corner;
    angles[n++] = end;
    SDL_Vertex v[7];
    const Pt c = q.At(0.5f, 0.5f);
    v[0] = {{c.x, c.y}, col, {0.5f, 0.5f}};
    for (int i = 0; i < n; ++i) {
        const float a = angles[i] * static_cast<float>(M_PI) / 180.0f;
        const float dx = std::sin(a) * (invert ? -1.0f : 1.0f), dy = std::cos(a);
        const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        const float u = 0.5f + dx * t, w = 0.5f + dy * t;
        const Pt p = q.At(u, w);
        v[i + 1] = {{p.x, p.y}, col, {u, 1.0f - w}};
    }
    int idx[15];
    int k = 0;
    for (int i = 1; i < n; ++i) {
        idx[k++] = 0;
        idx[k++] = i;
        idx[k++] = i + 1;
    }
    if (tex) {
        SetMods(tex, {255, 255, 255, 255});
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, tex, v, n + 1, idx, k);
}

}  // namespace

struct UiRenderer::Frame {
    float scale = 1;
    float offX = 0, offY = 0;  // the UI origin in screen pixels (y up)
    float height = 0;          // the target's height
    bool clipOn = false;
    SDL_Rect clip{};
    const SDL_Rect* within = nullptr;  // a further clip of the command being drawn (target pixels)
    const Camera* camera = nullptr;  // the main world camera; null: the default view

    Pt ToTarget(const Vector2& ui) const { return {offX + ui.x * scale, height - (offY + ui.y * scale)}; }
    Pt WorldToTarget(const Vector3& world) const {
        const Vector3 s = camera ? camera->WorldToScreenPoint(world) : WorldToScreen(world);
        return {s.x, height - s.y};
    }
};

UiRenderer::UiRenderer(SDL_Renderer* renderer, ArtCatalog catalog)
    : renderer_(renderer),
      catalog_(std::move(catalog)),
      textures_(std::make_unique<TextureCache>(renderer, catalog_)),
      texts_(std::make_unique<TextCache>(renderer, catalog_)) {}

UiRenderer::~UiRenderer() {
    if (white_) SDL_FreeSurface(white_);
    for (auto& [node, picture] : pictures_)
        if (picture.surface) SDL_FreeSurface(picture.surface);
}

void UiRenderer::Draw(const ui::DrawList& list) { Draw(list, VisibleSprites()); }

void UiRenderer::Draw(const ui::DrawList& list, const std::vector<SpriteDraw>& world) {
    stats_ = {};
    Frame f;
    f.camera = world.empty() ? nullptr : Camera::Main();
    f.scale = UiCamera::Scale();
    const Vector2 origin = UiCamera::UiToScreen({0, 0});
    f.offX = origin.x;
    f.offY = origin.y;
    f.height = static_cast<float>(Screen::Height());

    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Color bg = ToSdl(clear_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    // World sprites of queue q go after the UI draw call of queue q.
    std::size_t next = 0;
    auto drawWorldBelow = [&](long long queue) {
        while (next < world.size() && world[next].renderQueue < queue) {
            if (f.clipOn) {
                SDL_RenderSetClipRect(renderer_, nullptr);
                f.clipOn = false;
            }
            DrawWorldSprite(world[next++], f);
        }
    };
    FindCovers(list, f);
    PlanPictures(list, f, world);
    const std::vector<ui::DrawCommand>& commands = list.Commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const ui::DrawCommand& c = commands[i];
        drawWorldBelow(c.renderQueue);
        ++stats_.commands;
        const int plan = plan_.empty() ? -1 : plan_[i];
        if (plan == -1) {
            DrawSoftly(c, i, f);
        } else if (plan >= 0) {
            if (f.clipOn) {
                SDL_RenderSetClipRect(renderer_, nullptr);
                f.clipOn = false;
            }
            DrawPicture(planned_[static_cast<std::size_t>(plan)], f);
        }
        drawWorldBelow(static_cast<long long>(c.renderQueue) + 1);
    }
    ++frame_;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (frame_ - it->second.lastUsed > kPictureFrames) {
            if (it->second.surface) SDL_FreeSurface(it->second.surface);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
    drawWorldBelow(std::numeric_limits<long long>::max());
    SDL_RenderSetClipRect(renderer_, nullptr);
    textures_->EndFrame();
    texts_->EndFrame();
}

void UiRenderer::DrawCommand(const ui::DrawCommand& c, Frame& f) {
    // Clip rectangle, in whole target pixels.
    if (c.clipped || f.within) {
        SDL_Rect clip;
        if (c.clipped) {
            const Pt a = f.ToTarget({c.clip.x, c.clip.YMax()});
            const Pt b = f.ToTarget({c.clip.XMax(), c.clip.y});
            const int x0 = static_cast<int>(std::lround(a.x)), y0 = static_cast<int>(std::lround(a.y));
            const int x1 = static_cast<int>(std::lround(b.x)), y1 = static_cast<int>(std::lround(b.y));
            if (x1 <= x0 || y1 <= y0) {
                ++stats_.skipped;
                return;
            }
            clip = {x0, y0, x1 - x0, y1 - y0};
            if (f.within && !SDL_IntersectRect(&clip, f.within, &clip)) return;
        } else {
            clip = *f.within;
        }
        if (!f.clipOn || !SDL_RectEquals(&clip, &f.clip)) {
            SDL_RenderSetClipRect(renderer_, &clip);
            f.clip = clip;
            f.clipOn = true;
        }
    } else if (f.clipOn) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        f.clipOn = false;
    }

    Quad q;
    q.bl = f.ToTarget(c.corners[0]);
    q.tl = f.ToTarget(c.corners[1]);
    q.br = f.ToTarget(c.corners[3]);
    constexpr float kEps = 1e-3f;
    q.axisAligned = std::fabs(q.bl.y - q.br.y) < kEps && std::fabs(q.bl.x - q.tl.x) < kEps && q.br.x > q.bl.x &&
                    q.tl.y < q.bl.y;
    const float pxW = Length(q.bl, q.br), pxH = Length(q.bl, q.tl);
    if (!(pxW > 0.0f) || !(pxH > 0.0f)) {
        ++stats_.skipped;
        return;
    }
    const SDL_Color col = ToSdl(c.color);
    if (col.a == 0) {
        ++stats_.skipped;
        return;
    }

    if (c.kind == ui::DrawKind::Label) {
        const ui::Widget* w = c.widget;
        if (!w || !(w->Width() > 0.0f) || !(w->Height() > 0.0f) || c.text.empty()) return;
        const float width = w->Width(), height = w->Height();
        int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(c.fontSize) * f.scale)));
        const RenderedText* t = texts_->Get(c.font, px, c.alignment, c.text);
        if (!t) return;
        float uw = static_cast<float>(t->width) / f.scale / width;
        float vh = static_cast<float>(t->height) / f.scale / height;
        if (uw > 1.0f || vh > 1.0f) {
            const float k = std::min(1.0f / uw, 1.0f / vh);
            px = std::max(1, static_cast<int>(std::floor(static_cast<float>(px) * k)));
            if (const RenderedText* smaller = texts_->Get(c.font, px, c.alignment, c.text)) t = smaller;
            uw = static_cast<float>(t->width) / f.scale / width;
            vh = static_cast<float>(t->height) / f.scale / height;
            if (uw > 1.0f || vh > 1.0f) {
                const float k2 = std::min(1.0f / uw, 1.0f / vh);
                uw *= k2;
                vh *= k2;
            }
        }
        float u0 = (1.0f - uw) * 0.5f;
        if (c.alignment == ui::TextAlignment::Left) u0 = 0.0f;
        if (c.alignment == ui::TextAlignment::Right) u0 = 1.0f - uw;
        const float v0 = (1.0f - vh) * 0.5f;
        ++stats_.texts;
        // Tinted white text: blended straight into the target (SDL's modulating blend is slow).
        SDL_FRect dst;
        if (surface_ && t->pixels && q.axisAligned && PixelRect(q, u0, v0, u0 + uw, v0 + vh, dst) &&
            std::fabs(dst.x) < 1e6f && std::fabs(dst.y) < 1e6f && dst.w < 1e6f && dst.h < 1e6f) {
            const int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
            const SDL_Rect to{x0, y0, static_cast<int>(std::lround(dst.x + dst.w)) - x0,
                              static_cast<int>(std::lround(dst.y + dst.h)) - y0};
            if (to.w < 1 || to.h < 1) return;
            FlushQueued(renderer_);
            const SDL_Rect* clip = f.clipOn ? &f.clip : nullptr;
            const bool drawn = to.w == t->width && to.h == t->height ? BlendBlit(t->pixels, surface_, x0, y0, clip, col)
                                                                     : BlendBlitScaled(t->pixels, surface_, to, clip, col);
            if (drawn) return;
        }
        // Turned text (the counts on a prize wheel's sectors): blended straight in as well.
        if (surface_ && t->pixels && !q.axisAligned) {
            const Pt tl = q.At(u0, v0 + vh), tr = q.At(u0 + uw, v0 + vh), bl = q.At(u0, v0);
            FlushQueued(renderer_);
            if (BlendBlitTurned(t->pixels, surface_, {tl.x, tl.y, tr.x, tr.y, bl.x, bl.y}, f.clipOn ? &f.clip : nullptr, col))
                return;
        }
        DrawPart(renderer_, t->texture, t->width, t->height, Src{}, q, u0, v0, u0 + uw, v0 + vh, col);
        return;
    }

    const bool filled = c.kind == ui::DrawKind::Sprite && c.spriteType == ui::SpriteType::Filled;
    const bool radial = filled && c.fillDirection == ui::FillDirection::Radial360;
    // The part of the rectangle to cover: the fill's share for horizontal and vertical fills.
    const ui::Rect part = filled && !radial ? c.uv : ui::Rect{0, 0, 1, 1};

    auto drawWhole = [&](SDL_Texture* tex, int tw, int th, const Src& src, bool opaque = false) {
        if (radial)
            DrawRadial(renderer_, tex, q, c.fillAmount, c.fillInvert, col);
        else
            DrawPart(renderer_, tex, tw, th, src, q, part.x, part.y, part.XMax(), part.YMax(), col, opaque);
    };
    auto drawPlaceholder = [&] {
        ++stats_.placeholders;
        SDL_Texture* p = textures_->Placeholder();
        drawWhole(p, 16, 16, filled && !radial ? FromUv(part) : Src{});
    };

    if (c.kind == ui::DrawKind::Texture) {
        const Raster* r = c.picture ? textures_->Picture(*c.picture, c.pictureId) : textures_->Texture(c.texture, pxW, pxH);
        if (!r) return drawPlaceholder();
        DrawPart(renderer_, r->texture, r->width, r->height, FromUv(c.uv), q, 0, 0, 1, 1, col, r->opaque);
        return;
    }

    // Sprites.
    if (c.sprite.empty()) {
        SDL_FRect dst;
        if (surface_ && !radial && q.axisAligned && col.a < 255 &&
            PixelRect(q, part.x, part.y, part.XMax(), part.YMax(), dst) &&
            BlendFillDirect(renderer_, surface_, dst, col, f.clipOn ? &f.clip : nullptr))
            return;
        // A turned plain rectangle (the dividers of a prize wheel): one white pixel placed over
        // it and tinted, blended straight in rather than as two triangles.
        if (surface_ && !q.axisAligned) {
            if (!white_) {
                white_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
                if (white_) *static_cast<Uint32*>(white_->pixels) = 0xffffffffu;
            }
            if (white_) {
                const bool whole = radial || (part.x <= 0.0f && part.y <= 0.0f && part.XMax() >= 1.0f && part.YMax() >= 1.0f);
                const Pt tl = whole ? q.tl : q.At(part.x, part.YMax()), tr = whole ? q.At(1, 1) : q.At(part.XMax(), part.YMax());
                const Pt bl = whole ? q.bl : q.At(part.x, part.y);
                TurnedPlacement at{tl.x, tl.y, tr.x, tr.y, bl.x, bl.y, radial, radial ? c.fillAmount : 1.0f, c.fillInvert};
                FlushQueued(renderer_);
                if (BlendBlitTurned(white_, surface_, at, f.clipOn ? &f.clip : nullptr, col)) return;
            }
        }
        return drawWhole(nullptr, 0, 0, Src{});
    }
    if (c.spriteType == ui::SpriteType::Sliced) {
        const ui::Widget* w = c.widget;
        const float width = w && w->Width() > 0.0f ? w->Width() : pxW / f.scale;
        const float height = w && w->Height() > 0.0f ? w->Height() : pxH / f.scale;
        // Composed at the widget's own size; a scaled node draws that picture scaled.
        const int cw = std::max(1, static_cast<int>(std::lround(width * f.scale)));
        const int ch = std::max(1, static_cast<int>(std::lround(height * f.scale)));
        if (cw <= TextureCache::kMaxComposedSide && ch <= TextureCache::kMaxComposedSide) {
            const Raster* r = textures_->Sliced(c.atlas, c.sprite, f.scale, c.border, cw, ch);
            if (!r) return drawPlaceholder();
            // Drawn 1:1 and untinted: blended straight into the target.
            SDL_FRect dst;
            if (surface_ && r->pixels && BlendsDirectly(*r, col) && q.axisAligned && PixelRect(q, 0, 0, 1, 1, dst) &&
                dst.w == static_cast<float>(r->width) && dst.h == static_cast<float>(r->height) &&
                std::fabs(dst.x) < 1e6f && std::fabs(dst.y) < 1e6f) {
                FlushQueued(renderer_);  // what was queued before lies below
                if (BlendBlit(r->pixels, surface_, static_cast<int>(dst.x), static_cast<int>(dst.y),
                              f.clipOn ? &f.clip : nullptr, col))
                    return;
            }
            // Drawn at another size (a node scaling in or out): blended straight in too, nearest
            // pixel, unless it is an untinted opaque picture that SDL stretches quickly.
            if (surface_ && r->pixels && BlendsDirectly(*r, col) && q.axisAligned && PixelRect(q, 0, 0, 1, 1, dst) &&
                std::fabs(dst.x) < 1e6f && std::fabs(dst.y) < 1e6f && dst.w < 1e6f && dst.h < 1e6f) {
                const int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
                const SDL_Rect to{x0, y0, static_cast<int>(std::lround(dst.x + dst.w)) - x0,
                                  static_cast<int>(std::lround(dst.y + dst.h)) - y0};
                if (to.w < 1 || to.h < 1) return;
                FlushQueued(renderer_);
                if (BlendBlitScaled(r->pixels, surface_, to, f.clipOn ? &f.clip : nullptr, col)) return;
            }
            DrawPart(renderer_, r->texture, r->width, r->height, Src{}, q, 0, 0, 1, 1, col, r->opaque);
            return;
        }
        // Larger than a picture may be: nine stretched parts.
        const Raster* r = textures_->SpriteAtScale(c.atlas, c.sprite, f.scale);
        if (!r) return drawPlaceholder();
        // Edges in the widget's normalised space; too wide edges are scaled down together.
        float l = c.border.left / width, rr = c.border.right / width;
        float b = c.border.bottom / height, t = c.border.top / height;
        if (l + rr > 1.0f) {
            const float k = 1.0f / (l + rr);
            l *= k;
            rr *= k;
        }
        if (b + t > 1.0f) {
            const float k = 1.0f / (b + t);
            b *= k;
            t *= k;
        }
        // The same edges in the raster's normalised space.
        const float sl = std::min(0.5f, c.border.left / r->artWidth), sr = std::min(0.5f, c.border.right / r->artWidth);
        const float sb = std::min(0.5f, c.border.bottom / r->artHeight), st = std::min(0.5f, c.border.top / r->artHeight);
        const float us[4] = {0, l, 1 - rr, 1};
        const float vs[4] = {0, b, 1 - t, 1};
        const float ss[4] = {0, sl, 1 - sr, 1};
        const float ts[4] = {1, 1 - sb, st, 0};  // texture y runs down
        for (int iy = 0; iy < 3; ++iy)
            for (int ix = 0; ix < 3; ++ix)
                DrawPart(renderer_, r->texture, r->width, r->height, Src{ss[ix], ts[iy + 1], ss[ix + 1], ts[iy]}, q,
                         us[ix], vs[iy], us[ix + 1], vs[iy + 1], col, r->opaque);
        return;
    }
    const Raster* r = textures_->Sprite(c.atlas, c.sprite, pxW, pxH);
    if (!r) return drawPlaceholder();
    // A whole picture (rasterised at a size step near the drawn one): blended straight in.
    SDL_FRect dst;
    if (surface_ && r->pixels && !filled && !radial && q.axisAligned && BlendsDirectly(*r, col) &&
        PixelRect(q, 0, 0, 1, 1, dst) && std::fabs(dst.x) < 1e6f && std::fabs(dst.y) < 1e6f && dst.w < 1e6f &&
        dst.h < 1e6f) {
        const int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
        const SDL_Rect to{x0, y0, static_cast<int>(std::lround(dst.x + dst.w)) - x0,
                          static_cast<int>(std::lround(dst.y + dst.h)) - y0};
        if (to.w < 1 || to.h < 1) return;
        FlushQueued(renderer_);
        const SDL_Rect* clip = f.clipOn ? &f.clip : nullptr;
        if (to.w == r->width && to.h == r->height ? BlendBlit(r->pixels, surface_, x0, y0, clip, col)
                                                  : BlendBlitScaled(r->pixels, surface_, to, clip, col))
            return;
    }
    // A turned whole picture or a radial fill, turned or not (the sectors, icons and needle of a
    // prize wheel):
    // blended straight in as well, rather than as textured triangles.
    if (surface_ && r->pixels && (radial || (!filled && !q.axisAligned))) {
        TurnedPlacement at;
        at.tlX = q.tl.x;
        at.tlY = q.tl.y;
        at.trX = q.tl.x + (q.br.x - q.bl.x);
        at.trY = q.tl.y + (q.br.y - q.bl.y);
        at.blX = q.bl.x;
        at.blY = q.bl.y;
        at.radial = radial;
        at.amount = c.fillAmount;
        at.invert = c.fillInvert;
        FlushQueued(renderer_);
        if (BlendBlitTurned(r->pixels, surface_, at, f.clipOn ? &f.clip : nullptr, col)) return;
    }
    drawWhole(r->texture, r->width, r->height, FromUv(part), r->opaque);
}

namespace {

// The pixels of the target a command may touch: its bounding rectangle, a pixel wider each side.
SDL_Rect Bounds(const ui::Rect& rect, const std::function<Pt(const Vector2&)>& toTarget) {
    const Pt a = toTarget({rect.x, rect.YMax()}), b = toTarget({rect.XMax(), rect.y});
    const auto lo = [](float v) { return static_cast<int>(std::clamp(std::floor(v) - 1.0f, -1e6f, 1e6f)); };
    const auto hi = [](float v) { return static_cast<int>(std::clamp(std::ceil(v) + 1.0f, -1e6f, 1e6f)); };
    const int x0 = lo(std::min(a.x, b.x)), y0 = lo(std::min(a.y, b.y));
    return {x0, y0, hi(std::max(a.x, b.x)) - x0, hi(std::max(a.y, b.y)) - y0};
}

long long Area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

// Whether every pixel of the rectangle of an ARGB8888 picture is fully opaque.
bool AllOpaque(const SDL_Surface* s, const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = r.x; x < r.x + r.w; ++x)
            if ((row[x] >> 24) != 0xffu) return false;
    }
    return true;
}

}  // namespace

namespace {

// The clip rectangle of a command in whole target pixels (empty when it has no area).
SDL_Rect ClipPixels(const ui::Rect& clip, const std::function<Pt(const Vector2&)>& toTarget) {
    const Pt a = toTarget({clip.x, clip.YMax()});
    const Pt b = toTarget({clip.XMax(), clip.y});
    const int x0 = static_cast<int>(std::lround(a.x)), y0 = static_cast<int>(std::lround(a.y));
    const int x1 = static_cast<int>(std::lround(b.x)), y1 = static_cast<int>(std::lround(b.y));
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The soft edge's width on each side in target pixels: half the softness, as the panel's inner
// region leaves it.
void SoftBand(const ui::DrawCommand& c, float scale, int& x, int& y) {
    const auto band = [scale](float softness) {
        const float v = 0.5f * softness * scale;
        return std::isfinite(v) && v > 0.0f ? static_cast<int>(std::lround(std::min(v, 1e5f))) : 0;
    };
    x = band(c.clipSoftness.x);
    y = band(c.clipSoftness.y);
}

SDL_Rect Shrunk(const SDL_Rect& r, int dx, int dy) {
    return {r.x + dx, r.y + dy, std::max(0, r.w - 2 * dx), std::max(0, r.h - 2 * dy)};
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

void UiRenderer::FindCovers(const ui::DrawList& list, const Frame& f) {
    covers_.clear();
    if (!surface_ || surface_->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    const std::vector<ui::DrawCommand>& commands = list.Commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const ui::DrawCommand& c = commands[i];
        // An untranslucent sliced sprite drawn at its composed size (a popup's panel): the middle
        // of its picture, inside the border, is opaque when its art is.
        if (c.kind != ui::DrawKind::Sprite || c.spriteType != ui::SpriteType::Sliced || c.sprite.empty() ||
            ToSdl(c.color).a != 255 || !c.widget)
            continue;
        const Pt bl = f.ToTarget(c.corners[0]), tl = f.ToTarget(c.corners[1]), br = f.ToTarget(c.corners[3]);
        constexpr float kEps = 1e-3f;
        if (!(std::fabs(bl.y - br.y) < kEps && std::fabs(bl.x - tl.x) < kEps && br.x > bl.x && tl.y < bl.y)) continue;
        const int cw = static_cast<int>(std::lround(c.widget->Width() * f.scale));
        const int ch = static_cast<int>(std::lround(c.widget->Height() * f.scale));
        const float x0 = std::round(bl.x), y0 = std::round(tl.y);
        if (cw < 1 || ch < 1 || cw > TextureCache::kMaxComposedSide || ch > TextureCache::kMaxComposedSide ||
            std::round(br.x) - x0 != static_cast<float>(cw) || std::round(bl.y) - y0 != static_cast<float>(ch) ||
            !(std::fabs(x0) < 1e6f && std::fabs(y0) < 1e6f))
            continue;
        const Raster* r = textures_->Sliced(c.atlas, c.sprite, f.scale, c.border, cw, ch);
        if (!r || !r->pixels || r->width != cw || r->height != ch) continue;
        const int l = static_cast<int>(std::ceil(c.border.left * f.scale)), rt = static_cast<int>(std::ceil(c.border.right * f.scale));
        const int t = static_cast<int>(std::ceil(c.border.top * f.scale)), b = static_cast<int>(std::ceil(c.border.bottom * f.scale));
        const SDL_Rect middle{l, t, cw - l - rt, ch - t - b};
        if (middle.w < 1 || middle.h < 1) continue;
        if (r->opaqueMiddle < 0) r->opaqueMiddle = AllOpaque(r->pixels, middle) ? 1 : 0;
        if (r->opaqueMiddle != 1) continue;
        SDL_Rect cover{static_cast<int>(x0) + middle.x, static_cast<int>(y0) + middle.y, middle.w, middle.h};
        if (c.clipped) {
            const SDL_Rect clipBounds = Bounds(c.clip, [&f](const Vector2& v) { return f.ToTarget(v); });
            // The clip's own rounding is not known here: keep a pixel inside it, and inside the
            // soft edges, which let what lies below show through.
            int softX = 0, softY = 0;
            SoftBand(c, f.scale, softX, softY);
            const SDL_Rect inner{clipBounds.x + 2 + softX, clipBounds.y + 2 + softY, clipBounds.w - 4 - 2 * softX,
                                 clipBounds.h - 4 - 2 * softY};
            if (!SDL_IntersectRect(&cover, &inner, &cover)) continue;
        }
        covers_.push_back({i, cover});
    }
}

void UiRenderer::DrawSoftly(const ui::DrawCommand& c, std::size_t index, Frame& f) {
    int bandX = 0, bandY = 0;
    if (c.clipped) SoftBand(c, f.scale, bandX, bandY);
    if (bandX == 0 && bandY == 0) return DrawUncovered(c, index, f);
    const auto toTarget = [&f](const Vector2& v) { return f.ToTarget(v); };
    const SDL_Rect clip = ClipPixels(c.clip, toTarget);
    const SDL_Rect bounds = Bounds(c.rect, toTarget);
    bandX = std::min(bandX, clip.w / 2);
    bandY = std::min(bandY, clip.h / 2);
    const SDL_Rect inner = Shrunk(clip, bandX, bandY);
    if (clip.w < 1 || Contains(inner, bounds) || (bandX == 0 && bandY == 0)) return DrawUncovered(c, index, f);

    // Ring k lies between the clip shrunk by k / rings and by (k + 1) / rings of the bands.
    const int rings = std::clamp(std::max(bandX, bandY), 1, kMaxSoftRings);
    ui::DrawCommand part = c;
    const auto drawWithin = [&](const SDL_Rect& r) {
        SDL_Rect cut;
        if (r.w < 1 || r.h < 1 || !SDL_IntersectRect(&r, &bounds, &cut)) return;
        f.within = &cut;
        DrawCommand(part, f);
    };
    drawWithin(inner);
    for (int k = 0; k < rings; ++k) {
        const SDL_Rect outer = Shrunk(clip, bandX * k / rings, bandY * k / rings);
        const SDL_Rect in = Shrunk(clip, bandX * (k + 1) / rings, bandY * (k + 1) / rings);
        part.color.a = c.color.a * (static_cast<float>(k) + 0.5f) / static_cast<float>(rings);
        const int inBottom = in.y + in.h, outBottom = outer.y + outer.h;
        drawWithin({outer.x, outer.y, outer.w, in.y - outer.y});            // top
        drawWithin({outer.x, inBottom, outer.w, outBottom - inBottom});     // bottom
        drawWithin({outer.x, in.y, in.x - outer.x, in.h});                   // left
        drawWithin({in.x + in.w, in.y, outer.x + outer.w - in.x - in.w, in.h});  // right
    }
    f.within = nullptr;
}

void UiRenderer::DrawUncovered(const ui::DrawCommand& c, std::size_t index, Frame& f) {
    if (covers_.empty() || covers_.back().index <= index) return DrawCommand(c, f);
    // The cover drawn later that hides most of the command.
    const SDL_Rect bounds = Bounds(c.rect, [&f](const Vector2& v) { return f.ToTarget(v); });
    const Cover* best = nullptr;
    long long bestArea = 0;
    for (const Cover& cover : covers_) {
        SDL_Rect overlap;
        if (cover.index <= index || !SDL_IntersectRect(&bounds, &cover.rect, &overlap)) continue;
        if (Area(overlap) > bestArea) {
            best = &cover;
            bestArea = Area(overlap);
        }
    }
    if (!best) return DrawCommand(c, f);
    if (bestArea == Area(bounds)) {
        ++stats_.covered;
        return;
    }
    // Mostly hidden (a dim behind a popup): only the parts around the cover are drawn.
    if (bestArea * 2 < Area(bounds)) return DrawCommand(c, f);
    const SDL_Rect& o = best->rect;
    const int bx1 = bounds.x + bounds.w, by1 = bounds.y + bounds.h, ox1 = o.x + o.w, oy1 = o.y + o.h;
    const int midY0 = std::max(bounds.y, o.y), midY1 = std::min(by1, oy1);
    const SDL_Rect parts[4] = {
        {bounds.x, bounds.y, bounds.w, o.y - bounds.y},                 // above
        {bounds.x, oy1, bounds.w, by1 - oy1},                           // below
        {bounds.x, midY0, o.x - bounds.x, midY1 - midY0},               // left
        {ox1, midY0, bx1 - ox1, midY1 - midY0},                         // right
    };
    for (const SDL_Rect& part : parts) {
        if (part.w < 1 || part.h < 1) continue;
        f.within = &part;
        DrawCommand(c, f);
    }
    f.within = nullptr;
}

// --- widgets drawn as one picture --------------------------------------------------------------

namespace {

void Put(std::string& key, const void* data, std::size_t size) { key.append(static_cast<const char*>(data), size); }
void Put(std::string& key, std::string_view text) {
    const std::size_t n = text.size();
    Put(key, &n, sizeof n);
    key.append(text);
}
void Put(std::string& key, float v) { Put(key, &v, sizeof v); }
void Put(std::string& key, int v) { Put(key, &v, sizeof v); }

// What a command draws, relative to the picture's node: its picture-space corners (to 1/256 of
// a unit), art, text, colour and fill.
void PutCommand(std::string& key, const ui::DrawCommand& c, const std::array<Vector2, 4>& local) {
    Put(key, static_cast<int>(c.kind));
    for (const Vector2& v : local) {
        Put(key, static_cast<int>(std::lround(v.x * 256.0f)));
        Put(key, static_cast<int>(std::lround(v.y * 256.0f)));
    }
    const SDL_Color col = ToSdl(c.color);
    Put(key, &col, sizeof col);
    Put(key, c.atlas);
    Put(key, c.sprite);
    Put(key, c.texture);
    Put(key, c.text);
    Put(key, c.font);
    Put(key, c.fontSize);
    Put(key, static_cast<int>(c.alignment));
    Put(key, static_cast<int>(c.spriteType));
    for (float v : {c.border.left, c.border.right, c.border.top, c.border.bottom, c.fillAmount, c.uv.x, c.uv.y,
                    c.uv.width, c.uv.height})
        Put(key, v);
    Put(key, static_cast<int>(c.fillDirection) * 2 + (c.fillInvert ? 1 : 0));
    Put(key, c.widget ? c.widget->Width() : 0.0f);
    Put(key, c.widget ? c.widget->Height() : 0.0f);
}

}  // namespace

void UiRenderer::PlanPictures(const ui::DrawList& list, const Frame& f, const std::vector<SpriteDraw>& world) {
    plan_.clear();
    planned_.clear();
    if (!surface_ || !usePictures_ || surface_->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    const std::vector<ui::DrawCommand>& commands = list.Commands();
    std::vector<const Node*> owner(commands.size(), nullptr);
    bool any = false;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (!commands[i].node) continue;
        if (const auto* g = commands[i].node->GetComponentInParent<ui::DrawnAsOnePicture>(); g && g->IsActiveAndEnabled()) {
            owner[i] = g->node();
            any = true;
        }
    }
    if (!any) return;
    plan_.assign(commands.size(), -1);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const Node* node = owner[i];
        if (!node || plan_[i] != -1) continue;
        Planned p;
        p.node = node;
        p.toUi = ui::Affine2::World(*node);
        // A uniform scale without a mirror (a turn and a move): the picture keeps its pixels square.
        const float sx = std::hypot(p.toUi.m00, p.toUi.m10), sy = std::hypot(p.toUi.m01, p.toUi.m11);
        const float det = p.toUi.m00 * p.toUi.m11 - p.toUi.m01 * p.toUi.m10;
        bool usable = sx > 0.0f && std::fabs(sx - sy) < 1e-3f * sx && det > 0.0f &&
                      std::fabs(p.toUi.m00 * p.toUi.m01 + p.toUi.m10 * p.toUi.m11) < 1e-3f * sx * sy;
        // (to a step well below a pixel: the node's turn leaves rounding noise in its scale)
        p.pixelsPerUnit = std::round(f.scale * sx * 4096.0f) / 4096.0f;
        std::vector<std::size_t> members;
        float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
        p.key.reserve(4096);
        Put(p.key, p.pixelsPerUnit);
        for (std::size_t j = i; j < commands.size(); ++j) {
            if (owner[j] != node) continue;
            const ui::DrawCommand& c = commands[j];
            if (c.clipped || !c.widget || c.widget->FullScreen()) usable = false;
            // The corners in the node's space from the transforms in between, exactly: not
            // through the node's turn, which would leave them different by rounding each frame.
            ui::Affine2 rel;
            for (const Node* n = c.node; n && n != node; n = n->Parent()) rel = ui::Affine2::Local(*n) * rel;
            const ui::Rect lr = c.widget ? c.widget->LocalRect() : ui::Rect{};
            std::array<Vector2, 4> local = {rel.Apply({lr.x, lr.y}), rel.Apply({lr.x, lr.YMax()}),
                                            rel.Apply({lr.XMax(), lr.YMax()}), rel.Apply({lr.XMax(), lr.y})};
            p.corners.push_back(local);
            for (std::size_t k = 0; k < 4; ++k) {
                x0 = std::min(x0, local[k].x);
                x1 = std::max(x1, local[k].x);
                y0 = std::min(y0, local[k].y);
                y1 = std::max(y1, local[k].y);
            }
            PutCommand(p.key, c, local);
            members.push_back(j);
        }
        // Whole pixels around everything drawn, a pixel spare each side.
        const float pad = 1.0f / std::max(p.pixelsPerUnit, 1e-3f);
        p.x0 = x0 - pad;
        p.y0 = y0 - pad;
        p.width = static_cast<int>(std::ceil((x1 - x0 + 2.0f * pad) * p.pixelsPerUnit));
        p.height = static_cast<int>(std::ceil((y1 - y0 + 2.0f * pad) * p.pixelsPerUnit));
        if (!(p.width >= 1 && p.height >= 1 && p.width <= TextureCache::kMaxComposedSide &&
              p.height <= TextureCache::kMaxComposedSide))
            usable = false;
        // Drawn in one go at its first command: nothing else drawn in between may overlap it.
        if (usable) {
            // The picture is drawn at its first command's place: what else is drawn before the
            // last one must not overlap any of the commands that it brings forward past it.
            for (std::size_t j = members.front(); j <= members.back() && usable; ++j) {
                if (owner[j] == node) continue;
                for (std::size_t k : members)
                    if (k > j && commands[j].rect.Overlaps(commands[k].rect)) {
                        usable = false;
                        break;
                    }
            }
            for (const SpriteDraw& d : world)
                if (d.renderQueue >= commands[members.front()].renderQueue &&
                    d.renderQueue <= commands[members.back()].renderQueue)
                    usable = false;
        }
        if (!usable) {
            for (std::size_t j : members) owner[j] = nullptr;  // drawn one by one
            continue;
        }
        for (std::size_t j : members) plan_[j] = -2;
        p.members = std::move(members);
        plan_[p.members.front()] = static_cast<int>(planned_.size());
        planned_.push_back(std::move(p));
    }
    // Pictures not ready (new or changed content, or content that needs SDL's own drawing) are
    // drawn command by command this frame.
    list_ = &list;
    for (Planned& p : planned_) {
        CachedPicture& cached = pictures_[p.node];
        cached.lastUsed = frame_;
        if (cached.surface && cached.key == p.key) continue;
        // Captured only once the same content is seen on two frames running (not while a
        // popup fades or scales in), and never again for content that could not be captured.
        const bool steady = cached.seen == p.key && cached.failed != p.key;
        cached.seen = p.key;
        if (!steady || !Capture(p, cached)) {
            for (std::size_t j : p.members) plan_[j] = -1;
            p.members.clear();
        }
    }
    list_ = nullptr;
}

bool UiRenderer::Capture(const Planned& p, CachedPicture& cached) {
    if (cached.surface) SDL_FreeSurface(cached.surface);
    cached.key.clear();
    cached.surface = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!cached.surface) return false;
    SDL_FillRect(cached.surface, nullptr, 0);
    // The picture's own space: picture-node units, one picture pixel per pixelsPerUnit.
    Frame pf;
    pf.scale = p.pixelsPerUnit;
    pf.offX = -p.x0 * p.pixelsPerUnit;
    pf.offY = -p.y0 * p.pixelsPerUnit;
    pf.height = static_cast<float>(p.height);
    SDL_Surface* const target = surface_;
    SDL_Renderer* const renderer = renderer_;
    surface_ = cached.surface;
    renderer_ = nullptr;  // nothing may be drawn through SDL: that would land on the target
    const unsigned long long before = gSdlDraws;
    for (std::size_t m = 0; m < p.members.size(); ++m) {
        ui::DrawCommand c = list_->Commands()[p.members[m]];
        c.corners = p.corners[m];
        c.clipped = false;
        DrawCommand(c, pf);
    }
    surface_ = target;
    renderer_ = renderer;
    if (gSdlDraws != before) {
        cached.failed = p.key;
        cached.key.clear();
        return false;
    }
    // Drawn over nothing, the colours of partly transparent pixels came out multiplied by
    // their alpha: undone, so that the picture blends over the target as its parts would.
    for (int y = 0; y < cached.surface->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(cached.surface->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * cached.surface->pitch);
        for (int x = 0; x < cached.surface->w; ++x) {
            const std::uint32_t px = row[x], a = px >> 24;
            if (a == 0 || a == 255) continue;
            auto un = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
            row[x] = (a << 24) | (un((px >> 16) & 255) << 16) | (un((px >> 8) & 255) << 8) | un(px & 255);
        }
    }
    // Cut to what was drawn: the rectangles of turned parts reach far past it.
    int cx0 = cached.surface->w, cy0 = cached.surface->h, cx1 = -1, cy1 = -1;
    for (int y = 0; y < cached.surface->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(cached.surface->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * cached.surface->pitch);
        for (int x = 0; x < cached.surface->w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            cx0 = std::min(cx0, x);
            cx1 = std::max(cx1, x);
            cy0 = std::min(cy0, y);
            cy1 = std::max(cy1, y);
        }
    }
    if (cx1 < cx0) {
        cx0 = cy0 = 0;
        cx1 = cy1 = 0;
    }
    SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, cx1 - cx0 + 1, cy1 - cy0 + 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!cut) return false;
    for (int y = 0; y < cut->h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(cut->pixels) + static_cast<std::ptrdiff_t>(y) * cut->pitch,
                    static_cast<const std::uint8_t*>(cached.surface->pixels) +
                        static_cast<std::ptrdiff_t>(y + cy0) * cached.surface->pitch + static_cast<std::ptrdiff_t>(cx0) * 4,
                    static_cast<std::size_t>(cut->w) * 4);
    SDL_FreeSurface(cached.surface);
    cached.surface = cut;
    cached.x0 = p.x0 + static_cast<float>(cx0) / p.pixelsPerUnit;
    cached.y0 = p.y0 + static_cast<float>(p.height - 1 - cy1) / p.pixelsPerUnit;
    cached.pixelsPerUnit = p.pixelsPerUnit;
    cached.key = p.key;
    ++stats_.pictures;
    return true;
}

void UiRenderer::DrawPicture(const Planned& p, Frame& f) {
    auto it = pictures_.find(p.node);
    if (it == pictures_.end() || !it->second.surface) return;
    const CachedPicture& c = it->second;
    const float wu = static_cast<float>(c.surface->w) / c.pixelsPerUnit, hu = static_cast<float>(c.surface->h) / c.pixelsPerUnit;
    const Pt tl = f.ToTarget(p.toUi.Apply({c.x0, c.y0 + hu}));
    const Pt tr = f.ToTarget(p.toUi.Apply({c.x0 + wu, c.y0 + hu}));
    const Pt bl = f.ToTarget(p.toUi.Apply({c.x0, c.y0}));
    FlushQueued(renderer_);
    BlendBlitTurned(it->second.surface, surface_, {tl.x, tl.y, tr.x, tr.y, bl.x, bl.y});
}


}  // namespace platform::sdl

namespace platform::sdl {

namespace {

bool DrawQuarterTurned(SDL_Renderer* renderer_, TextureCache* textures_, SDL_Surface* surface_, const SpriteDraw& d,
                       const Quad& q, float scale, int cw, int ch, SDL_Color col) {
    // Screen steps of one raster column (along the sprite's x) and one raster row (down the
    // sprite), each of which must be a whole axis step for the picture to be turned exactly.
    const Pt ex{(q.br.x - q.bl.x) / static_cast<float>(cw), (q.br.y - q.bl.y) / static_cast<float>(cw)};
    const Pt ey{(q.bl.x - q.tl.x) / static_cast<float>(ch), (q.bl.y - q.tl.y) / static_cast<float>(ch)};
    auto unitStep = [](const Pt& v, int& sx, int& sy) {
        constexpr float kTol = 0.02f;
        if (std::fabs(v.y) < kTol && std::fabs(std::fabs(v.x) - 1.0f) < kTol) {
            sx = v.x > 0 ? 1 : -1;
            sy = 0;
            return true;
        }
        if (std::fabs(v.x) < kTol && std::fabs(std::fabs(v.y) - 1.0f) < kTol) {
            sx = 0;
            sy = v.y > 0 ? 1 : -1;
            return true;
        }
        return false;
    };
    TextureCache::QuarterTurn turn;
    if (!unitStep(ex, turn.columnX, turn.columnY) || !unitStep(ey, turn.rowX, turn.rowY)) return false;
    // Quarter turns without a mirror keep the general path: only the turned-and-mirrored
    // rectangles of vertical blocks and the half turns and flips are drawn this way.
    if (turn.columnX == 0 && turn.columnX * turn.rowY - turn.columnY * turn.rowX > 0) return false;
    const AtlasSprite& s = *d.sprite;
    const Raster* r = textures_->SlicedTurned(s.atlas, s.name, scale, s.border, cw, ch, turn);
    if (!r) return false;
    // The turned picture's rectangle on screen: the box around the quad's corners.
    const Pt tr{q.tl.x + (q.br.x - q.bl.x), q.tl.y + (q.br.y - q.bl.y)};
    const float x0 = std::min({q.bl.x, q.br.x, q.tl.x, tr.x}), y0 = std::min({q.bl.y, q.br.y, q.tl.y, tr.y});
    Quad upright;
    upright.tl = {x0, y0};
    upright.bl = {x0, y0 + static_cast<float>(r->height)};
    upright.br = {x0 + static_cast<float>(r->width), y0 + static_cast<float>(r->height)};
    upright.axisAligned = true;
    SDL_FRect dst;
    if (surface_ && r->pixels && BlendsDirectly(*r, col) && PixelRect(upright, 0, 0, 1, 1, dst) && std::fabs(dst.x) < 1e6f && std::fabs(dst.y) < 1e6f) {
        FlushQueued(renderer_);  // what was queued before lies below
        if (BlendBlit(r->pixels, surface_, static_cast<int>(dst.x), static_cast<int>(dst.y), nullptr, col)) return true;
    }
    DrawPart(renderer_, r->texture, r->width, r->height, Src{}, upright, 0, 0, 1, 1, col, r->opaque);
    return true;
}

}  // namespace

void UiRenderer::DrawWorldSprite(const SpriteDraw& d, Frame& f) {
    if (!d.sprite || d.sprite->Empty()) return;
    // The drawn rectangle's corners: scaled, rotated (a rotation about y mirrors it on screen),
    // then moved, as the node's world transform does.
    const float hx = d.unitSize.x * 0.5f * d.scale.x, hy = d.unitSize.y * 0.5f * d.scale.y;
    auto corner = [&](float x, float y) { return f.WorldToTarget(d.position + d.rotation * Vector3{x, y, 0}); };
    Quad q;
    q.bl = corner(-hx, -hy);
    q.tl = corner(-hx, hy);
    q.br = corner(hx, -hy);
    constexpr float kEps = 1e-3f;
    q.axisAligned = std::fabs(q.bl.y - q.br.y) < kEps && std::fabs(q.bl.x - q.tl.x) < kEps && q.br.x > q.bl.x &&
                    q.tl.y < q.bl.y;
    const float pxW = Length(q.bl, q.br), pxH = Length(q.bl, q.tl);
    const SDL_Color col = ToSdl(d.color);
    if (!(pxW > 0.0f) || !(pxH > 0.0f) || col.a == 0 || !std::isfinite(pxW) || !std::isfinite(pxH)) {
        ++stats_.skipped;
        return;
    }
    ++stats_.worldSprites;
    const AtlasSprite& s = *d.sprite;
    if (d.drawMode == SpriteDrawMode::Sliced && d.unitSize.x > 0.0f && s.pixelsPerUnit > 0.0f) {
        // Target pixels per pixel of the sprite's rectangle: the border keeps the sprite's own
        // pixels per unit, scaled with the node.
        const float scale = pxW / (d.unitSize.x * s.pixelsPerUnit);
        const int cw = std::max(1, static_cast<int>(std::lround(pxW)));
        const int ch = std::max(1, static_cast<int>(std::lround(pxH)));
        if (cw <= TextureCache::kMaxComposedSide && ch <= TextureCache::kMaxComposedSide) {
            // A quarter-turned or mirrored rectangle (a vertical block) is drawn from a picture
            // turned once and cached, as an upright copy: far cheaper than drawing two triangles.
            if (!q.axisAligned && DrawQuarterTurned(renderer_, textures_.get(), surface_, d, q, scale, cw, ch, col)) return;
            const Raster* r = textures_->Sliced(s.atlas, s.name, scale, s.border, cw, ch);
            if (!r) {
                ++stats_.placeholders;
                DrawPart(renderer_, textures_->Placeholder(), 16, 16, Src{}, q, 0, 0, 1, 1, col);
                return;
            }
            SDL_FRect dst;
            if (surface_ && r->pixels && BlendsDirectly(*r, col) && q.axisAligned && PixelRect(q, 0, 0, 1, 1, dst) && dst.w == static_cast<float>(r->width) &&
                dst.h == static_cast<float>(r->height) && std::fabs(dst.x) < 1e6f && std::fabs(dst.y) < 1e6f) {
                FlushQueued(renderer_);  // what was queued before lies below
                if (BlendBlit(r->pixels, surface_, static_cast<int>(dst.x), static_cast<int>(dst.y), nullptr, col)) return;
            }
            DrawPart(renderer_, r->texture, r->width, r->height, Src{}, q, 0, 0, 1, 1, col, r->opaque);
            return;
        }
    }
    const Raster* r = textures_->Sprite(s.atlas, s.name, pxW, pxH);
    if (!r) {
        ++stats_.placeholders;
        DrawPart(renderer_, textures_->Placeholder(), 16, 16, Src{}, q, 0, 0, 1, 1, col);
        return;
    }
    DrawPart(renderer_, r->texture, r->width, r->height, Src{}, q, 0, 0, 1, 1, col, r->opaque);
}


}  // namespace platform::sdl
