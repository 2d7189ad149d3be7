/*
 * Hands out GL textures by name, painting the built-in ones pixel by pixel and decoding the others
 * from image files. Get looks in cache_ and on a miss runs Paint or DecodeImageResource, then
 * Upload, which creates the GL texture and has Configure set its filters. Failed lookups are
 * cached too, as entries that borrow the white texture's id. Upload notes mipmapped textures in
 * mipmapped_, so that ApplyQuality can configure them again when the settings change. The GL work
 * needs a current context, and SetSoftware affects only textures configured after it.
 */
#include "frontends/sdl/render/textures.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/content_path.h"
#include "engine/core/engine.h"
#include "frontends/sdl/render/image_decode.h"
#include "platform/log.h"
#include "platform/render.h"

namespace kb {

namespace {

// ---- painting helpers --------------------------------------------------------

unsigned Hash(int x, int y, unsigned seed) {
    // Unsigned arithmetic wraps by definition, so large products and negative coordinates are fine
    // here, and the same input gives the same texel on each run.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Rand(int x, int y, unsigned seed) {
    // Keeps the low 16 bits, so the result runs from 0 to 1 with both ends included.
    return static_cast<float>(Hash(x, y, seed) & 0xffffu) / 65535.f;
}

// Value noise that tiles with `period` lattice cells across the texture.
float Noise(float u, float v, int period, unsigned seed) {
    float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        // Wraps lattice indices into 0..period-1, negative ones too. With period 8, u = 0.99 lies
        // between cells 7 and 8, and 8 wraps to 0, the cell the left edge starts from, so the seam
        // doesn't show.
        return Rand(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // Smoothstep weights have zero slope at the lattice points, which hides the grid that plain
    // linear blending would show.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Sums four octaves of Noise, each with half the weight of the one before. The weights add up to
// 0.9375, and dividing by that sum brings the result back to 0..1.
float Fbm(float u, float v, int period, unsigned seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < 4; ++o) {
        // Doubling the period keeps it a whole number of cells, so each octave still tiles; the
        // changed seed keeps the octaves from lining up.
        sum += Noise(u, v, period << o, seed + static_cast<unsigned>(o)) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

struct Rgba {
    float r, g, b, a = 1;
};

// Calls `f` once per texel, row by row, with u and v at the texel's centre and x and y as its
// integer position. Row 0 has the smallest v. The buffer ends up as tightly packed RGBA, size *
// size * 4 bytes.
void Fill(std::vector<unsigned char>& out, int size,
          const std::function<Rgba(float, float, int, int)>& f) {
    out.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            Rgba c = f(u, v, x, y);
            unsigned char* p =
                &out[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) *
                     4];
            // Painters may return values above 1, as the road lines do; the clamp saturates them,
            // where a bare cast to a byte would not.
            p[0] = static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.f, 1.f) * 255.f));
            p[1] = static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.f, 1.f) * 255.f));
            p[2] = static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.f, 1.f) * 255.f));
            p[3] = static_cast<unsigned char>(std::lround(std::clamp(c.a, 0.f, 1.f) * 255.f));
        }
}

// Signed distance to a rounded rectangle filling the square (pixels).
float RoundedRectDistance(float x, float y, float size, float radius, float inset) {
    // Negative inside, zero on the outline, positive outside. With size 64, radius 18 and inset
    // 0.5, half is 31.5: the centre gives -13.5 - 18 = -31.5, and x = 63.5 at mid-height gives 18
    // - 18 = 0. The radius should not exceed half, or the straight sides would have negative
    // length.
    float half = size * 0.5f - inset;
    float qx = std::fabs(x - size * 0.5f) - (half - radius);
    float qy = std::fabs(y - size * 0.5f) - (half - radius);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - radius;
}

