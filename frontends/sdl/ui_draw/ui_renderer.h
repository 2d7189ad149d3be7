// Draws the interface model (platform/ui.h) over the 3D view: images (simple,
// 9-sliced, tiled, filled horizontally, vertically and radially), texts through
// the signed-distance fonts, group alpha and control tints as the draw list
// gives them, clip rectangles of masks, and the minimap views with their
// markers. Everything is in window pixels, so it follows the canvases' scaling
// to any window size.
//
// What must stay true: an interface that hides the world tells so only when
// every pixel it leaves is its own colour whatever was under it, so a frame
// drawn without the world is the same picture.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "frontends/sdl/ui_draw/font.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace kb {

class SceneRenderer;
class TextureCache;
class MinimapView;

class UiRenderer {
  public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Needs a current GL context; `textures` outlives this. Without the
    // system font, text is skipped with one log line and the rest still draws.
    bool Init(TextureCache* textures, std::string& err);
    void Shutdown();

    // Puts the real font metrics behind UI::MeasureText (best-fit texts).
    void InstallTextMeasurer();

    // Reads this frame's interface for Draw; true when it hides the world
    // (see HidesWorld), so the world need not be drawn under it.
    bool Collect(int windowW, int windowH);
    // The canvases and minimap views, over whatever is in the framebuffer:
    // the interface Collect read this frame, else read now.
    void Draw(int windowW, int windowH, SceneRenderer& scene);
    // True when one of `items` is a plain opaque image over the whole window:
    // no sprite (drawn white, so the colour alone), full alpha, a simple
    // rectangle unclipped and unrotated. Blending leaves its colour alone in
    // every pixel, whatever the world drew there.
    static bool HidesWorld(const std::vector<UI::DrawItem>& items, int windowW, int windowH);
    // A small dark box in the top-left corner with one line of text per entry.
    void DrawOverlay(int windowW, int windowH, const std::vector<std::string>& lines);

    const FontSet& fonts() const { return fonts_; }
    int drawCalls() const { return drawCalls_; }

  private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    void Begin(int w, int h);
    void End();
    void Use(GLuint texture, bool text);
    void Clip(bool on, const UIRect& r);
    void Flush();
    void Quad(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 uv0, Vec2 uv2, Color c);
    void Tri(Vec2 a, Vec2 b, Vec2 c, Vec2 ua, Vec2 ub, Vec2 uc, Color col);
    void DrawImage(const UI::DrawItem& item);
    void DrawText(const UI::DrawItem& item);
    void DrawMinimap(MinimapView& view, SceneRenderer& scene, int windowW, int windowH);
    // The outline round the control that Enter would press.
    void DrawFocusMark(int windowH);
    void TextRun(const Font& font, const std::string& text, Vec2 origin, Vec2 ex, Vec2 ey,
                 float width, float height, float px, Text::Alignment align, bool wrap,
                 float lineSpacing, Color color);

    TextureCache* textures_ = nullptr;
    FontSet fonts_;
    bool fontWarned_ = false;
    // Images and text are separate programs: a shared one with a switch would
    // make every image pixel pay for the text's filtering on a software rasteriser.
    GLuint programs_[2] = {}, vao_ = 0, vbo_ = 0;
    GLint locScreen_[2] = {-1, -1};
    std::vector<Vertex> batch_;
    std::vector<UI::DrawItem> items_;  // the interface Collect read, for Draw
    bool collected_ = false;
    GLuint texture_ = 0;
    bool text_ = false;
    bool clipOn_ = false;
    UIRect clip_;
    int width_ = 0, height_ = 0;
    int drawCalls_ = 0;
};

}  // namespace kb
