/*
 * Turns the interface's draw list into batched GL triangles in window pixels with y going up.
 * Begin sets up GL state, the Draw methods append triangles, and Flush sends them whenever Use or
 * Clip changes texture, program or clip; End sends the rest. Image and text corners become an
 * origin plus two edge vectors, so rotated elements take the same path as upright ones. Minimap
 * views interrupt the batch, since the scene renderer draws in between, and Begin then restores
 * the state. Init must succeed before anything is drawn.
 */
#include "frontends/sdl/ui_draw/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "frontends/sdl/render/gl.h"
#include "frontends/sdl/render/scene_renderer.h"
#include "frontends/sdl/render/shaders.h"
#include "frontends/sdl/render/textures.h"
#include "platform/log.h"
#include "platform/minimap.h"

namespace kb {

namespace {

float Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
// A vector with almost no length gives (1, 0) instead of a division by zero, so a collapsed
// element still has a finite direction.
Vec2 Normalized(Vec2 v) {
    float l = Length(v);
    return l > 1e-6f ? Vec2{v.x / l, v.y / l} : Vec2{1, 0};
}

// Canvas units to window pixels, read from the root canvas. A missing graphic, transform or canvas
// gives 1, and so does a factor that is zero, negative, NaN or infinite, so callers can multiply
// and divide by it freely.
float ScaleFactorOf(const Graphic* g) {
    RectTransform* rt = g ? g->rectTransform() : nullptr;
    Canvas* c = rt ? rt->canvas() : nullptr;
    Canvas* root = c ? c->rootCanvas() : nullptr;
    float f = root ? root->scaleFactor() : 1.f;
    return f > 0 && std::isfinite(f) ? f : 1.f;
}

}  // namespace

// Deletes no programs, vertex array or buffer: Shutdown does that and needs the GL context, so
// call it while the context still exists.
UiRenderer::~UiRenderer() = default;

// Starts with Shutdown, so a second Init doesn't leak the first one's GL objects. A shader that
// fails to build releases everything and returns false with `err` filled; a missing font only
// logs, and Init still succeeds.
bool UiRenderer::Init(TextureCache* textures, std::string& err) {
    Shutdown();
    textures_ = textures;
    for (int text = 0; text < 2; ++text) {
        // Both programs come from one shader source with KB_TEXT prepended: index 0 draws images,
        // index 1 text. Flush picks between them with the same numbering.
        std::string fs =
            std::string("#define KB_TEXT ") + (text ? "1" : "0") + "\n" + shaders::kUiFS;
        programs_[text] = gl::BuildProgram(shaders::kUiVS, fs.c_str(), err);
        if (!programs_[text]) {
            Shutdown();
            return false;
        }
        locScreen_[text] = glGetUniformLocation(programs_[text], "uScreen");
        // glUniform1i acts on the program in use, so each must be bound first. Unit 0 matches the
        // glActiveTexture call in Begin.
        glUseProgram(programs_[text]);
        glUniform1i(glGetUniformLocation(programs_[text], "uTex"), 0);
    }
    glUseProgram(0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // The buffer has to be bound before the attribute pointers are set, because each pointer
    // records the buffer bound at that moment. Flush refills this same buffer and so needs no new
    // setup.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    // Eight floats per vertex: position at 0, texture coordinates at 2, colour at 4. The offsets
    // follow the field order of Vertex and must change with it.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    std::string ferr;
    if (!fonts_.Load(true, ferr)) Debug::Log("Interface text is off: " + ferr);
    return true;
}

// Zeroes each handle after deleting it, so calling this twice, or before Init, deletes nothing a
// second time.
void UiRenderer::Shutdown() {
    for (GLuint& p : programs_)
        if (p) {
            glDeleteProgram(p);
            p = 0;
        }
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    vao_ = vbo_ = 0;
    fonts_.Release();
    batch_.clear();
}

void UiRenderer::InstallTextMeasurer() {
    // Without a font the measurer already in place is left alone.
    if (!fonts_.ok()) return;
    // The measurer outlives no renderer: it holds the fonts through `this`,
    // and the window front end removes it before the renderer goes.
    UI::SetTextMeasurer(
        [this](const std::string& text, const std::string& font, int size, float wrapWidth) {
            const Font& f = fonts_.For(font);
            float s = static_cast<float>(std::max(size, 1));
            Vec2 em = f.Measure(text, wrapWidth > 0 ? wrapWidth / s : 0);
            return Vec2{em.x * s, em.y * s};
        });
}

// ---- batching ------------------------------------------------------------------

void UiRenderer::Begin(int w, int h) {
    // Resets the batch without sending it, so anything still pending is lost: whoever calls this
    // in mid-frame must Flush first, as DrawMinimap does.
    width_ = w;
    height_ = h;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that an opaque framebuffer stays opaque. Alpha 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1; with the colour factors it would drop to 0.5 * 0.5 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms belong to a program, so both need the window size, whichever one draws first.
    for (int k = 0; k < 2; ++k) {
        glUseProgram(programs_[k]);
        glUniform2f(locScreen_[k], static_cast<float>(w), static_cast<float>(h));
    }
    glUseProgram(programs_[0]);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    // Texture 0 stands for the white texture, which Flush puts in its place.
    texture_ = 0;
    text_ = false;
    clipOn_ = false;
    batch_.clear();
}

void UiRenderer::End() {
    Flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // Depth writes must come back on, because glClear leaves the depth buffer untouched while they
    // are off.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
}

// The one place where triangles are drawn. The texture, program and clip fields take effect only
// here, so they must still hold the values the batch was built with; Use and Clip therefore flush
// before changing them.
void UiRenderer::Flush() {
    if (batch_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)),
                 batch_.data(), GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, texture_ ? texture_ : textures_->White().id);
    glUseProgram(programs_[text_ ? 1 : 0]);
    if (clipOn_) {
        glEnable(GL_SCISSOR_TEST);
        // Rounds outward to whole pixels, so a partly covered edge pixel is kept: a clip from 10.3
        // to 20.6 becomes 10 to 21, 11 pixels wide. An inverted rectangle gives size 0, since
        // glScissor rejects negative sizes.
        int x0 = static_cast<int>(std::floor(clip_.x)), y0 = static_cast<int>(std::floor(clip_.y));
        int x1 = static_cast<int>(std::ceil(clip_.xMax())),
            y1 = static_cast<int>(std::ceil(clip_.yMax()));
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    ++drawCalls_;
    batch_.clear();
}

// Draw order is kept, so only neighbouring items with the same texture and program share a draw
// call.
void UiRenderer::Use(GLuint texture, bool text) {
    if (texture == texture_ && text == text_) return;
    Flush();
    texture_ = texture;
    text_ = text;
}

void UiRenderer::Clip(bool on, const UIRect& r) {
    // With clipping off before and after, the rectangle doesn't matter and the batch goes on.
    if (on == clipOn_ && (!on || r == clip_)) return;
    Flush();
    clipOn_ = on;
    clip_ = r;
}

void UiRenderer::Tri(Vec2 a, Vec2 b, Vec2 c, Vec2 ua, Vec2 ub, Vec2 uc, Color k) {
    batch_.push_back({a.x, a.y, ua.x, ua.y, k.r, k.g, k.b, k.a});
    batch_.push_back({b.x, b.y, ub.x, ub.y, k.r, k.g, k.b, k.a});
    batch_.push_back({c.x, c.y, uc.x, uc.y, k.r, k.g, k.b, k.a});
}

// Corners bottom-left, top-left, top-right, bottom-right; uv0 at the first, uv2 at the third.
void UiRenderer::Quad(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 uv0, Vec2 uv2, Color c) {
    Vec2 u1{uv0.x, uv2.y}, u3{uv2.x, uv0.y};
    Tri(p0, p1, p2, uv0, u1, uv2, c);
    Tri(p0, p2, p3, uv0, uv2, u3, c);
}

// ---- images --------------------------------------------------------------------

void UiRenderer::DrawImage(const UI::DrawItem& item) {
    // Graphics that are neither text nor Image arrive here too and are dropped by the cast, as are
    // fully transparent images.
    const auto* img = dynamic_cast<const Image*>(item.graphic);
    if (!img || item.color.a <= 0.f) return;
    const GpuTexture& tex =
        img->sprite.empty() ? textures_->White() : textures_->Get(img->sprite, "sprites");
    Use(tex.id, false);
    Clip(item.clipped, item.clip);
    // The corners run bottom-left, top-left, top-right, bottom-right. `ex` is the bottom edge and
    // `ey` the left one, so P maps fractions 0 to 1 onto the element even when it is rotated.
    Vec2 o = item.corners[0];
    Vec2 ex = item.corners[3] - item.corners[0];
    Vec2 ey = item.corners[1] - item.corners[0];
    float W = Length(ex), H = Length(ey);
    // An element without area stops here, before W and H are used as divisors.
    if (W <= 0 || H <= 0) return;
    auto P = [&](float s, float t) { return o + ex * s + ey * t; };
    // Image rows run top to bottom: the top of the sprite is v = 0.
    auto UV = [](float s, float t) { return Vec2{s, 1 - t}; };
    auto Cell = [&](float s0, float t0, float s1, float t1, float us0, float ut0, float us1,
                    float ut1) {
        Quad(P(s0, t0), P(s0, t1), P(s1, t1), P(s1, t0), UV(us0, ut0), UV(us1, ut1), item.color);
    };
    float sf = ScaleFactorOf(item.graphic);
    float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
    // Only simple and filled images keep the sprite's aspect; sliced and tiled ones cover the
    // whole element.
    bool fitted = img->type == Image::Type::Simple || img->type == Image::Type::Filled;
    if (img->preserveAspect && fitted && tex.loaded && tex.height > 0) {
        float aspect = static_cast<float>(tex.width) / static_cast<float>(tex.height);
        if (W / H > aspect) {
            // The fitted area is centred, in fractions of the element. A square sprite in a 200 by
            // 100 element gives w = 100 * 1 / 200 = 0.5, so it spans 0.25 to 0.75 across and the
            // full height.
            float w = H * aspect / W;
            s0 = 0.5f - w * 0.5f;
            s1 = 0.5f + w * 0.5f;
        } else {
            float h = W / aspect / H;
            t0 = 0.5f - h * 0.5f;
            t1 = 0.5f + h * 0.5f;
        }
    }
    // Nine cells: corners unstretched, edges stretched one way, the middle both;
    // only the part inside [lo, hi] is drawn (a filled bar keeps its round ends).
    auto Sliced = [&](float loS, float loT, float hiS, float hiT) {
        float b = static_cast<float>(tex.border);
        // The border keeps its pixel size but takes at most half the element, so opposite corners
        // never overlap. With a border of 16, scale 1 and 200 pixels of width, bw is 0.08, while
        // on a 64 pixel sprite the same border is us = 0.25.
        float bw = std::min(b * sf, W * 0.5f) / W, bh = std::min(b * sf, H * 0.5f) / H;
        float us = b / static_cast<float>(tex.width), vs = b / static_cast<float>(tex.height);
        float xs[4] = {0, bw, 1 - bw, 1}, ys[4] = {0, bh, 1 - bh, 1};
        float uu[4] = {0, us, 1 - us, 1}, vv[4] = {0, vs, 1 - vs, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                float a0 = std::max(xs[i], loS), a1 = std::min(xs[i + 1], hiS);
                float c0 = std::max(ys[j], loT), c1 = std::min(ys[j + 1], hiT);
                // Skips cells outside the drawn part and cells of no width, such as the middle
                // column of a very narrow element. The latter also keeps the lerps below from
                // dividing by zero.
                if (a1 <= a0 || c1 <= c0) continue;
                auto lerpU = [&](float x) {
                    // A cell cut by the limits takes the matching part of its texture and isn't
                    // squeezed. With the numbers above and a bar cut at 0.5, the middle cell ends
                    // at u = 0.25 + 0.5 * 0.42 / 0.84 = 0.5.
                    return uu[i] + (uu[i + 1] - uu[i]) * (x - xs[i]) / (xs[i + 1] - xs[i]);
                };
                auto lerpV = [&](float y) {
                    return vv[j] + (vv[j + 1] - vv[j]) * (y - ys[j]) / (ys[j + 1] - ys[j]);
                };
                Cell(a0, c0, a1, c1, lerpU(a0), lerpV(c0), lerpU(a1), lerpV(c1));
            }
    };
    Image::Type type = img->type;
    // Without a border there is nothing to slice, so the sprite is stretched whole.
    if (type == Image::Type::Sliced && tex.border <= 0) type = Image::Type::Simple;
    switch (type) {
        case Image::Type::Simple:
            Cell(s0, t0, s1, t1, 0, 0, 1, 1);
            break;
        case Image::Type::Sliced:
            Sliced(0, 0, 1, 1);
            break;
        case Image::Type::Tiled: {
            // A sprite that isn't loaded counts as a single tile the size of the element.
            float tw = tex.loaded ? static_cast<float>(tex.width) * sf : W;
            float th = tex.loaded ? static_cast<float>(tex.height) * sf : H;
            // The clamp bounds the number of quads, however small the tiles are against the
            // element.
            int nx = std::clamp(static_cast<int>(std::ceil(W / tw)), 1, 64);
            int ny = std::clamp(static_cast<int>(std::ceil(H / th)), 1, 64);
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    float a0 = static_cast<float>(i) * tw / W, b0 = static_cast<float>(j) * th / H;
                    float a1 = std::min(1.f, static_cast<float>(i + 1) * tw / W);
                    float b1 = std::min(1.f, static_cast<float>(j + 1) * th / H);
                    // The last tile is cut at the element's edge and shows only part of the
                    // sprite. With W = 250 and tw = 100 there are three tiles; the third runs from
                    // 0.8 to 1 and ends at u = 0.2 * 250 / 100 = 0.5.
                    Cell(a0, b0, a1, b1, 0, 0, (a1 - a0) * W / tw, (b1 - b0) * H / th);
                }
            break;
        }
        case Image::Type::Filled: {
            float f = Clamp01(img->fillAmount);
            if (f <= 0) break;
            // Uses the same fractions for place and texture, so filling uncovers the sprite
            // instead of squashing it into the filled part.
            auto Sub = [&](float a0, float b0, float a1, float b1) {
                // (a, b) are fractions of the fitted area.
                float x0 = s0 + (s1 - s0) * a0, x1 = s0 + (s1 - s0) * a1;
                float y0 = t0 + (t1 - t0) * b0, y1 = t0 + (t1 - t0) * b1;
                Cell(x0, y0, x1, y1, a0, b0, a1, b1);
            };
            if (tex.border > 0 && img->fillMethod != Image::FillMethod::Radial360) {
                // A shape with borders (a pill, a rounded bar) fills as its sliced self.
                if (img->fillMethod == Image::FillMethod::Horizontal)
                    img->fillOrigin == 1 ? Sliced(1 - f, 0, 1, 1) : Sliced(0, 0, f, 1);
                else
                    img->fillOrigin == 1 ? Sliced(0, 1 - f, 1, 1) : Sliced(0, 0, 1, f);
            } else if (img->fillMethod == Image::FillMethod::Horizontal) {
                if (img->fillOrigin == 1)
                    Sub(1 - f, 0, 1, 1);
                else
                    Sub(0, 0, f, 1);
            } else if (img->fillMethod == Image::FillMethod::Vertical) {
                if (img->fillOrigin == 1)
                    Sub(0, 1 - f, 1, 1);
                else
                    Sub(0, 0, 1, f);
            } else {
                // Radial: a fan from the centre, sweeping from the origin side.
                static const float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
                // Angles are in degrees, counter-clockwise from the right, and an origin out of
                // range is clamped to the nearest valid one.
                float start = kStart[std::clamp(img->fillOrigin, 0, 3)];
                float dir = img->fillClockwise ? -1.f : 1.f;
                float sweep = f * 360.f;
                // Holds the angles, measured from the start in the fill direction, where the fan
                // needs an outer point: both ends of the sweep and each corner of the square
                // between them. Without the corners a triangle would cut straight across them.
                std::vector<float> angles{0};
                for (int k = 0; k < 4; ++k) {
                    // Corners of the square (45 + 90 k) that fall inside the sweep.
                    float corner = 45.f + 90.f * static_cast<float>(k);
                    // Adding 720 keeps the dividend positive, as fmod keeps its sign. For a
                    // clockwise quarter from the top (start 90, sweep 90), the corner at 45 gives
                    // 45 and is added; the one at 135 gives 315 and is not.
                    float rel = std::fmod((corner - start) * dir + 720.f, 360.f);
                    if (rel > 0 && rel < sweep) angles.push_back(rel);
                }
                angles.push_back(sweep);
                std::sort(angles.begin(), angles.end());
                auto point = [&](float rel) {
                    float a = (start + dir * rel) * kDeg2Rad;
                    float c = std::cos(a), s = std::sin(a);
                    // Pushes the direction out until it meets the edge of the unit square. The
                    // quarter above gives (0.5, 1), (1, 1) and (1, 0.5), so two triangles fill the
                    // top right quarter.
                    float k = 0.5f / std::max(std::fabs(c), std::fabs(s));
                    return Vec2{0.5f + c * k, 0.5f + s * k};
                };
                // The fan is worked out in a unit square and then mapped onto the fitted area, so
                // in a wide element the angles stretch with it.
                auto at = [&](Vec2 q) { return P(s0 + (s1 - s0) * q.x, t0 + (t1 - t0) * q.y); };
                Vec2 centre{0.5f, 0.5f};
                for (size_t i = 0; i + 1 < angles.size(); ++i) {
                    Vec2 a = point(angles[i]), b = point(angles[i + 1]);
                    Tri(at(centre), at(a), at(b), UV(centre.x, centre.y), UV(a.x, a.y),
                        UV(b.x, b.y), item.color);
                }
            }
            break;
        }
    }
}

