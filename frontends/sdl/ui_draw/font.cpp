/*
 * Bakes a TrueType file into one signed-distance atlas and lays text out from its metrics. Load
 * reads the file, renders a fixed set of characters, packs them into rows and, when asked, uploads
 * the result. Layout decodes UTF-8 and breaks lines using Find for advances and Kerning for pairs,
 * and Measure takes its size from Layout. Metrics and glyph quads are stored in em units, so one
 * bake serves all text sizes. FontSet holds two such fonts and falls back to the regular one.
 */
#include "frontends/sdl/ui_draw/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace kb {

namespace {
constexpr float kBakeEm = 48;  // pixels per em in the atlas
constexpr int kPadding = 5;
constexpr unsigned char kOnEdge = 128;
// Distance steps per pixel: 25.6. The outline is stored as 128, and 5 pixels outside it the value
// reaches 128 - 5 * 25.6 = 0, just where the padding ends.
constexpr float kDistScale = 128.f / kPadding;
constexpr int kAtlasWidth = 1024;

// Printable ASCII, the upper half of Latin-1 without its control codes, and some punctuation,
// arrows and symbols. A character must be listed here to be drawn as itself; others get Find's
// fallback.
std::vector<unsigned> BakedCodepoints() {
    std::vector<unsigned> cps;
    for (unsigned c = 32; c < 127; ++c) cps.push_back(c);
    for (unsigned c = 160; c < 256; ++c) cps.push_back(c);
    for (unsigned c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u,
                       0x20ACu, 0x2190u, 0x2192u, 0x2191u, 0x2193u, 0x2605u, 0x2713u, 0x25B6u})
        cps.push_back(c);
    return cps;
}

const stbtt_fontinfo* Info(const std::vector<unsigned char>& v) {
    return reinterpret_cast<const stbtt_fontinfo*>(v.data());
}
}  // namespace

// Deletes the atlas if one was uploaded, so such a font must go while its GL context is still
// current.
Font::~Font() {
    Release();
}

void Font::Release() {
    // Fonts loaded without upload have no atlas, so releasing them makes no GL call.
    if (atlas_) glDeleteTextures(1, &atlas_);
    atlas_ = 0;
    glyphs_.clear();
    data_.clear();
    info_.clear();
}

