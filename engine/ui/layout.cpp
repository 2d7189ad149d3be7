// Canvases, element rectangles and layout groups.
//
// What must stay true:
// - A root canvas's frame depends only on the screen size and its scaler
//   settings; an element's frame only on its parent's frame, its RectTransform
//   and its Transform's rotation and scale.
// - The Transform's localPosition mirrors the element's pivot position relative
//   to the parent's pivot. A change to it made outside the layout moves the
//   element (anchoredPosition takes the difference); the layout's own writes do not.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/ui_internal.h"
#include "platform/log.h"

namespace kb {

namespace {
// Turns screen size, canvas scaling, anchors and pivots into rectangles with a local-to-screen
// map, and arranges children in rows, columns and grids. No frame is stored: FrameOf rebuilds the
// chain from the outermost canvas down to one object, while WalkCanvases does the same for whole
// trees, and both go through ChildFrame. That step also writes the Transform and may change
// anchoredPosition, so even a const query such as rect() has side effects. Layout groups write
// plain RectTransform fields, so UpdateLayout has to run before frames are read if they are to
// show the arranged positions. Shared state is the screen size, the two lists of enabled
// components and the canvas counter.
Vec2 g_screen{1920, 1080};

Affine2 Translate(Vec2 t) {
    Affine2 m;
    m.tx = t.x;
    m.ty = t.y;
    return m;
}

// The rotation and scale of a Transform, seen from the front (the canvas is
// drawn orthographically, so any 3D turn projects to a 2D linear map).
Affine2 RotationScale(const Transform* t) {
    Quat q = t->localRotation();
    Vec3 s = t->localScale();
    // Scale z is left out of this test because it is not used below either.
    if (q == Quat::identity() && s.x == 1 && s.y == 1) return {};  // the usual case
    // The images of the scaled x and y axes become the columns (a, b) and (c, d). Dropping their z
    // is the projection: a half-size element turned 60 degrees about y gets a = 0.5 * cos 60 =
    // 0.25 and looks narrower.
    Vec3 cx = q * Vec3{s.x, 0, 0};
    Vec3 cy = q * Vec3{0, s.y, 0};
    Affine2 m;
    m.a = cx.x;
    m.b = cx.y;
    m.c = cy.x;
    m.d = cy.y;
    return m;
}

// The search starts at the parent, so an object's own canvas does not count. Whether the canvas
// found is enabled is not asked: a canvas nested under a switched-off one stays nested and does
// not become a root.
bool HasCanvasAbove(const GameObject* obj) {
    for (const Transform* t = obj->transform()->parent(); t; t = t->parent())
        if (FindExact<Canvas>(t->gameObject())) return true;
    return false;
}

// Climbs the chain of base types, so a class derived from Graphic at any depth counts. A type
// without a base function ends the climb.
bool IsGraphicType(const TypeInfo* ti) {
    static const TypeInfo* graphic = &Graphic::StaticType();
    for (; ti; ti = ti->base ? ti->base() : nullptr)
        if (ti == graphic) return true;
    return false;
}

// Enabled root-canvas candidates and layout groups, so a hit test does not
// search every component of the scene for them.
std::vector<Ref<Canvas>>& CanvasList() {
    static std::vector<Ref<Canvas>> v;
    return v;
}
std::vector<Ref<LayoutGroup>>& GroupList() {
    static std::vector<Ref<LayoutGroup>> v;
    return v;
}
// Source of Canvas::seq_, which breaks ties between equal sorting orders in RootCanvases.
uint64_t g_canvasSeq = 0;
}  // namespace

// Collects in one pass over the components what a tree walk needs, instead of one search per type.
// The first component of a type wins, and types are compared exactly, so a class derived from
// RectTransform is not taken for one. Enabled flags are left to the caller except for graphics,
// where one enabled graphic with raycastTarget set is enough.
UIParts ClassifyUI(const GameObject* obj) {
    static const TypeInfo* tRect = &RectTransform::StaticType();
    static const TypeInfo* tCanvas = &Canvas::StaticType();
    static const TypeInfo* tGroup = &CanvasGroup::StaticType();
    static const TypeInfo* tMask = &RectMask::StaticType();
    static const TypeInfo* tImage = &Image::StaticType();
    static const TypeInfo* tText = &Text::StaticType();
    UIParts p;
    for (auto& c : obj->components()) {
        const TypeInfo* ti = c->typeInfo();
        if (!ti) continue;
        if (ti == tRect) {
            if (!p.rect) p.rect = static_cast<RectTransform*>(c.get());
        } else if (ti == tCanvas) {
            if (!p.canvas) p.canvas = static_cast<Canvas*>(c.get());
        } else if (ti == tGroup) {
            if (!p.group) p.group = static_cast<CanvasGroup*>(c.get());
        } else if (ti == tMask) {
            if (!p.mask) p.mask = static_cast<RectMask*>(c.get());
        } else if (ti == tImage || ti == tText || IsGraphicType(ti)) {
            // The cast holds because the type is Image, Text or has Graphic among its bases. The
            // two direct comparisons come first and spare the common types the climb.
            auto* g = static_cast<Graphic*>(c.get());
            if (g->enabled() && g->raycastTarget) p.raycastTarget = true;
        }
    }
    return p;
}

// The product applies n first and m second, so a parent's map goes on the left and the child's on
// the right.
Affine2 operator*(const Affine2& m, const Affine2& n) {
    Affine2 r;
    r.a = m.a * n.a + m.c * n.b;
    r.b = m.b * n.a + m.d * n.b;
    r.c = m.a * n.c + m.c * n.d;
    r.d = m.b * n.c + m.d * n.d;
    r.tx = m.a * n.tx + m.c * n.ty + m.tx;
    r.ty = m.b * n.tx + m.d * n.ty + m.ty;
    return r;
}

// The output must be a different object from this one: out.a is written before a is read for
// out.d. On failure the output is left untouched.
bool Affine2::Inverse(Affine2& out) const {
    float det = a * d - b * c;
    // Written as a negated comparison so that a NaN determinant is refused too. An element scaled
    // to zero on one axis ends here, and point tests on it then fail.
    if (!(std::fabs(det) > 1e-12f)) return false;
    float inv = 1.f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    // The inverse translation is the old one sent through the inverted linear part and negated, so
    // out.a to out.d must be set by now.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

// ---- Canvas -----------------------------------------------------------------------

bool Canvas::isRootCanvas() const {
    return gameObject() && !HasCanvasAbove(gameObject());
}

// Keeps climbing after a hit, so the outermost canvas wins; RectTransform::canvas() stops at the
// nearest one instead.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = FindExact<Canvas>(t->gameObject())) root = c;
    return root;
}

// Screen pixels per canvas unit. The result is positive on each path, which canvasSize relies on
// when it divides by it.
float Canvas::scaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0 ? constantScaleFactor : 1.f;
    Vec2 s = UI::screenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
    float lw = std::log2(s.x / referenceResolution.x);
    float lh = std::log2(s.y / referenceResolution.y);
    // Blending the logarithms makes doubling and halving weigh the same. With a 1920x1080
    // reference, a 3840x1080 screen gives lw = 1 and lh = 0; a match of 0.5 yields 2^0.5, about
    // 1.41. A screen of 3840x540 gives 1 and -1, which cancel to a factor of 1.
    float f = std::exp2(Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
    return (f > 0 && std::isfinite(f)) ? f : 1.f;
}

Vec2 Canvas::canvasSize() const {
    Vec2 s = UI::screenSize();
    float f = scaleFactor();
    return {s.x / f, s.y / f};
}

Canvas::Canvas() : seq_(++g_canvasSeq) {}

void Canvas::OnEnable() {
    auto& v = CanvasList();
    // Removing this canvas before adding it keeps it in the list once however often it is enabled.
    // Entries whose canvas is gone are dropped in the same pass.
    std::erase_if(v, [this](const Ref<Canvas>& r) { return !r.get() || r.get() == this; });
    v.push_back(this);
}

void Canvas::OnDisable() {
    std::erase_if(CanvasList(),
                  [this](const Ref<Canvas>& r) { return !r.get() || r.get() == this; });
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& r : CanvasList()) {
        Canvas* c = r.get();
        // Being in the list is not enough: a listed canvas may sit below another one, and its
        // place in the hierarchy can change while it stays enabled, so this is asked on each call.
        if (c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    // By sorting order; equal orders in creation order.
    std::sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        // The sequence number makes the order total, so std::sort, which does not keep equal items
        // in place, still gives the same result each time.
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->seq_ < b->seq_;
    });
    return out;
}