// ---- text ----------------------------------------------------------------------

void UiRenderer::TextRun(const Font& font, const std::string& text, Vec2 origin, Vec2 ex, Vec2 ey,
                         float W, float H, float px, Text::Alignment align, bool wrap,
                         float lineSpacing, Color color) {
    // Text of half a pixel or less is skipped, which also keeps the wrap width below from dividing
    // by zero.
    if (px <= 0.5f) return;
    Use(font.atlas(), true);
    std::vector<Font::Line> lines = font.Layout(text, wrap && W > 0 ? W / px : 0);
    // Font metrics are in units of the font size and become pixels through `px`. A line spacing of
    // zero or less counts as 1.
    float lineH = font.lineHeight() * px * (lineSpacing > 0 ? lineSpacing : 1);
    float total = lineH * static_cast<float>(lines.size());
    // Relies on the enum's order, three columns to a row: value 5 gives row 1 and column 2, middle
    // right.
    int a = static_cast<int>(align);
    int vert = a / 3, horiz = a % 3;  // rows: upper, middle, lower; columns: left, centre, right
    // Height of the top of the first line above the element's bottom edge. For H = 100 and 40
    // pixels of lines it is 100 for upper, 70 for middle and 40 for lower text. Text taller than
    // the element isn't cut here.
    float top = vert == 0 ? H : (vert == 1 ? H * 0.5f + total * 0.5f : total);
    bool axisAligned = std::fabs(ex.y) < 1e-4f && std::fabs(ey.x) < 1e-4f && ex.x > 0 && ey.y > 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const Font::Line& line = lines[k];
        float w = line.width * px;
        float x = horiz == 0 ? 0 : (horiz == 1 ? (W - w) * 0.5f : W - w);
        // The extra height from line spacing is split evenly above and below the glyphs, so a
        // spaced line stays centred in its slot.
        float baseline = top - static_cast<float>(k) * lineH - font.ascent() * px -
                         (lineH - font.lineHeight() * px) * 0.5f;
        // Rotated text is left unrounded, since its lines don't follow the pixel rows.
        if (axisAligned) {
            // Whole pixels keep small text sharp.
            x = std::round(origin.x + x) - origin.x;
            baseline = std::round(origin.y + baseline) - origin.y;
        }
        unsigned prev = 0;
        for (unsigned cp : line.text) {
            const Font::Glyph& g = font.Find(cp);
            // `prev` is 0 at the start of each line, so no kerning carries over from the line
            // before.
            x += font.Kerning(prev, cp) * px;
            prev = cp;
            // Glyphs without width, such as a space, draw nothing but still advance.
            if (g.x1 > g.x0) {
                float gx0 = x + g.x0 * px, gx1 = x + g.x1 * px;
                // Glyph boxes measure y downwards from the baseline while the window goes up,
                // hence the subtraction; v1 therefore belongs to the bottom corner.
                float gyTop = baseline - g.y0 * px, gyBot = baseline - g.y1 * px;
                auto L = [&](float lx, float ly) { return origin + ex * lx + ey * ly; };
                Quad(L(gx0, gyBot), L(gx0, gyTop), L(gx1, gyTop), L(gx1, gyBot), {g.u0, g.v1},
                     {g.u1, g.v0}, color);
            }
            x += g.advance * px;
        }
    }
}

