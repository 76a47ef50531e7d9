#include "platform/sdl/surface_blend.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::sdl {

namespace {

// Two 8-bit channels at a time, in the 16-bit halves of a 32-bit word: each product is at most
// 255 x 255, and (x + 1 + (x >> 8)) >> 8 equals x / 255 for every such x, as SDL divides.
inline std::uint32_t ScalePair(std::uint32_t pair, std::uint32_t k) {
    const std::uint32_t x = pair * k;
    return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

}  // namespace

bool BlendFillRect(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color c, const SDL_Rect* clip) {
    if (!surface || !surface->format || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect inside, r;
    if (!SDL_IntersectRect(&rect, &whole, &inside)) return true;
    if (!clip)
        r = inside;
    else if (!SDL_IntersectRect(&inside, clip, &r))
        return true;
    const std::uint32_t a = c.a, inva = 255u - a;
    // The colour premultiplied by its alpha, placed as the pixel holds it (A R G B).
    const std::uint32_t addRb = ((c.r * a / 255u) << 16) | (c.b * a / 255u);
    const std::uint32_t addAg = (a << 16) | (c.g * a / 255u);
    const bool locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0) return false;
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * surface->pitch) + r.x;
        const int n = r.w;
        int i = 0;
#if defined(__SSE2__)
        // Four pixels at a time, each channel in a 16-bit lane.
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
        const __m128i k = _mm_set1_epi16(static_cast<short>(inva));
        const auto b = static_cast<short>(addRb & 0xFF), g = static_cast<short>(addAg & 0xFF);
        const auto rr = static_cast<short>(addRb >> 16), aa = static_cast<short>(a);
        const __m128i add = _mm_setr_epi16(b, g, rr, aa, b, g, rr, aa);
        auto scale = [&](__m128i x) {
            x = _mm_mullo_epi16(x, k);
            x = _mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8));
            return _mm_add_epi16(_mm_srli_epi16(x, 8), add);
        };
        for (; i + 4 <= n; i += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            const __m128i lo = scale(_mm_unpacklo_epi8(v, zero)), hi = scale(_mm_unpackhi_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < n; ++i) {
            const std::uint32_t d = row[i];
            const std::uint32_t rb = ScalePair(d & 0x00FF00FFu, inva) + addRb;
            const std::uint32_t ag = ScalePair((d >> 8) & 0x00FF00FFu, inva) + addAg;
            row[i] = rb | (ag << 8);
        }
    }
    if (locked) SDL_UnlockSurface(surface);
    return true;
}

namespace {

// floor(x / 255), exact for 0 <= x <= 65025.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// SDL's blend of a colour- and alpha-modulated pixel: the source's channels times the
// modulation, its colour times its alpha, then dst = src + dst * (255 - srcA) / 255 per channel,
// alpha included.
inline std::uint32_t BlendModulatedPixel(std::uint32_t s, std::uint32_t d, const std::uint32_t m[4]) {
    std::uint32_t c[4];
    for (int k = 0; k < 4; ++k) c[k] = Div255(((s >> (8 * k)) & 0xFFu) * m[k]);
    const std::uint32_t a = c[3];
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const std::uint32_t src = k == 3 ? a : Div255(c[k] * a);
        out |= (src + Div255((255u - a) * ((d >> (8 * k)) & 0xFFu))) << (8 * k);
    }
    return out;
}

inline std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const std::uint32_t ia = 255u - a;
    auto mix = [&](int shift, std::uint32_t k) {
        return ((((s >> shift) & 0xFFu) * k) >> 8) + ((((d >> shift) & 0xFFu) * ia) >> 8);
    };
    return (mix(24, 255) << 24) | (mix(16, a) << 16) | (mix(8, a) << 8) | mix(0, a);
}

}  // namespace

namespace {

// Blends rows of source pixels over rows of the target: plainly, or colour- and
// alpha-modulated.
class RowBlender {
public:
    explicit RowBlender(SDL_Color mod)
        : modulated_(mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255),
          opaqueMod_(mod.a == 255),
          // Channels in memory order (B, G, R, A).
          m_{mod.b, mod.g, mod.r, mod.a} {}