// ---- frames ---------------------------------------------------------------------

UIFrame UILayoutAccess::RootCanvasFrame(const Canvas& c) {
    UIFrame f;
    Vec2 screen = UI::screenSize();
    float s = c.scaleFactor();
    Vec2 size = c.canvasSize();
    // Canvas space has its origin at the centre. For a 1920x1080 canvas at scale 1 the rectangle
    // starts at (-960, -540), and adding half the screen size maps that corner to screen (0, 0).
    f.rect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    f.toScreen.a = s;
    f.toScreen.d = s;
    f.toScreen.tx = screen.x * 0.5f;
    f.toScreen.ty = screen.y * 0.5f;
    f.valid = true;
    // A root canvas's own RectTransform is driven to fill the screen.
    if (auto* rt = FindExact<RectTransform>(c.gameObject())) {
        // These values are overwritten each time the frame is built, so settings made by hand on a
        // root canvas's RectTransform do not last.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {0, 0};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = size;
        rt->anchoredPosition = {size.x * 0.5f, size.y * 0.5f};
    }
    return f;
}

UIFrame UILayoutAccess::ChildFrame(const UIFrame& parent, const GameObject* obj) {
    return ChildFrame(parent, obj, ClassifyUI(obj));
}

UIFrame UILayoutAccess::ChildFrame(const UIFrame& parent, const GameObject* obj,
                                   const UIParts& parts) {
    // A root canvas ignores the parent frame, which is why a chain may begin with an empty one. A
    // nested canvas falls through and is laid out like any other element.
    if (parts.canvas && !HasCanvasAbove(obj)) return RootCanvasFrame(*parts.canvas);
    if (!parent.valid) return {};
    RectTransform* rt = parts.rect;
    if (!rt) return parent;  // a plain object inside a UI tree shares its parent's frame
    const UIRect& pr = parent.rect;
    // Anchors are fractions of the parent's rectangle, in coordinates whose origin is the parent's
    // pivot.
    Vec2 amin{pr.x + pr.width * rt->anchorMin.x, pr.y + pr.height * rt->anchorMin.y};
    Vec2 amax{pr.x + pr.width * rt->anchorMax.x, pr.y + pr.height * rt->anchorMax.y};
    // sizeDelta is added to the span between the anchors. In a parent 800 wide, anchors 0 and 1
    // with a sizeDelta of -20 give 780; with equal anchors the span is 0 and sizeDelta is the
    // whole size.
    Vec2 size{amax.x - amin.x + rt->sizeDelta.x, amax.y - amin.y + rt->sizeDelta.y};

    // Keep the Transform in step; a move made by game code shifts the element.
    Transform* tr = const_cast<GameObject*>(obj)->transform();
    Vec3 lp = tr->localPosition();
    // On the first layout there is no earlier write to compare with. Taking the current position
    // as the baseline keeps it from being counted as a move, and the layout then replaces its x
    // and y.
    if (!rt->synced_) {
        rt->lastWritten_ = lp;
        rt->synced_ = true;
    }
    // If the layout last wrote x = 100 and a script has set 130, anchoredPosition.x grows by 30,
    // and the position computed below comes out at 130 again when nothing else has changed. This
    // must happen before pivotPos is computed.
    if (lp.x != rt->lastWritten_.x || lp.y != rt->lastWritten_.y) {
        rt->anchoredPosition.x += lp.x - rt->lastWritten_.x;
        rt->anchoredPosition.y += lp.y - rt->lastWritten_.y;
    }
    Vec2 pivotPos{Lerp(amin.x, amax.x, rt->pivot.x) + rt->anchoredPosition.x,
                  Lerp(amin.y, amax.y, rt->pivot.y) + rt->anchoredPosition.y};
    // The layout owns x and y; z is passed through as found.
    Vec3 np{pivotPos.x, pivotPos.y, lp.z};
    if (!(np == lp)) tr->setLocalPosition(np);
    // Remembered even when nothing was written, so that the next call does not mistake the
    // layout's own value for an outside move.
    rt->lastWritten_ = np;

    UIFrame f;
    // The element's own origin is its pivot: a pivot of (0, 0) puts the rectangle's lower corner
    // at the origin, and (0.5, 0.5) centres it.
    f.rect = {-size.x * rt->pivot.x, -size.y * rt->pivot.y, size.x, size.y};
    // Read from the right: scale and rotate about the pivot, move the pivot into place in the
    // parent, then apply the parent's map to the screen.
    f.toScreen = parent.toScreen * Translate(pivotPos) * RotationScale(tr);
    f.valid = true;
    return f;
}