void UiRenderer::DrawText(const UI::DrawItem& item) {
    const auto* t = dynamic_cast<const Text*>(item.graphic);
    if (!t || t->text.empty() || item.color.a <= 0.f) return;
    // The missing font is logged once, not on every frame.
    if (!fonts_.ok()) {
        if (!fontWarned_) Debug::Log("Interface text is not drawn: no font");
        fontWarned_ = true;
        return;
    }
    Clip(item.clipped, item.clip);
    Vec2 ex = item.corners[3] - item.corners[0];
    Vec2 ey = item.corners[1] - item.corners[0];
    float W = Length(ex), H = Length(ey);
    // The corners are already in window pixels while the font size is in canvas units, so only the
    // size needs the scale factor.
    float px = static_cast<float>(t->resolvedFontSize()) * ScaleFactorOf(t);
    TextRun(fonts_.For(t->font), t->text, item.corners[0], Normalized(ex), Normalized(ey), W, H, px,
            t->alignment, t->wrap, t->lineSpacing, item.color);
}

// ---- minimaps ------------------------------------------------------------------

void UiRenderer::DrawMinimap(MinimapView& view, SceneRenderer& scene, int windowW, int windowH) {
    UIRect r = view.screenViewport();
    // Rounds the edges and not the size, so a map lines up with a neighbour sharing its edge. What
    // lies outside the window is cut off, and a map under 2 pixels in either direction is skipped.
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.xMax())), y1 = static_cast<int>(std::lround(r.yMax()));
    x0 = std::clamp(x0, 0, windowW);
    x1 = std::clamp(x1, 0, windowW);
    y0 = std::clamp(y0, 0, windowH);
    y1 = std::clamp(y1, 0, windowH);
    if (x1 - x0 < 2 || y1 - y0 < 2) return;
    // Sends what was queued before the map, so it ends up underneath. Otherwise the Begin below
    // would discard it.
    Flush();
    ViewSetup v;
    Transform* t = view.transform();
    v.position = t->position();
    v.forward = t->forward();
    v.view = SceneRenderer::ViewFromPose(v.position, t->rotation());
    float aspect = static_cast<float>(x1 - x0) / static_cast<float>(y1 - y0);
    // The orthographic size is half the visible height; the width follows from the map's pixel
    // shape. A floor of 0.01 keeps the projection from collapsing.
    float hh = std::max(view.orthographicSize(), 0.01f);
    v.farPlane = std::max(view.height, 1.f) * 2 + 500;
    v.proj = Mat4::Ortho(-hh * aspect, hh * aspect, -hh, hh, 0.1f, v.farPlane);
    v.fovY = 0;
    v.x = x0;
    v.y = y0;
    v.width = x1 - x0;
    v.height = y1 - y0;
    v.clearColor = view.backgroundColor;
    v.cullingMask = view.cullingMask;
    v.drawSky = false;
    v.drawWeather = false;
    scene.RenderView(v);
    // Back to the interface's state, then the markers, clipped to the map.
    bool clipWas = clipOn_;
    UIRect clipRect = clip_;
    Begin(windowW, windowH);
    Clip(true, UIRect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                      static_cast<float>(y1 - y0)});
    for (const MinimapView::MarkerView& m : view.Markers()) {
        if (!m.marker) continue;
        const GpuTexture& tex = m.marker->icon.empty() ? textures_->Get("builtin/circle", "sprites")
                                                       : textures_->Get(m.marker->icon, "sprites");
        Use(tex.id, false);
        // Marker positions are fractions of the map, so (0.5, 0.5) is its centre.
        Vec2 c{static_cast<float>(x0) + m.viewportPosition.x * static_cast<float>(x1 - x0),
               static_cast<float>(y0) + m.viewportPosition.y * static_cast<float>(y1 - y0)};
        float h = std::max(m.marker->iconSize, 1.f) * 0.5f;
        float a = m.rotation * kDeg2Rad;
        // Half-axes of the icon, at right angles to each other and turned by the marker's
        // rotation. The icon size is in window pixels and doesn't follow the map's zoom.
        Vec2 ux{std::cos(a) * h, std::sin(a) * h}, uy{-std::sin(a) * h, std::cos(a) * h};
        Quad(c - ux - uy, c - ux + uy, c + ux + uy, c + ux - uy, {0, 1}, {1, 0}, m.marker->color);
    }
    Flush();
    Clip(clipWas, clipRect);
}