    void operator()(const std::uint32_t* sp, std::uint32_t* dp, int n) const {
        if (modulated_)
            Modulated(sp, dp, n);
        else
            Plain(sp, dp, n);
    }

private:
    void Modulated(const std::uint32_t* sp, std::uint32_t* dp, int n) const {
        int i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), k255 = _mm_set1_epi16(255);
        const __m128i mods = _mm_setr_epi16(static_cast<short>(m_[0]), static_cast<short>(m_[1]), static_cast<short>(m_[2]),
                                            static_cast<short>(m_[3]), static_cast<short>(m_[0]), static_cast<short>(m_[1]),
                                            static_cast<short>(m_[2]), static_cast<short>(m_[3]));
        const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
        const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        auto div255 = [&](__m128i v) {
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
        };
        // Two pixels, one channel a 16-bit lane.
        auto blend2 = [&](__m128i s, __m128i d) {
            const __m128i c = div255(_mm_mullo_epi16(s, mods));
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
            // Colour times alpha; the alpha lane times 255 (itself).
            const __m128i ka = _mm_or_si128(_mm_andnot_si128(alphaLane, a), _mm_and_si128(alphaLane, k255));
            const __m128i pre = div255(_mm_mullo_epi16(c, ka));
            return _mm_add_epi16(pre, div255(_mm_mullo_epi16(_mm_sub_epi16(k255, a), d)));
        };
        for (; i + 4 <= n; i += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + i));
            // Four clear pixels leave the target as it is; four opaque ones under an opaque
            // modulation cover it with their tinted colour.
            const __m128i alphas = _mm_and_si128(sv, alphaMask);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xFFFF) continue;
            if (opaqueMod_ && _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask)) == 0xFFFF) {
                const __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), mods));
                const __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), mods));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), _mm_packus_epi16(lo, hi));
                continue;
            }
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + i));
            const __m128i lo = blend2(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
            const __m128i hi = blend2(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < n; ++i) dp[i] = BlendModulatedPixel(sp[i], dp[i], m_);
    }

    static void Plain(const std::uint32_t* sp, std::uint32_t* dp, int n) {
        int i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255);
        // The alpha lanes (the fourth of each pixel) take the source's alpha at full weight.
        const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
        const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        // Two pixels, one channel a 16-bit lane.
        auto blend2 = [&](__m128i s, __m128i d) {
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
            const __m128i ks = _mm_or_si128(a, alphaLane), kd = _mm_sub_epi16(k255, a);
            __m128i out =
                _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, ks), 8), _mm_srli_epi16(_mm_mullo_epi16(d, kd), 8));
            const __m128i opaque = _mm_cmpeq_epi16(a, k255), clear = _mm_cmpeq_epi16(a, zero);
            out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
            return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
        };
        for (; i + 4 <= n; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + i));
            // Four opaque pixels are copied, four clear ones left out.
            const __m128i alphas = _mm_and_si128(s, alphaMask);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), s);
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xFFFF) continue;
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + i));
            const __m128i lo = blend2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
            const __m128i hi = blend2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < n; ++i) dp[i] = BlendPixel(sp[i], dp[i]);
    }

    bool modulated_, opaqueMod_;
    std::uint32_t m_[4];
};

bool BothArgb(const SDL_Surface* src, const SDL_Surface* surface) {
    return src && src->format && src->format->format == SDL_PIXELFORMAT_ARGB8888 && surface && surface->format &&
           surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(src) && !SDL_MUSTLOCK(surface);
}

// The target's rectangle, cut to the surface and to clip; false when nothing is left.
bool CutRect(const SDL_Surface* surface, const SDL_Rect& placed, const SDL_Rect* clip, SDL_Rect& r) {
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect inside;
    if (!SDL_IntersectRect(&placed, &whole, &inside)) return false;
    if (!clip) {
        r = inside;
        return true;
    }
    return SDL_IntersectRect(&inside, clip, &r) == SDL_TRUE;
}

}  // namespace

