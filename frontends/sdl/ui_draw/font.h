// Text through stb_truetype: each font is baked once into a signed-distance
// atlas, so one texture draws crisp text at every size the interface scales to.
// Fonts come from the system (Debian's DejaVu); none is shipped with the game.
//
// What must stay true: layout (Measure) and drawing (Layout) break lines the
// same way, so a text measured to fit its box is drawn inside it.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <vector>

#include "platform/math.h"

namespace kb {

class Font {
  public:
    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads a TrueType file and bakes the atlas (needs a GL context when
    // `upload`). False with `err` when the file is missing or not a font.
    bool Load(const std::string& path, bool upload, std::string& err);
    void Release();
    bool loaded() const { return !data_.empty(); }
    GLuint atlas() const { return atlas_; }

    struct Glyph {
        float u0, v0, u1, v1;  // atlas coordinates (v down)
        float x0, y0, x1, y1;  // quad relative to the pen, in em units (y down)
        float advance;         // em units
    };
    // Unknown characters fall back to '?'.
    const Glyph& Find(unsigned codepoint) const;
    float Kerning(unsigned a, unsigned b) const;  // em units
    float ascent() const { return ascent_; }      // em units, positive
    float descent() const { return descent_; }    // em units, negative
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    struct Line {
        std::vector<unsigned> text;
        float width = 0;  // em units
    };
    // Breaks `text` (UTF-8) into lines no wider than wrapWidth em (<= 0: only at
    // line breaks); words longer than a line are broken between characters.
    std::vector<Line> Layout(const std::string& text, float wrapWidth) const;
    // Size of the laid-out text in em units (height = lines x line height x spacing).
    Vec2 Measure(const std::string& text, float wrapWidth, float lineSpacing = 1) const;

    static std::vector<unsigned> DecodeUtf8(const std::string& s);

  private:
    std::vector<unsigned char> data_;
    std::vector<unsigned char> info_;  // stbtt_fontinfo, kept opaque here
    std::map<unsigned, Glyph> glyphs_;
    GLuint atlas_ = 0;
    float scale_ = 1;  // font units -> em
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;
};

// The interface's two faces, regular and bold, chosen by the Text's font name
// (a name containing "Bold" picks bold).
class FontSet {
  public:
    bool Load(bool upload, std::string& err);
    void Release();
    const Font& For(const std::string& fontName) const;
    bool ok() const { return regular_.loaded(); }

  private:
    Font regular_, bold_;
};

}  // namespace kb