// ---- frames --------------------------------------------------------------------

bool UiRenderer::HidesWorld(const std::vector<UI::DrawItem>& items, int windowW, int windowH) {
    // A false answer only costs drawing the world, so every doubtful case gives false. In a window
    // 1280 wide, an image ending at 1279.5 doesn't count, since its last column may blend with the
    // world.
    const float w = static_cast<float>(windowW), h = static_cast<float>(windowH);
    return std::any_of(items.begin(), items.end(), [&](const UI::DrawItem& item) {
        const auto* img = dynamic_cast<const Image*>(item.graphic);
        if (!img || !img->sprite.empty() || img->type != Image::Type::Simple || img->preserveAspect)
            return false;
        // Written as a negation so that a NaN alpha is refused too.
        if (!(item.color.a >= 1.f)) return false;
        // Unrotated: bottom-left to top-left straight up, to bottom-right straight across.
        const Vec2* c = item.corners;
        if (c[0].x != c[1].x || c[2].x != c[3].x || c[0].y != c[3].y || c[1].y != c[2].y)
            return false;
        // Minimum and maximum let a mirrored rectangle count as well.
        const float x0 = std::min(c[0].x, c[3].x), x1 = std::max(c[0].x, c[3].x);
        const float y0 = std::min(c[0].y, c[1].y), y1 = std::max(c[0].y, c[1].y);
        if (x0 > 0 || y0 > 0 || x1 < w || y1 < h) return false;
        if (item.clipped &&
            (item.clip.x > 0 || item.clip.y > 0 || item.clip.xMax() < w || item.clip.yMax() < h))
            return false;
        return true;
    });
}