UIFrame UILayoutAccess::FrameOf(const GameObject* obj) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = obj->transform(); t; t = t->parent())
        chain.push_back(t->gameObject());
    // Start at the outermost canvas; above it nothing matters.
    size_t start = chain.size();
    // The chain runs from the object upwards and the loop does not stop at a hit, so start ends at
    // the outermost canvas.
    for (size_t i = 0; i < chain.size(); ++i)
        if (FindExact<Canvas>(chain[i])) start = i;
    if (start == chain.size()) return {};
    UIFrame f;
    // Counts down from the canvas to the object itself. The empty frame passed in first is not
    // used, because the canvas at start has none above it.
    for (size_t i = start + 1; i-- > 0;) f = ChildFrame(f, chain[i]);
    return f;
}

bool ScreenToFrame(const UIFrame& f, Vec2 screen, Vec2& local) {
    Affine2 inv;
    if (!f.valid || !f.toScreen.Inverse(inv)) return false;
    local = inv.Apply(screen);
    return true;
}

bool PointInFrame(const UIFrame& f, Vec2 screen) {
    Vec2 l;
    return ScreenToFrame(f, screen, l) && f.rect.Contains(l);
}

// ---- RectTransform ---------------------------------------------------------------

UIRect RectTransform::rect() const {
    UIFrame f = UILayoutAccess::FrameOf(gameObject());
    // A valid frame also brings this element's and its ancestors' Transforms up to date on the
    // way.
    if (f.valid) return f.rect;
    // Not on a canvas: the size is what the anchors alone cannot add.
    return {-sizeDelta.x * pivot.x, -sizeDelta.y * pivot.y, sizeDelta.x, sizeDelta.y};
}

