#pragma once
// Drawing straight into a 32-bit ARGB8888 surface (the off-screen picture), for what SDL's
// software renderer does slowly. The results are those of SDL's own software blending.
//
//   platform::sdl::BlendFillRect(surface, {0, 0, 720, 1280}, {0, 0, 0, 115});  // a dim
//
// A software renderer queues its drawing: flush it (SDL_RenderFlush) before drawing here.
#include <SDL.h>

namespace platform::sdl {

// Blends a rectangle of colour c (alpha included) over the surface as SDL_BLENDMODE_BLEND does:
// dst = src * a + dst * (1 - a) per colour channel, dstA = a + dstA * (1 - a). The rectangle is
// cut to the surface and to clip when given (the surface's own clip rectangle is not used: a
// renderer may have left it set). Returns false (drawing nothing) unless the surface is ARGB8888.
bool BlendFillRect(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color c, const SDL_Rect* clip = nullptr);

// Blends the whole of an ARGB8888 picture, unscaled, with its top-left corner at (x, y), as
// SDL's own blitter does without colour or alpha modulation: per channel
// dst = src * a / 256 + dst * (255 - a) / 256 (each rounded down; alpha: a * 255 / 256 + ...),
// pixels of alpha 255 copied, of alpha 0 left out. With a colour and alpha modulation other than
// white, as SDL's modulating blend does: each source channel times the modulation / 255, the
// colour times the source alpha / 255, then dst = src + dst * (255 - srcA) / 255 (alpha too;
// each division rounded down). Cut like BlendFillRect. False (nothing drawn) unless both are
// ARGB8888.
bool BlendBlit(const SDL_Surface* src, SDL_Surface* surface, int x, int y, const SDL_Rect* clip = nullptr,
               SDL_Color mod = {255, 255, 255, 255});

// The same for a picture drawn into the target rectangle dst (any size): each target pixel
// takes the source pixel nearest its centre. False (nothing drawn) unless both are ARGB8888 and
// dst is at least one pixel.
bool BlendBlitScaled(const SDL_Surface* src, SDL_Surface* surface, const SDL_Rect& dst, const SDL_Rect* clip = nullptr,
                     SDL_Color mod = {255, 255, 255, 255});

// A turned (or sheared) placement of a whole picture: where the picture's top-left corner, the
// end of its top edge and the end of its left edge land in the target, in target pixels. With a
// radial fill, only the wedge swept clockwise from the picture's top (counter-clockwise when
// inverted) through `amount` of a turn is drawn, as a radial sprite fill draws it.
struct TurnedPlacement {
    float tlX = 0, tlY = 0;  // the picture's (0, 0)
    float trX = 0, trY = 0;  // (width, 0)
    float blX = 0, blY = 0;  // (0, height)
    bool radial = false;
    float amount = 1.0f;
    bool invert = false;
};

// Blends the picture placed so: each target pixel whose centre falls inside takes the source
// pixel nearest it, blended (and modulated) as BlendBlit does. Far cheaper than drawing the
// quad's two textured triangles with SDL's software renderer. False (nothing drawn) unless both
// are ARGB8888 and the placement has an area.
bool BlendBlitTurned(const SDL_Surface* src, SDL_Surface* surface, const TurnedPlacement& at,
                     const SDL_Rect* clip = nullptr, SDL_Color mod = {255, 255, 255, 255});

}  // namespace platform::sdl