bool UiRenderer::Collect(int windowW, int windowH) {
    items_.clear();
    UI::CollectDrawList(items_);
    collected_ = true;
    // The first conditions match the ones Draw checks before drawing. Without them the world could
    // be left out while nothing covers its place.
    return programs_[0] && windowW > 0 && windowH > 0 && HidesWorld(items_, windowW, windowH);
}

void UiRenderer::Draw(int windowW, int windowH, SceneRenderer& scene) {
    // DrawOverlay doesn't reset this, so an overlay drawn afterwards adds to the same frame's
    // count.
    drawCalls_ = 0;
    if (!collected_) {
        items_.clear();
        UI::CollectDrawList(items_);
    }
    // One Collect serves one Draw. Cleared before the early return, so a skipped frame doesn't
    // leave an old list for the next one.
    collected_ = false;
    if (!programs_[0] || windowW <= 0 || windowH <= 0) return;
    const std::vector<UI::DrawItem>& items = items_;
    // Minimap views: drawn where their interface element is drawn (so panels
    // above them cover them), or before the interface when they have none.
    std::map<const GameObject*, MinimapView*> atElement;
    std::vector<MinimapView*> early, late;
    for (MinimapView* mv : FindObjectsOfType<MinimapView>()) {
        if (!mv->enabled() || !mv->enabledForRender) continue;
        if (RectTransform* el = mv->viewportElement.get()) {
            if (!el->gameObject()->activeInHierarchy()) continue;
            // Holds one view per element. If two share one, the later replaces the earlier here,
            // but both stay in `late`, so the earlier is drawn after all the items.
            atElement[el->gameObject()] = mv;
            late.push_back(mv);
        } else {
            early.push_back(mv);
        }
    }
    Begin(windowW, windowH);
    for (MinimapView* mv : early) DrawMinimap(*mv, scene, windowW, windowH);
    for (const UI::DrawItem& item : items) {
        if (dynamic_cast<const Text*>(item.graphic))
            DrawText(item);
        else
            DrawImage(item);
        // The map goes over its own element's graphic and under the items that follow. Erasing the
        // entry makes an element with several graphics draw its map only once.
        auto it = atElement.find(item.graphic->gameObject());
        if (it != atElement.end()) {
            DrawMinimap(*it->second, scene, windowW, windowH);
            late.erase(std::remove(late.begin(), late.end(), it->second), late.end());
            atElement.erase(it);
        }
    }
    // What remains had no item in the list to mark its place, so it is drawn above the whole
    // interface.
    for (MinimapView* mv : late) DrawMinimap(*mv, scene, windowW, windowH);
    DrawFocusMark(windowH);
    End();
}