// Interface shape: white, alpha from a rounded rectangle, with an optional
// top-to-bottom shade for buttons.
void Shape(std::vector<unsigned char>& out, int size, float radius, float shade, float blur) {
    Fill(out, size, [&](float, float v, int x, int y) {
        float d = RoundedRectDistance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                                      static_cast<float>(size), radius, blur > 0 ? blur : 0.5f);
        // Without blur the edge is a ramp one pixel wide: d = -0.5 gives alpha 1, d = 0 gives 0.5
        // and d = 0.5 gives 0.
        float a =
            blur > 0 ? std::clamp(0.5f - d / (2 * blur), 0.f, 1.f) : std::clamp(0.5f - d, 0.f, 1.f);
        if (blur > 0) a = a * a * (3 - 2 * a);
        // Image rows go top to bottom: v near 0 is the top.
        float g = 1.f - shade * v;
        return Rgba{g, g, g, a};
    });
}

}  // namespace

// Fills `out` for a known name. The size is 256 and the border 0 unless a branch changes them, and
// a branch must do so before it calls Fill or Shape, which take the size by value.
bool TextureCache::Paint(const std::string& name, std::vector<unsigned char>& out, int& size,
                         int& border) {
    size = 256;
    border = 0;
    if (name == "white") {
        size = 4;
        Fill(out, size, [](float, float, int, int) { return Rgba{1, 1, 1}; });
    } else if (name == "checker") {
        Fill(out, size, [](float u, float v, int, int) {
            // The parity of column plus row alternates over an 8 by 8 board, with squares of 32
            // texels.
            bool odd = (static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2;
            float g = odd ? 0.85f : 0.55f;
            return Rgba{g, g, g};
        });
    } else if (name == "noise") {
        Fill(out, size, [](float u, float v, int, int) {
            float n = 0.75f + 0.25f * Fbm(u, v, 8, 1);
            return Rgba{n, n, n};
        });
    } else if (name == "asphalt") {
        Fill(out, size, [](float u, float v, int x, int y) {
            float n = 0.85f + 0.15f * Fbm(u, v, 16, 3);
            // About 1.5% of the texels pass the threshold and become bright specks. They are
            // picked per texel, not from the smooth noise.
            float speck = Rand(x, y, 9) > 0.985f ? 0.12f : 0.f;
            float g = n + speck;
            return Rgba{g, g, g * 1.02f};
        });
    } else if (name == "road") {
        // Two lanes along v: edge lines and a dashed centre line.
        Fill(out, size, [](float u, float v, int x, int y) {
            // Uses the same noise and speck seeds as "asphalt", so the grain of the two surfaces
            // agrees.
            float n = 0.85f + 0.15f * Fbm(u, v, 16, 3) + (Rand(x, y, 9) > 0.985f ? 0.1f : 0.f);
            float line = 0;
            if ((u > 0.04f && u < 0.06f) || (u > 0.94f && u < 0.96f)) line = 1;
            // v * 4 gives four dashes per tile, each 32 texels long with a gap of 32, so the
            // pattern carries on across the repeat.
            if (u > 0.49f && u < 0.51f && std::fmod(v * 4, 1.f) < 0.5f) line = 1;
            // With n at least 0.85, all three channels exceed 1 and Fill clamps them to plain
            // white.
            if (line > 0) return Rgba{2.4f * n, 2.4f * n, 2.2f * n};
            return Rgba{n, n, n};
        });
    } else if (name == "grass") {
        Fill(out, size, [](float u, float v, int x, int y) {
            float n = Fbm(u, v, 8, 5);
            float blade = Rand(x, y, 11) * 0.15f;
            return Rgba{0.75f + 0.35f * n - blade, 0.95f + 0.2f * n - blade, 0.6f + 0.2f * n};
        });
    } else if (name == "concrete") {
        Fill(out, size, [](float u, float v, int, int) {
            float n = 0.88f + 0.12f * Fbm(u, v, 8, 7);
            float fu = std::fmod(u * 4, 1.f), fv = std::fmod(v * 4, 1.f);
            // One texel spans 4 / 256 = 0.0156 of a slab and its centre lies at half that, so the
            // test picks a joint exactly one texel wide.
            if (fu < 0.015f || fv < 0.015f) n *= 0.75f;
            return Rgba{n, n, n};
        });
    } else if (name == "bricks") {
        Fill(out, size, [](float u, float v, int, int) {
            float row = std::floor(v * 16);
            // Odd rows shift by half a brick. There are 16 rows, an even number, so row 15 of one
            // tile meets row 0 of the next with the stagger intact.
            float uu = u * 8 + (static_cast<int>(row) % 2 ? 0.5f : 0.f);
            float fu = uu - std::floor(uu), fv = v * 16 - row;
            float n = 0.8f + 0.2f * Fbm(u, v, 16, 13);
            // Mortar is two texels wide both ways: the first centres lie at 0.016 and 0.047 across
            // a brick and at 0.031 and 0.094 down it.
            if (fu < 0.06f || fv < 0.1f) return Rgba{0.85f, 0.85f, 0.82f};
            // Seeding by brick column and row gives a whole brick one tone.
            float t = Rand(static_cast<int>(std::floor(uu)), static_cast<int>(row), 17) * 0.15f;
            return Rgba{n - t, (n - t) * 0.55f, (n - t) * 0.45f};
        });
    } else if (name == "windows" || name == "windows_lit") {
        // A facade: four by four windows; "_lit" is the night emission (some lit).
        bool lit = name == "windows_lit";
        // Both names share one window layout, so the lit version lines up with the facade when it
        // is used as its emission.
        Fill(out, size, [lit](float u, float v, int, int) {
            float cu = std::fmod(u * 4, 1.f), cv = std::fmod(v * 4, 1.f);
            bool glass = cu > 0.2f && cu < 0.8f && cv > 0.25f && cv < 0.8f;
            bool frame = cu > 0.16f && cu < 0.84f && cv > 0.21f && cv < 0.84f;
            int wx = static_cast<int>(u * 4), wy = static_cast<int>(v * 4);
            if (lit) {
                if (!glass) return Rgba{0, 0, 0};
                // The draw depends on the window's cell, so a window is lit or dark as a whole; on
                // average about 55% are lit.
                return Rand(wx, wy, 21) > 0.45f ? Rgba{1.f, 0.85f, 0.55f}
                                                : Rgba{0.05f, 0.05f, 0.08f};
            }
            if (glass) {
                float refl = 0.25f + 0.2f * (1 - cv) + 0.08f * Rand(wx, wy, 23);
                return Rgba{refl * 0.7f, refl * 0.85f, refl};
            }
            // Glass has already returned, so this leaves the thin rim around it.
            if (frame) return Rgba{0.55f, 0.55f, 0.55f};
            float n = 0.9f + 0.1f * Fbm(u, v, 8, 29);
            return Rgba{n, n, n};
        });
    } else if (name == "paving") {
        Fill(out, size, [](float u, float v, int, int) {
            float fu = std::fmod(u * 8, 1.f), fv = std::fmod(v * 8, 1.f);
            // The last term gives each of the 8 by 8 slabs its own slight tone.
            float n = 0.86f + 0.1f * Fbm(u, v, 16, 31) +
                      0.05f * Rand(static_cast<int>(u * 8), static_cast<int>(v * 8), 37);
            if (fu < 0.04f || fv < 0.04f) n *= 0.7f;
            return Rgba{n, n * 0.97f, n * 0.93f};
        });
    } else if (name == "rounded") {
        size = 64;
        // The border must cover the rounded corner, so that slicing stretches just the straight
        // parts: radius 18 plus the 0.5 inset fits in 20. "panel" and "button" keep the same
        // relation.
        border = 20;
        Shape(out, size, 18, 0, 0);
    } else if (name == "panel") {
        size = 96;
        border = 30;
        Shape(out, size, 28, 0.12f, 0);
    } else if (name == "button") {
        size = 64;
        border = 22;
        Shape(out, size, 20, 0.22f, 0);
    } else if (name == "pill") {
        size = 64;
        // Two borders of 31 leave 2 of the 64 pixels in the middle to stretch, and the corners
        // take up the rest.
        border = 31;
        Shape(out, size, 31.5f, 0, 0);
    } else if (name == "circle") {
        size = 128;
        // The radius equals half the size less the 0.5 inset, so no straight side is left and the
        // shape is a disc.
        Shape(out, size, 63.5f, 0, 0);
    } else if (name == "ring") {
        size = 128;
        Fill(out, size, [](float, float, int x, int y) {
            float dx = static_cast<float>(x) + 0.5f - 64, dy = static_cast<float>(y) + 0.5f - 64;
            // A band 6 pixels to either side of radius 56, so from 50 to 62, which leaves room for
            // the soft edge inside the 64-pixel half size.
            float d = std::fabs(std::sqrt(dx * dx + dy * dy) - 56) - 6;
            return Rgba{1, 1, 1, std::clamp(0.5f - d, 0.f, 1.f)};
        });
    } else if (name == "shadow") {
        size = 96;
        border = 40;
        Fill(out, size, [](float, float, int x, int y) {
            float d = RoundedRectDistance(static_cast<float>(x) + 0.5f,
                                          static_cast<float>(y) + 0.5f, 96, 24, 16);
            // Alpha falls over 32 pixels, from d = -16 to d = 16. The inset of 16 puts d = 16 at
            // the texture's sides, so the shadow fades out fully before it would be cut off. The
            // border of 40 is that inset plus the radius of 24.
            float a = std::clamp(0.5f - d / 32.f, 0.f, 1.f);
            return Rgba{0, 0, 0, a * a * 0.8f};
        });
    } else if (name == "glow") {
        // A soft light round a call to action: white (tinted by the image),
        // fading out from a rounded rectangle; sliced, so it fits any button.
        size = 96;
        border = 40;
        Fill(out, size, [](float, float, int x, int y) {
            float d = RoundedRectDistance(static_cast<float>(x) + 0.5f,
                                          static_cast<float>(y) + 0.5f, 96, 24, 16);
            float a = std::clamp(0.5f - d / 32.f, 0.f, 1.f);
            return Rgba{1, 1, 1, a * a};
        });
    } else if (name == "vignette") {
        Fill(out, size, [](float u, float v, int, int) {
            float dx = u - 0.5f, dy = v - 0.5f;
            float d = std::sqrt(dx * dx + dy * dy) * 1.414f;
            // The factor 1.414 makes d about 1 in the corners, where alpha is (1 - 0.55) * 1.6 =
            // 0.72; inside d = 0.55 the image is left clear.
            return Rgba{0, 0, 0, std::clamp((d - 0.55f) * 1.6f, 0.f, 0.85f)};
        });
    } else {
        return false;
    }
    return true;
}

// Deletes no GL textures: that is left to Release, which has to be called while the context is
// still current.
TextureCache::~TextureCache() = default;

// Sets the filters from the current quality settings and leaves the texture bound. It runs on new
// textures and again on old ones, so each parameter is written outright rather than left at an
// earlier value.
void TextureCache::Configure(GLuint id, bool mipmaps, int levels) {
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A software rasteriser pays for every texel it blends: one mip level, and
    // at the lowest quality the nearest texel of it when the surface is seen
    // shrunk (close up it is still blended, so near walls stay smooth).
    GLint minify = GL_LINEAR_MIPMAP_LINEAR;
    if (software_)
        minify = QualitySettings::GetQualityLevel() == 0 ? GL_NEAREST_MIPMAP_NEAREST
                                                         : GL_LINEAR_MIPMAP_NEAREST;
    // A texture without mipmaps needs a filter that doesn't read them, or GL treats it as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, !mipmaps ? GL_LINEAR : minify);
    if (mipmaps) {
        // The texture limit skips the largest levels, but never past the
        // smallest one: a base level beyond it would leave the texture
        // incomplete, which samples as black.
        int limit = std::clamp(QualitySettings::masterTextureLimit, 0, 3);
        // A 4x4 texture has 3 levels, so a limit of 3 gives min(3, 2) = 2, its 1x1 image.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, std::min(limit, levels - 1));
        if (!software_ && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
            float aniso =
                QualitySettings::anisotropicFiltering == AnisotropicFiltering::Disable
                    ? 1.f
                    : (QualitySettings::anisotropicFiltering == AnisotropicFiltering::ForceEnable
                           ? 16.f
                           : 4.f);
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, aniso);
        }
    }
}