bool BlendBlit(const SDL_Surface* src, SDL_Surface* surface, int x, int y, const SDL_Rect* clip, SDL_Color mod) {
    if (!BothArgb(src, surface)) return false;
    SDL_Rect r;
    if (!CutRect(surface, {x, y, src->w, src->h}, clip, r)) return true;
    const auto* sbase = static_cast<const std::uint8_t*>(src->pixels);
    auto* dbase = static_cast<std::uint8_t*>(surface->pixels);
    const RowBlender blend(mod);
    for (int row = r.y; row < r.y + r.h; ++row) {
        const auto* sp = reinterpret_cast<const std::uint32_t*>(sbase + static_cast<std::ptrdiff_t>(row - y) * src->pitch) +
                         (r.x - x);
        auto* dp = reinterpret_cast<std::uint32_t*>(dbase + static_cast<std::ptrdiff_t>(row) * surface->pitch) + r.x;
        blend(sp, dp, r.w);
    }
    return true;
}

bool BlendBlitTurned(const SDL_Surface* src, SDL_Surface* surface, const TurnedPlacement& at, const SDL_Rect* clip,
                     SDL_Color mod) {
    if (!BothArgb(src, surface) || src->w < 1 || src->h < 1) return false;
    // Target = tl + s * (tr - tl) + t * (bl - tl), s and t in [0, 1): the inverse map.
    const double ax = at.trX - at.tlX, ay = at.trY - at.tlY, bx = at.blX - at.tlX, by = at.blY - at.tlY;
    const double det = ax * by - ay * bx;
    if (!(std::fabs(det) > 1e-6) || !std::isfinite(det)) return false;
    const double sPerX = by / det, sPerY = -bx / det, tPerX = -ay / det, tPerY = ax / det;
    const double xs[4] = {at.tlX, at.trX, at.blX, at.trX + bx};
    const double ys[4] = {at.tlY, at.trY, at.blY, at.trY + by};
    const double x0 = std::floor(*std::min_element(xs, xs + 4)), x1 = std::ceil(*std::max_element(xs, xs + 4));
    const double y0 = std::floor(*std::min_element(ys, ys + 4)), y1 = std::ceil(*std::max_element(ys, ys + 4));
    if (!(x1 - x0 < 1e5 && y1 - y0 < 1e5)) return false;
    SDL_Rect r;
    if (!CutRect(surface, {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)},
                 clip, r))
        return true;
    // The wedge, in the picture's own directions about its centre (x right, y up): clockwise
    // from up through the amount; mirrored when inverted.
    const double amount = std::clamp(static_cast<double>(at.amount), 0.0, 1.0);
    if (at.radial && !(amount > 0.0)) return true;
    const double end = amount * 2.0 * 3.14159265358979323846;
    const double ex = std::sin(end), ey = std::cos(end);
    const bool wide = at.radial && amount > 0.5;
    const double mirror = at.invert ? -1.0 : 1.0;
    const auto* sbase = static_cast<const std::uint8_t*>(src->pixels);
    auto* dbase = static_cast<std::uint8_t*>(surface->pixels);
    const RowBlender blend(mod);
    std::vector<std::uint32_t> line(static_cast<std::size_t>(r.w));
    // Per row, the pixels are cut to where s and t lie in [0, 1) (and to a narrow wedge's two
    // half-planes), each a linear function of the column: only the drawn pixels are visited.
    auto keep = [](double g0, double gi, double& lo, double& hi) {  // g0 + gi * i >= 0
        if (gi > 0.0) {
            lo = std::max(lo, -g0 / gi);
        } else if (gi < 0.0) {
            hi = std::min(hi, -g0 / gi);
        } else if (g0 < 0.0) {
            hi = lo - 1.0;
        }
    };
    for (int row = r.y; row < r.y + r.h; ++row) {
        const double py = row + 0.5 - at.tlY;
        const double s0 = (r.x + 0.5 - at.tlX) * sPerX + py * sPerY;
        const double t0 = (r.x + 0.5 - at.tlX) * tPerX + py * tPerY;
        double lo = 0.0, hi = r.w - 1.0;
        keep(s0, sPerX, lo, hi);
        keep(1.0 - s0, -sPerX, lo, hi);
        keep(t0, tPerX, lo, hi);
        keep(1.0 - t0, -tPerX, lo, hi);
        if (at.radial && !wide) {
            // px = (s - 0.5) * mirror >= 0 and ex * (0.5 - t) - ey * px >= 0.
            keep((s0 - 0.5) * mirror, sPerX * mirror, lo, hi);
            keep(ex * (0.5 - t0) - ey * (s0 - 0.5) * mirror, -ex * tPerX - ey * sPerX * mirror, lo, hi);
        }
        // (cut to the row before the cast: a near-parallel edge puts its bound far away)
        if (!(lo <= hi)) continue;
        lo = std::clamp(lo, 0.0, r.w - 1.0);
        hi = std::clamp(hi, 0.0, r.w - 1.0);
        const int first = static_cast<int>(std::ceil(lo - 1e-9));
        const int last = static_cast<int>(std::floor(hi + 1e-9));
        if (first > last) continue;
        // The source position in 16.16 fixed point, stepped per column.
        const double scaleS = 65536.0 * src->w, scaleT = 65536.0 * src->h;
        long long fs = static_cast<long long>((s0 + sPerX * first) * scaleS);
        long long ft = static_cast<long long>((t0 + tPerX * first) * scaleT);
        const long long ds = static_cast<long long>(sPerX * scaleS), dt = static_cast<long long>(tPerX * scaleT);
        const long long maxS = src->w - 1, maxT = src->h - 1;
        for (int i = first; i <= last; ++i, fs += ds, ft += dt) {
            const long long sx = std::clamp(fs >> 16, 0LL, maxS), sy = std::clamp(ft >> 16, 0LL, maxT);
            line[static_cast<std::size_t>(i)] =
                reinterpret_cast<const std::uint32_t*>(sbase + static_cast<std::ptrdiff_t>(sy) * src->pitch)[sx];
        }
        if (wide) {
            // Beyond a half turn the wedge is not convex: the pixels of the missing part go.
            double ss = s0 + sPerX * first, tt = t0 + tPerX * first;
            for (int i = first; i <= last; ++i, ss += sPerX, tt += tPerX) {
                const double px = (ss - 0.5) * mirror, pyUp = 0.5 - tt;
                if (px < 0.0 && ex * pyUp - ey * px < 0.0) line[static_cast<std::size_t>(i)] = 0;
            }
        }
        auto* dp = reinterpret_cast<std::uint32_t*>(dbase + static_cast<std::ptrdiff_t>(row) * surface->pitch) + r.x;
        blend(line.data() + first, dp + first, last - first + 1);
    }
    return true;
}