void UiRenderer::DrawFocusMark(int windowH) {
    UI::FocusMark mark;
    if (!UI::GetFocusMark(mark)) return;
    Vec2 o = mark.corners[0];
    Vec2 ex = mark.corners[3] - mark.corners[0], ey = mark.corners[1] - mark.corners[0];
    Vec2 ux = Normalized(ex), uy = Normalized(ey);
    // A rectangle grown by `d` pixels on every side, as its four corners.
    auto Grown = [&](float d, Vec2 out[4]) {
        out[0] = o - ux * d - uy * d;
        out[1] = o + ey - ux * d + uy * d;
        out[2] = o + ex + ey + ux * d + uy * d;
        out[3] = o + ex + ux * d - uy * d;
    };
    // The band between two grown rectangles, as four quads.
    auto Band = [&](float d0, float d1, Color c) {
        Vec2 a[4], b[4];
        Grown(d0, a);
        Grown(d1, b);
        for (int i = 0; i < 4; ++i) {
            int j = (i + 1) % 4;
            // Neighbouring quads meet along the diagonal between the corners and don't overlap, so
            // the translucent dark edge isn't blended twice there.
            Quad(a[i], b[i], b[j], a[j], {0, 0}, {1, 1}, c);
        }
    };
    // Bright white with a dark edge on both sides, so it reads on a yellow
    // button as on the night-blue panels.
    float k = std::max(1.f, static_cast<float>(windowH) / 1080.f * 1.5f);
    Use(textures_->White().id, false);
    Clip(mark.clipped, mark.clip);
    Band(3 * k, 5 * k, {0.02f, 0.04f, 0.1f, 0.85f});
    Band(5 * k, 10 * k, {1, 1, 1, 1});
    Band(10 * k, 12 * k, {0.02f, 0.04f, 0.1f, 0.85f});
}