// Turns malformed input into U+FFFD instead of failing. The top bits of the lead byte give the
// length, then each following byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
// 0xE9.
std::vector<unsigned> Font::DecodeUtf8(const std::string& s) {
    std::vector<unsigned> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        unsigned cp = 0;
        int extra = 0;
        if (c < 0x80)
            cp = c;
        else if ((c >> 5) == 6)
            cp = c & 0x1f, extra = 1;
        else if ((c >> 4) == 14)
            cp = c & 0x0f, extra = 2;
        else if ((c >> 3) == 30)
            cp = c & 0x07, extra = 3;
        else {
            out.push_back(0xFFFD);  // a stray continuation byte
            ++i;
            continue;
        }
        if (i + static_cast<size_t>(extra) >= s.size()) {  // cut off at the end
            // One replacement stands for the whole cut-off tail, which ends the decoding.
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (d & 0x3f);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so the byte that broke the sequence is decoded by itself:
            // C3 followed by 'A' gives U+FFFD and 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Drops the old font first, so a failed load leaves none in its place. Without `upload` it makes
// the metrics and glyph table but no atlas texture, which is enough for Layout and Measure.
bool Font::Load(const std::string& path, bool upload, std::string& err) {
    Release();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err = "cannot open font '" + path + "'";
        return false;
    }
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The stbtt_fontinfo keeps a pointer into data_, so data_ must stay unchanged as long as
    // Kerning may use it.
    info_.resize(sizeof(stbtt_fontinfo));
    auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
    if (data_.empty() ||
        !stbtt_InitFont(info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
        err = "'" + path + "' is not a TrueType font";
        // loaded() tests data_, so clearing it is what reports the failure.
        data_.clear();
        return false;
    }
    float pxScale = stbtt_ScaleForMappingEmToPixels(info, kBakeEm);
    // With 2048 font units per em, pxScale is 48 / 2048 and scale_ becomes 1 / 2048, which turns
    // font units into em.
    scale_ = pxScale / kBakeEm;
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * scale_;
    descent_ = static_cast<float>(desc) * scale_;
    lineGap_ = static_cast<float>(gap) * scale_;

    struct Baked {
        unsigned cp;
        unsigned char* px;
        int w, h, xoff, yoff;
    };
    std::vector<Baked> baked;
    for (unsigned cp : BakedCodepoints()) {
        int g = stbtt_FindGlyphIndex(info, static_cast<int>(cp));
        // Glyph 0 means the font lacks the character; leaving it out lets Find fall back to '?'.
        // The space is kept regardless, since text needs its advance.
        if (g == 0 && cp != ' ') continue;
        Baked b{cp, nullptr, 0, 0, 0, 0};
        // Returns null for a glyph with no outline, such as the space. It stays in the list for
        // its advance but takes no room in the atlas.
        b.px = stbtt_GetGlyphSDF(info, pxScale, g, kPadding, kOnEdge, kDistScale, &b.w, &b.h,
                                 &b.xoff, &b.yoff);
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(info, g, &adv, &lsb);
        Glyph gl{};
        gl.advance = static_cast<float>(adv) * scale_;
        glyphs_[cp] = gl;
        baked.push_back(b);
    }
    // Shelf packing, rows as tall as their tallest glyph.
    int x = 1, y = 1, rowH = 0;
    // Runs parallel to `baked`. The one-pixel gaps keep linear filtering from picking up a
    // neighbouring glyph.
    std::vector<std::pair<int, int>> at(baked.size());
    for (size_t i = 0; i < baked.size(); ++i) {
        if (!baked[i].px) continue;
        if (x + baked[i].w + 1 > kAtlasWidth) {
            x = 1;
            y += rowH + 1;
            rowH = 0;
        }
        at[i] = {x, y};
        x += baked[i].w + 1;
        rowH = std::max(rowH, baked[i].h);
    }
    // Doubles until all rows fit: 300 pixels in use give a height of 512.
    int height = 64;
    while (height < y + rowH + 1) height *= 2;
    std::vector<unsigned char> atlas(static_cast<size_t>(kAtlasWidth * height), 0);
    for (size_t i = 0; i < baked.size(); ++i) {
        Baked& b = baked[i];
        Glyph& gl = glyphs_[b.cp];
        if (!b.px) {
            gl.u0 = gl.v0 = gl.u1 = gl.v1 = 0;
            gl.x0 = gl.y0 = gl.x1 = gl.y1 = 0;
            continue;
        }
        auto [ax, ay] = at[i];
        for (int r = 0; r < b.h; ++r)
            std::copy(b.px + r * b.w, b.px + (r + 1) * b.w,
                      atlas.begin() + static_cast<std::ptrdiff_t>(ay + r) * kAtlasWidth + ax);
        gl.u0 = static_cast<float>(ax) / kAtlasWidth;
        gl.v0 = static_cast<float>(ay) / static_cast<float>(height);
        gl.u1 = static_cast<float>(ax + b.w) / kAtlasWidth;
        gl.v1 = static_cast<float>(ay + b.h) / static_cast<float>(height);
        // The offsets include the padding, so the quad is larger than the visible glyph and has
        // room for the distance falloff.
        gl.x0 = static_cast<float>(b.xoff) / kBakeEm;
        gl.y0 = static_cast<float>(b.yoff) / kBakeEm;
        gl.x1 = static_cast<float>(b.xoff + b.w) / kBakeEm;
        gl.y1 = static_cast<float>(b.yoff + b.h) / kBakeEm;
        stbtt_FreeSDF(b.px, nullptr);
    }
    // Find relies on '?' as its fallback, so a font without it is refused. The glyph bitmaps have
    // been freed by this point.
    if (!glyphs_.count('?')) {
        err = "'" + path + "' has no basic Latin glyphs";
        Release();
        return false;
    }
    if (upload) {
        glGenTextures(1, &atlas_);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasWidth, height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.data());
        // Linear filtering blends distances rather than coverage, which keeps outlines smooth when
        // the text is scaled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return true;
}

// A tab is drawn as a space. A font with no glyphs gets an all-zero glyph, so the result can be
// used without a check; other references last until Release or the next Load.
const Font::Glyph& Font::Find(unsigned cp) const {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
    if (cp == '\t')
        if (auto it = glyphs_.find(' '); it != glyphs_.end()) return it->second;
    static const Glyph none{};
    auto q = glyphs_.find('?');
    return q != glyphs_.end() ? q->second : none;
}

float Font::Kerning(unsigned a, unsigned b) const {
    // Zero for `a` stands for the start of a line, where there is no pair to kern.
    if (info_.empty() || !a) return 0;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(Info(info_), static_cast<int>(a),
                                                            static_cast<int>(b))) *
           scale_;
}

std::vector<Font::Line> Font::Layout(const std::string& text, float wrap) const {
    std::vector<Line> lines;
    std::vector<unsigned> cps = DecodeUtf8(text);
    // Sums advances and kerning in em. It ignores trailing spaces, so they don't affect a line's
    // reported width.
    auto width = [&](const std::vector<unsigned>& l) {
        size_t n = l.size();
        while (n > 0 && l[n - 1] == ' ') --n;  // trailing spaces take no room
        float w = 0;
        unsigned prev = 0;
        for (size_t i = 0; i < n; ++i) {
            w += Find(l[i]).advance + Kerning(prev, l[i]);
            prev = l[i];
        }
        return w;
    };
    Line cur;
    // The extra step past the end stores the last line. Empty text therefore gives one empty line,
    // and a final line break gives an empty line after it.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\n') {
            cur.width = width(cur.text);
            lines.push_back(std::move(cur));
            cur = Line();
            continue;
        }
        unsigned cp = cps[i];
        // Dropped, so CRLF text breaks once per line.
        if (cp == '\r') continue;
        cur.text.push_back(cp);
        // Spaces don't trigger a break. Asking for more than one character leaves at least one on
        // each line broken inside a word, even when the wrap width is narrower than that
        // character.
        if (wrap > 0 && cp != ' ' && cur.text.size() > 1 && width(cur.text) > wrap) {
            // Break at the last space; a word longer than the line breaks here.
            auto sp = std::find(cur.text.rbegin(), cur.text.rend(), ' ');
            Line done;
            std::vector<unsigned> rest;
            if (sp != cur.text.rend()) {
                // Turns the reverse iterator into an index: in "ab cd" the space is at 3 - 1 = 2,
                // so "ab" is finished, "cd" moves on and the space itself is dropped.
                size_t at = static_cast<size_t>(cur.text.rend() - sp) - 1;
                done.text.assign(cur.text.begin(),
                                 cur.text.begin() + static_cast<std::ptrdiff_t>(at));
                rest.assign(cur.text.begin() + static_cast<std::ptrdiff_t>(at) + 1, cur.text.end());
            } else {
                done.text.assign(cur.text.begin(), cur.text.end() - 1);
                rest.push_back(cp);
            }
            done.width = width(done.text);
            lines.push_back(std::move(done));
            cur = Line();
            cur.text = std::move(rest);
        }
    }
    return lines;
}

// The width is that of the widest line. Empty text still measures one line high, because Layout
// returns one line for it.
Vec2 Font::Measure(const std::string& text, float wrap, float lineSpacing) const {
    std::vector<Line> lines = Layout(text, wrap);
    float w = 0;
    for (const Line& l : lines) w = std::max(w, l.width);
    return {w, static_cast<float>(lines.size()) * lineHeight() * lineSpacing};
}

// ---- the two faces -----------------------------------------------------------

bool FontSet::Load(bool upload, std::string& err) {
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    if (!regular_.Load(dir + "DejaVuSans.ttf", upload, err)) return false;
    // A missing bold face is not an error: its message is dropped and For returns the regular face
    // instead.
    std::string boldErr;
    if (!bold_.Load(dir + "DejaVuSans-Bold.ttf", upload, boldErr)) bold_.Release();
    return true;
}

void FontSet::Release() {
    regular_.Release();
    bold_.Release();
}

const Font& FontSet::For(const std::string& name) const {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("bold") != std::string::npos && bold_.loaded()) return bold_;
    return regular_;
}

}  // namespace kb