Affine2 RectTransform::localToScreen() const {
    return UILayoutAccess::FrameOf(gameObject()).toScreen;
}

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
    UIFrame f = UILayoutAccess::FrameOf(gameObject());
    const UIRect& r = f.rect;
    // The corners go round the rectangle from (xMin, yMin) by way of (xMin, yMax), so neighbours
    // in the array share an edge, also when the element is rotated.
    out[0] = f.toScreen.Apply({r.xMin(), r.yMin()});
    out[1] = f.toScreen.Apply({r.xMin(), r.yMax()});
    out[2] = f.toScreen.Apply({r.xMax(), r.yMax()});
    out[3] = f.toScreen.Apply({r.xMax(), r.yMin()});
}

UIRect RectTransform::screenRect() const {
    Vec2 c[4];
    GetScreenCorners(c);
    // The smallest upright box around the four corners; for a rotated element it is larger than
    // the element itself.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    return PointInFrame(UILayoutAccess::FrameOf(gameObject()), screen);
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
    return ScreenToFrame(UILayoutAccess::FrameOf(gameObject()), screen, local);
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* c = FindExact<Canvas>(t->gameObject())) return c;
    return nullptr;
}

void RectTransform::SetAnchorsStretch() {
    // Fills the parent exactly whatever the pivot is, since the pivot's position and the
    // rectangle's offset from it cancel out.
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

// Solves the size formula of ChildFrame for sizeDelta. In a parent 800 wide with anchors 0.25 and
// 0.75 the span is 400, so a width of 500 needs a sizeDelta.x of 100. The result holds for the
// parent's present size; with spread anchors the element resizes when the parent does.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const GameObject* parent =
        transform()->parent() ? transform()->parent()->gameObject() : nullptr;
    Vec2 parentSize{0, 0};
    if (parent) parentSize = UILayoutAccess::FrameOf(parent).rect.size();
    if (axis == 0)
        sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
}