void UiRenderer::DrawOverlay(int windowW, int windowH, const std::vector<std::string>& lines) {
    // Runs its own Begin and End, so it has to come after Draw has finished, not in the middle of
    // it.
    if (!programs_[0] || lines.empty() || !fonts_.ok()) return;
    const Font& font = fonts_.For("");
    const float px = 13;
    float w = 0;
    for (const std::string& l : lines) w = std::max(w, font.Measure(l, 0).x * px);
    float lineH = font.lineHeight() * px;
    // Leaves 10 pixels at the sides and 6 above and below the text; the TextRun call below uses
    // the same margins.
    float boxW = w + 20, boxH = lineH * static_cast<float>(lines.size()) + 12;
    // The top-left corner, over the interface: it is a developer's readout.
    float x = 6;
    float y = static_cast<float>(windowH) - 6 - boxH;
    Begin(windowW, windowH);
    const GpuTexture& box = textures_->Get("builtin/rounded", "sprites");
    Use(box.id, false);
    // The rounded shape sliced at a small radius.
    float b = std::min(8.f, boxH * 0.5f);
    float bu = static_cast<float>(box.border) / static_cast<float>(box.width);
    float xs[4] = {x, x + b, x + boxW - b, x + boxW}, ys[4] = {y, y + b, y + boxH - b, y + boxH};
    float uu[4] = {0, bu, 1 - bu, 1};
    Color bg{0.04f, 0.05f, 0.07f, 0.72f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            Quad({xs[i], ys[j]}, {xs[i], ys[j + 1]}, {xs[i + 1], ys[j + 1]}, {xs[i + 1], ys[j]},
                 {uu[i], 1 - uu[j]}, {uu[i + 1], 1 - uu[j + 1]}, bg);
    TextRun(font,
            [&] {
                // Joined with line breaks so that one TextRun call lays out all the lines.
                std::string all;
                for (size_t i = 0; i < lines.size(); ++i) all += (i ? "\n" : "") + lines[i];
                return all;
            }(),
            {x + 10, y + 6}, {1, 0}, {0, 1}, w, boxH - 12, px, Text::Alignment::UpperLeft, false, 1,
            {0.92f, 0.97f, 0.88f, 1});
    End();
}

}  // namespace kb