bool BlendBlitScaled(const SDL_Surface* src, SDL_Surface* surface, const SDL_Rect& dst, const SDL_Rect* clip,
                     SDL_Color mod) {
    if (!BothArgb(src, surface) || dst.w < 1 || dst.h < 1) return false;
    SDL_Rect r;
    if (!CutRect(surface, dst, clip, r)) return true;
    // Nearest source pixel of each target pixel's centre, per column and per row, in SDL's own
    // 16.16 fixed point steps (so the same pixels are taken as SDL's scaled blit takes).
    const long long incX = (static_cast<long long>(src->w) << 16) / dst.w;
    const long long incY = (static_cast<long long>(src->h) << 16) / dst.h;
    auto sample = [](long long inc, int k, int size) {
        return static_cast<int>(std::min<long long>((inc / 2 + inc * k) >> 16, size - 1));
    };
    std::vector<int> columns(static_cast<std::size_t>(r.w));
    for (int i = 0; i < r.w; ++i) columns[static_cast<std::size_t>(i)] = sample(incX, r.x + i - dst.x, src->w);
    std::vector<std::uint32_t> line(static_cast<std::size_t>(r.w));
    const auto* sbase = static_cast<const std::uint8_t*>(src->pixels);
    auto* dbase = static_cast<std::uint8_t*>(surface->pixels);
    const RowBlender blend(mod);
    int lastSourceRow = -1;
    for (int row = r.y; row < r.y + r.h; ++row) {
        const int sy = sample(incY, row - dst.y, src->h);
        if (sy != lastSourceRow) {
            const auto* sp = reinterpret_cast<const std::uint32_t*>(sbase + static_cast<std::ptrdiff_t>(sy) * src->pitch);
            for (int i = 0; i < r.w; ++i) line[static_cast<std::size_t>(i)] = sp[columns[static_cast<std::size_t>(i)]];
            lastSourceRow = sy;
        }
        auto* dp = reinterpret_cast<std::uint32_t*>(dbase + static_cast<std::ptrdiff_t>(row) * surface->pitch) + r.x;
        blend(line.data(), dp, r.w);
    }
    return true;
}

}  // namespace platform::sdl