// ---- groups ----------------------------------------------------------------------

float GroupAlpha(const GameObject* obj) {
    // Multiplies upwards from the object to the first enabled group that ignores its parents, that
    // group included. WalkNode builds the same product from the top down, so a change to the rule
    // has to be made in both.
    float a = 1;
    for (const Transform* t = obj->transform(); t; t = t->parent()) {
        auto* g = FindExact<CanvasGroup>(t->gameObject());
        if (!g || !g->enabled()) continue;
        a *= g->alpha;
        if (g->ignoreParentGroups) break;
    }
    return a;
}

bool GroupsAllowInteraction(const GameObject* obj) {
    for (const Transform* t = obj->transform(); t; t = t->parent()) {
        auto* g = FindExact<CanvasGroup>(t->gameObject());
        if (!g || !g->enabled()) continue;
        // Tested before ignoreParentGroups: ignoring the parents does not lift a group's own
        // refusal.
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

bool GroupsBlockRaycasts(const GameObject* obj) {
    for (const Transform* t = obj->transform(); t; t = t->parent()) {
        auto* g = FindExact<CanvasGroup>(t->gameObject());
        if (!g || !g->enabled()) continue;
        // The same order as for interaction: the group's own flag counts first, then the climb may
        // end.
        if (!g->blocksRaycasts) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

// ---- the walk ---------------------------------------------------------------------

namespace {
// Visits an object before its children and siblings in order. Each node works on its own copy of
// the state, so alpha, clip and frame reach its descendants but not its siblings.
void WalkNode(GameObject* obj, const UIWalkState& parent,
              const std::function<void(GameObject*, const UIWalkState&)>& visit) {
    if (obj->destroyed() || !obj->activeSelf()) return;
    UIParts parts = ClassifyUI(obj);
    // A switched-off canvas hides its subtree (a nested one too).
    if (parts.canvas && !parts.canvas->enabled()) return;
    UIWalkState s = parent;
    s.frame = UILayoutAccess::ChildFrame(parent.frame, obj, parts);
    s.raycastTarget = parts.raycastTarget;
    if (auto* g = parts.group; g && g->enabled()) {
        // Starts afresh instead of combining: under a parent at 0.5, a group with alpha 0.5 gives
        // 0.25, but 0.5 when it ignores its parents.
        if (g->ignoreParentGroups) {
            s.alpha = g->alpha;
            s.blocks = g->blocksRaycasts;
        } else {
            s.alpha *= g->alpha;
            s.blocks = s.blocks && g->blocksRaycasts;
        }
    }
    visit(obj, s);
    // Done after the visit, so a mask clips its descendants and not the object it sits on.
    if (auto* m = parts.mask; m && m->enabled() && s.frame.valid) {
        const UIRect& r = s.frame.rect;
        Vec2 c[4] = {s.frame.toScreen.Apply({r.xMin(), r.yMin()}),
                     s.frame.toScreen.Apply({r.xMin(), r.yMax()}),
                     s.frame.toScreen.Apply({r.xMax(), r.yMax()}),
                     s.frame.toScreen.Apply({r.xMax(), r.yMin()})};
        // The clip is an upright screen rectangle, so a rotated mask clips to the box around it.
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (auto& p : c) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        // Nested masks intersect: a clip from x = 0 to 100 and one from 60 to 200 leave 60 to 100.
        if (s.clipped) {
            x0 = std::max(x0, s.clip.xMin());
            y0 = std::max(y0, s.clip.yMin());
            x1 = std::min(x1, s.clip.xMax());
            y1 = std::min(y1, s.clip.yMax());
        }
        s.clipped = true;
        // Masks that do not overlap would give a negative extent; it is held at 0.
        s.clip = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    for (Transform* ch : obj->transform()->children()) WalkNode(ch->gameObject(), s, visit);
}
}  // namespace

// Canvases are walked from the lowest sorting order up, numbered from 0, so for objects that
// overlap the last one visited is the topmost.
void WalkCanvases(const std::function<void(GameObject*, const UIWalkState&)>& visit) {
    int order = 0;
    for (Canvas* c : Canvas::RootCanvases()) {
        UIWalkState root;
        root.canvasOrder = order++;
        WalkNode(c->gameObject(), root, visit);
    }
}

// ---- layout groups -----------------------------------------------------------------

void LayoutGroup::OnEnable() {
    auto& v = GroupList();
    // Guards against a second entry for the same group, as Canvas::OnEnable does.
    std::erase_if(v, [this](const Ref<LayoutGroup>& r) { return !r.get() || r.get() == this; });
    v.push_back(this);
}

void LayoutGroup::OnDisable() {
    std::erase_if(GroupList(),
                  [this](const Ref<LayoutGroup>& r) { return !r.get() || r.get() == this; });
}

// Places the active children that have a RectTransform; the others are skipped and leave no gap.
// It sets their anchors and anchoredPosition, in a grid their size too, and the Transforms follow
// when the frames are next built.
void LayoutGroup::Arrange() {
    auto* self = FindExact<RectTransform>(gameObject());
    if (!self) return;
    std::vector<RectTransform*> kids;
    for (Transform* ch : transform()->children()) {
        GameObject* g = ch->gameObject();
        if (g->destroyed() || !g->activeSelf()) continue;
        if (auto* rt = FindExact<RectTransform>(g)) kids.push_back(rt);
    }
    UIRect own = self->rect();
    if (kind == Kind::Horizontal) {
        float x = paddingLeft;
        for (RectTransform* k : kids) {
            // Anchored to the middle of the left edge, so x counts from that edge and the group's
            // width does not matter.
            k->anchorMin = k->anchorMax = {0, 0.5f};
            float w = k->sizeDelta.x;
            // The pivot is what gets positioned, hence the w * pivot.x. With padding 5, spacing 10
            // and two children 100 wide with centred pivots, they land at x = 55 and 165.
            k->anchoredPosition = {x + w * k->pivot.x, (paddingBottom - paddingTop) * 0.5f +
                                                           (k->pivot.y - 0.5f) * k->sizeDelta.y};
            x += w + spacing;
        }
        if (fitContent) {
            // Spacing goes between children only: three of width 100 with spacing 10 and padding 5
            // on both sides make 330. With no children the group shrinks to its padding.
            float total = paddingLeft + paddingRight;
            for (size_t i = 0; i < kids.size(); ++i)
                total += kids[i]->sizeDelta.x + (i ? spacing : 0);
            self->SetSizeWithCurrentAnchors(0, total);
        }
    } else if (kind == Kind::Vertical) {
        float y = paddingTop;
        for (RectTransform* k : kids) {
            // Anchored to the middle of the top edge; y grows upwards, so positions below it are
            // negative.
            k->anchorMin = k->anchorMax = {0.5f, 1};
            float h = k->sizeDelta.y;
            // The pivot lies h * (1 - pivot.y) below the child's top edge, which is itself y below
            // the group's.
            k->anchoredPosition = {
                (paddingLeft - paddingRight) * 0.5f + (k->pivot.x - 0.5f) * k->sizeDelta.x,
                -(y + h * (1 - k->pivot.y))};
            y += h + spacing;
        }
        if (fitContent) {
            float total = paddingTop + paddingBottom;
            for (size_t i = 0; i < kids.size(); ++i)
                total += kids[i]->sizeDelta.y + (i ? spacing : 0);
            self->SetSizeWithCurrentAnchors(1, total);
        }
    } else {
        int cols = constraintCount;
        if (cols <= 0) {
            // One spacing is added because n columns need only n - 1 gaps. With a width of 320,
            // padding 10 on each side, spacing 10 and cells 100 wide, avail is 310 and 310 / 110
            // gives 2 columns; a third would need 320 of the 300 available.
            float avail = own.width - paddingLeft - paddingRight + spacing;
            cols = std::max(1, static_cast<int>(std::floor(avail / (cellSize.x + spacing))));
        }
        for (size_t i = 0; i < kids.size(); ++i) {
            RectTransform* k = kids[i];
            // Fills row by row: with 3 columns the child at index 4 goes to column 1 of row 1,
            // both counted from 0.
            int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
            k->anchorMin = k->anchorMax = {0, 1};
            k->sizeDelta = cellSize;
            k->anchoredPosition = {
                paddingLeft + col * (cellSize.x + spacing) + cellSize.x * k->pivot.x,
                -(paddingTop + row * (cellSize.y + spacing) + cellSize.y * (1 - k->pivot.y))};
        }
        // An empty grid keeps its height, because zero rows would count a spacing of minus one.
        // Only the height is fitted.
        if (fitContent && !kids.empty()) {
            // Division rounded up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
            int rows = (static_cast<int>(kids.size()) + cols - 1) / cols;
            self->SetSizeWithCurrentAnchors(
                1, paddingTop + paddingBottom + rows * cellSize.y + (rows - 1) * spacing);
        }
    }
}

// ---- screen and layout passes --------------------------------------------------------

void UI::SetScreenSize(int width, int height) {
    // Sizes of zero or less never reach g_screen, so the scaler does not take the logarithm of
    // zero.
    if (width <= 0 || height <= 0) {
        Debug::Log("UI: screen size " + std::to_string(width) + "x" + std::to_string(height) +
                   " refused; keeping " + std::to_string(static_cast<int>(g_screen.x)) + "x" +
                   std::to_string(static_cast<int>(g_screen.y)));
        return;
    }
    g_screen = {static_cast<float>(width), static_cast<float>(height)};
}

Vec2 UI::screenSize() {
    return g_screen;
}

namespace {
// Counts the object itself, so an object without a parent has depth 1.
int Depth(const Transform* t) {
    int d = 0;
    for (; t; t = t->parent()) ++d;
    return d;
}
}  // namespace

// Arranges all active groups anew on each call and remembers nothing between calls.
void UI::UpdateLayout() {
    // Deepest groups first: an inner group that fits its content sets the size
    // that the outer group then places.
    std::vector<std::pair<int, LayoutGroup*>> groups;
    for (const Ref<LayoutGroup>& r : GroupList())
        if (LayoutGroup* g = r.get(); g && g->isActiveAndEnabled())
            groups.push_back({Depth(g->transform()), g});
    // The stable sort leaves groups of equal depth in the order they were enabled.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [d, g] : groups) g->Arrange();
}

// The parent is set before the RectTransform is added. Without a parent the element stands alone
// and has no valid frame until it is put under a canvas.
GameObject* UI::CreateElement(const std::string& name, GameObject* parent) {
    GameObject* g = GameObject::Create(name);
    if (parent) g->transform()->SetParent(parent->transform(), false);
    g->AddComponent<RectTransform>();
    return g;
}

// ---- reflection ---------------------------------------------------------------------

KB_REFLECT(Canvas) {
    t.field("scaleMode", &Canvas::scaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("constantScaleFactor", &Canvas::constantScaleFactor)
        .field("sortingOrder", &Canvas::sortingOrder);
}

KB_REFLECT(RectTransform) {
    // The values the user sets are listed; lastWritten_ and synced_, the bookkeeping of
    // ChildFrame, are not.
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

KB_REFLECT(LayoutGroup) {
    // Arrange is registered as an operation beside the fields, so it can also be called through
    // reflection, outside UpdateLayout.
    t.field("kind", &LayoutGroup::kind)
        .field("spacing", &LayoutGroup::spacing)
        .field("paddingLeft", &LayoutGroup::paddingLeft)
        .field("paddingRight", &LayoutGroup::paddingRight)
        .field("paddingTop", &LayoutGroup::paddingTop)
        .field("paddingBottom", &LayoutGroup::paddingBottom)
        .field("cellSize", &LayoutGroup::cellSize)
        .field("constraintCount", &LayoutGroup::constraintCount)
        .field("fitContent", &LayoutGroup::fitContent)
        .op("Arrange", &LayoutGroup::Arrange);
}

// Nothing to list: the clip comes from the element's frame and the component's enabled flag.
KB_REFLECT(RectMask) {}

KB_REFLECT(CanvasGroup) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace kb