// Creates a texture from tightly packed RGBA rows and leaves it bound. The caller owns the
// returned id; Release deletes just the ids that Get stored in the cache.
GLuint TextureCache::Upload(const unsigned char* rgba, int w, int h, bool mipmaps, bool repeat) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    int levels = 1;
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        // Counts levels down the longer side with the same rounding down as GL: 100, 50, 25, 12,
        // 6, 3, 1 makes 7.
        for (int size = std::max(w, h); size > 1; size /= 2) ++levels;
        mipmapped_.push_back({id, levels});
    }
    Configure(id, mipmaps, levels);
    return id;
}

const GpuTexture& TextureCache::White() {
    return Get("builtin/white");
}

// Returns a reference into a std::map, which later insertions leave valid but Release does not.
// Failures are stored as well, so a missing image is tried and logged once per folder and name.
const GpuTexture& TextureCache::Get(const std::string& name, const std::string& folder) {
    // The folder is part of the key because it changes both the file looked for and the wrap and
    // mipmap choice.
    std::string key = folder + "|" + name;
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    GpuTexture t;
    // Interface sprites are drawn at their size or sliced: no repeat, no mipmaps
    // for the shapes (their edges are already antialiased).
    bool surface = folder != "sprites";
    if (name.rfind("builtin/", 0) == 0) {
        std::vector<unsigned char> px;
        int size = 0, border = 0;
        if (Paint(name.substr(8), px, size, border)) {
            // The circle and the ring have no border to mark them as shapes, so they are named.
            // Shapes are clamped, as repeating would blend one edge into the opposite one.
            bool shape = border > 0 || name == "builtin/circle" || name == "builtin/ring" ||
                         name == "builtin/shadow";
            t.id = Upload(px.data(), size, size, !shape, !shape);
            t.width = t.height = size;
            t.border = border;
            t.loaded = true;
        } else {
            Debug::Log("Texture '" + name + "': no such built-in texture");
        }
    } else if (!name.empty()) {
        // A name without a dot, such as "wall", becomes "textures/wall.png"; a name with a dot is
        // taken as the full resource path.
        std::string resource =
            name.find('.') == std::string::npos ? folder + "/" + name + ".png" : name;
        std::string err;
        std::vector<unsigned char> pixels;
        int w = 0, h = 0;
        if (DecodeImageResource(resource, pixels, w, h, err)) {
            t.id = Upload(pixels.data(), w, h, surface, surface);
            t.width = w;
            t.height = h;
            // Image files carry no border of their own, so a quarter of the shorter side is used:
            // 64x32 gives 8.
            t.border = std::min(w, h) / 4;
            t.loaded = true;
        } else {
            Debug::Log("Texture '" + name + "' not loaded: " + err);
        }
    }
    if (!t.loaded) {
        // An empty name also ends up here, without a log line. The test keeps White(), which calls
        // Get, from recursing without end.
        if (name != "builtin/white") {
            const GpuTexture& w = White();
            t.id = w.id;
        } else {
            unsigned char px[16];
            std::fill(std::begin(px), std::end(px), 255);
            t.id = Upload(px, 2, 2, false, true);
            t.loaded = true;
        }
    }
    return cache_[key] = t;
}

// Cheap when nothing has changed. The applied values start at -1, which the clamped limit can't
// equal, so the first call after construction or Release goes through.
void TextureCache::ApplyQuality() {
    int limit = std::clamp(QualitySettings::masterTextureLimit, 0, 3);
    int aniso = static_cast<int>(QualitySettings::anisotropicFiltering);
    int level = QualitySettings::GetQualityLevel();
    if (limit == appliedLimit_ && aniso == appliedAniso_ && level == appliedLevel_) return;
    appliedLimit_ = limit;
    appliedAniso_ = aniso;
    appliedLevel_ = level;
    // Textures without mipmaps are left out, since Configure gives them the same filters at each
    // quality setting.
    for (auto [id, levels] : mipmapped_) Configure(id, true, levels);
}

void TextureCache::Release() {
    std::vector<GLuint> ids;
    for (auto& [k, t] : cache_)
        if (t.id && std::find(ids.begin(), ids.end(), t.id) == ids.end()) ids.push_back(t.id);
    if (!ids.empty()) glDeleteTextures(static_cast<GLsizei>(ids.size()), ids.data());
    cache_.clear();
    mipmapped_.clear();
    appliedLimit_ = appliedAniso_ = appliedLevel_ = -1;
}

}  // namespace kb
