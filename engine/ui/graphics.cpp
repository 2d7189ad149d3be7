// Images and texts: the state a renderer draws, and the text fitting model.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_internal.h"

namespace kb {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

// Applies the alpha of the enclosing groups but not the state tint of a Selectable, which
// CollectDrawList adds on its own.
Color Graphic::drawColor() const {
    Color c = color;
    c.a *= GroupAlpha(gameObject());
    return c;
}

// ---- text measuring -------------------------------------------------------------

namespace {
TextMeasurer g_measurer;

// Counts UTF-8 characters in bytes [from, to) by skipping continuation bytes, those of the form
// 10xxxxxx. The two bytes C3 A9 of "é" count as one.
int CodePoints(const std::string& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from; i < to; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

// Rough metrics for headless runs: every glyph 0.55 of the size wide, lines 1.2
// of the size apart, greedy wrapping at spaces.
Vec2 DefaultMeasure(const std::string& text, const std::string&, int fontSize, float wrapWidth) {
    float glyph = 0.55f * static_cast<float>(fontSize);
    float line = 1.2f * static_cast<float>(fontSize);
    int lines = 0;
    float widest = 0;
    size_t start = 0;
    // `<=` lets an empty text, or one that ends in a line break, still count its last empty line.
    // At size 20 an empty text measures 0 by 24.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Wrap this paragraph word by word.
        float cur = 0;
        int paraLines = 1;
        size_t i = start;
        while (i < end) {
            size_t sp = text.find(' ', i);
            if (sp == std::string::npos || sp > end) sp = end;
            float word = glyph * static_cast<float>(CodePoints(text, i, sp));
            float withSpace = cur > 0 ? cur + glyph + word : word;
            // A word moves to a new line only if the current one has content, so a word wider than
            // the limit stays whole and overflows. At size 20 a glyph is 11 wide: "ab cd" needs 22
            // + 11 + 22 = 55, so a limit of 40 gives two lines, 22 by 48. A limit of 0 turns
            // wrapping off.
            if (wrapWidth > 0 && cur > 0 && withSpace > wrapWidth) {
                widest = std::max(widest, cur);
                ++paraLines;
                cur = word;
            } else {
                cur = withSpace;
            }
            i = sp + 1;
        }
        widest = std::max(widest, cur);
        lines += paraLines;
        if (end == text.size()) break;
        start = end + 1;
    }
    return {widest, line * static_cast<float>(lines)};
}
}  // namespace

// One measurer serves all texts. Setting an empty one brings back the rough default metrics.
void UI::SetTextMeasurer(TextMeasurer m) {
    g_measurer = std::move(m);
}

Vec2 UI::MeasureText(const std::string& text, const std::string& font, int fontSize,
                     float wrapWidth) {
    if (g_measurer) return g_measurer(text, font, fontSize, wrapWidth);
    return DefaultMeasure(text, font, fontSize, wrapWidth);
}

int Text::resolvedFontSize() const {
    if (!bestFit) return fontSize;
    // Keeps the range valid for any field values: if minSize is 30 and maxSize is 10, both ends
    // become 10, and sizes below 1 are never tried.
    int lo = std::max(1, std::min(minSize, maxSize));
    int hi = std::max(lo, maxSize);
    UIRect r = rectTransform() ? rectTransform()->rect() : UIRect{};
    // Tries sizes from the largest down and takes the first that fits. The smallest is returned
    // without measuring, so the text may still overflow at that size.
    for (int s = hi; s > lo; --s) {
        Vec2 m = UI::MeasureText(text, font, s, wrap ? r.width : 0);
        // The width is checked even when wrapping, because a single long word can exceed it.
        // Spacing scales the whole height: two lines measuring 48 with a lineSpacing of 1.5 need
        // 72.
        if (m.x <= r.width && m.y * lineSpacing <= r.height) return s;
    }
    return lo;
}

KB_REFLECT(Graphic) {
    t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

KB_REFLECT(Image) {
    t.field("sprite", &Image::sprite)
        // "type" names the component in layout files, so the field goes by imageType.
        .field("imageType", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fillAmount", &Image::fillAmount)
        .field("preserveAspect", &Image::preserveAspect);
}

KB_REFLECT(Text) {
    t.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("bestFit", &Text::bestFit)
        .field("minSize", &Text::minSize)
        .field("maxSize", &Text::maxSize)
        .field("lineSpacing", &Text::lineSpacing)
        .field("wrap", &Text::wrap);
}

}  // namespace kb
