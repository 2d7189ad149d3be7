// Things moved by dragging: scroll views, drag areas, and the pointer-event
// bindings of EventTrigger.
//
// What must stay true: scroll movement after the finger lifts runs on unscaled
// time (a paused menu still scrolls), and a clamped view never shows past its
// content's edges.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_internal.h"
#include "platform/time.h"

namespace kb {

// ---- ScrollRect ----------------------------------------------------------------

RectTransform* ScrollRect::viewRect() const {
    // Without a viewport, the scroll view's own rectangle is the window.
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

// Gives both rectangles in the view's own frame so they can be compared directly. Returns false
// when either is missing, has no valid frame, or the view's transform cannot be inverted; callers
// then leave the content alone.
bool ScrollRect::Bounds(UIRect& view, UIRect& contentBounds) const {
    RectTransform* v = viewRect();
    RectTransform* c = content.get();
    if (!v || !c) return false;
    UIFrame vf = UILayoutAccess::FrameOf(v->gameObject());
    UIFrame cf = UILayoutAccess::FrameOf(c->gameObject());
    Affine2 inv;
    if (!vf.valid || !cf.valid || !vf.toScreen.Inverse(inv)) return false;
    view = vf.rect;
    Affine2 m = inv * cf.toScreen;  // content frame -> view frame
    const UIRect& r = cf.rect;
    // All four corners are mapped because the content may be turned relative to the view: a 100 by
    // 100 square at 45 degrees needs a box about 141 wide.
    Vec2 p[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}),
                 m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMax(), r.yMin()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    contentBounds = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Returns the move that would bring the content back within its limits, zero on an axis that is
// fine. `extra` is a move not yet made, so a caller can test it first.
Vec2 ScrollRect::OutOfBounds(Vec2 extra) const {
    UIRect view, cb;
    if (!Bounds(view, cb)) return {};
    cb.x += extra.x;
    cb.y += extra.y;
    Vec2 off;
    // Along each axis: content larger than the view must cover it; smaller
    // content stays inside it (held at its low edge).
    auto axis = [](float vmin, float vmax, float cmin, float cmax) {
        // With a view from 0 to 100, content from 10 to 310 leaves a gap at the low side and gives
        // -10; content from -250 to 50 gives +50.
        if (cmax - cmin >= vmax - vmin) {
            if (cmin > vmin) return vmin - cmin;
            if (cmax < vmax) return vmax - cmax;
            return 0.f;
        }
        // Smaller content moves only if it sticks out: in the same view, 80 to 120 gives -20,
        // while 30 to 70 stays where it is.
        if (cmin < vmin) return vmin - cmin;
        if (cmax > vmax) return vmax - cmax;
        return 0.f;
    };
    off.x = axis(view.xMin(), view.xMax(), cb.xMin(), cb.xMax());
    off.y = axis(view.yMin(), view.yMax(), cb.yMin(), cb.yMax());
    return off;
}

void ScrollRect::MoveContent(Vec2 delta) {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return;
    // Locked axes are dropped here, so drags, throws, springs and SetNormalizedPosition all
    // respect them.
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    if (delta.x == 0 && delta.y == 0) return;
    // The move is measured in the view's frame; anchoredPosition lives in the
    // content parent's frame.
    Affine2 viewToScreen = UILayoutAccess::FrameOf(v->gameObject()).toScreen;
    Vec2 screenDelta = viewToScreen.ApplyVector(delta);
    Transform* parent = c->transform()->parent();
    Affine2 inv;
    if (!parent || !UILayoutAccess::FrameOf(parent->gameObject()).toScreen.Inverse(inv)) return;
    // Only scale and rotation matter for a delta, hence ApplyVector. If the parent is scaled by 2
    // relative to the view, a move of 10 in the view adds 5 to anchoredPosition.
    Vec2 d = inv.ApplyVector(screenDelta);
    c->anchoredPosition = c->anchoredPosition + d;
}

Vec2 ScrollRect::normalizedPosition() const {
    UIRect view, cb;
    if (!Bounds(view, cb)) return {};
    // 0 means the low edges meet, 1 the high edges. With a view from 0 to 100 and content from -50
    // to 250, 200 is hidden and the result is 50 / 200 = 0.25. It is not clamped, so content
    // pulled past an edge reads below 0 or above 1. With nothing hidden there is no range to
    // divide by, so the answer is just 0 or 1.
    auto axis = [](float vmin, float vsize, float cmin, float csize) {
        float hidden = csize - vsize;
        if (hidden <= 0) return vmin > cmin ? 1.f : 0.f;
        return (vmin - cmin) / hidden;
    };
    return {axis(view.x, view.width, cb.x, cb.width), axis(view.y, view.height, cb.y, cb.height)};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    UIRect view, cb;
    if (!Bounds(view, cb)) return;
    Vec2 d;
    float hx = cb.width - view.width, hy = cb.height - view.height;
    // The inverse of normalizedPosition: p.x = 0.25 with 200 hidden puts the content's low edge 50
    // below the view's. Content smaller than the view counts as hiding nothing and is lined up at
    // the low edge.
    d.x = (view.x - p.x * std::max(0.f, hx)) - cb.x;
    d.y = (view.y - p.y * std::max(0.f, hy)) - cb.y;
    MoveContent(d);
    velocity = {};
    // Without this, a jump made during a drag would be read by LateUpdate as finger speed and turn
    // into a throw.
    if (content) prevContentPos_ = content->anchoredPosition;
    onValueChanged.Invoke({}, gameObject());
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

namespace {
bool ViewLocal(RectTransform* v, Vec2 screen, Vec2& out) {
    return v && v->ScreenPointToLocal(screen, out);
}
}  // namespace

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    // The first finger owns the drag; a second one is ignored until the first ends, and OnDrag and
    // OnEndDrag check its id.
    if (!content || dragging_) return;
    // From where the finger went down: the content keeps under the finger
    // rather than lagging by the drag threshold.
    Vec2 local;
    if (!ViewLocal(viewRect(), e.pressPosition, local)) return;
    dragging_ = true;
    pointer_ = e.pointerId;
    velocity = {};
    lastPointerLocal_ = local;
    prevContentPos_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || e.pointerId != pointer_ || !content) return;
    Vec2 local;
    if (!ViewLocal(viewRect(), e.position, local)) return;
    Vec2 delta = local - lastPointerLocal_;
    lastPointerLocal_ = local;
    if (movementType == Movement::Elastic) {
        // Past the edge the content follows the finger at half speed.
        Vec2 out = OutOfBounds(delta);
        // `out` was worked out as if the whole delta had been applied, so a move of 10 that would
        // end past the edge becomes 5. Each axis is halved on its own.
        if (out.x != 0) delta.x *= 0.5f;
        if (out.y != 0) delta.y *= 0.5f;
    }
    MoveContent(delta);
    // The whole delta is applied first, then any overshoot is taken back within the same event.
    if (movementType == Movement::Clamped) MoveContent(OutOfBounds({}));
    onValueChanged.Invoke({}, gameObject());
}

void ScrollRect::OnEndDrag(const PointerEventData& e) {
    // The velocity is kept, since LateUpdate uses it for the throw once dragging_ is false.
    if (e.pointerId == pointer_) dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    // Besides having nothing to advance, a zero step would divide by zero in the speed below.
    if (dt <= 0) return;
    Vec2 before = c->anchoredPosition;
    if (dragging_) {
        // Track the finger's speed for the throw.
        Vec2 moved = (c->anchoredPosition - prevContentPos_) * (1.f / dt);
        // Smooths the speed over roughly a tenth of a second: at dt = 0.016 it moves 16% towards
        // the latest reading. The cap of 1 stops a long frame from overshooting. A finger held
        // still lets the speed fade, so releasing after a pause throws little.
        float k = std::min(1.f, dt * 10.f);
        velocity = velocity + (moved - velocity) * k;
    } else {
        Vec2 off = movementType == Movement::Unrestricted ? Vec2{} : OutOfBounds({});
        Vec2 step;
        for (int a = 0; a < 2; ++a) {
            // The references pick one axis per pass, so one axis can spring back while the other
            // still coasts.
            float& v = a == 0 ? velocity.x : velocity.y;
            float o = a == 0 ? off.x : off.y;
            float& s = a == 0 ? step.x : step.y;
            if (movementType == Movement::Elastic && o != 0) {
                // Spring back; about `elasticity` seconds to settle.
                float tau = std::max(0.001f, elasticity * 0.3f);
                // The exponential makes the return independent of frame rate: elasticity 0.1 gives
                // tau 0.03, and a frame of 0.016 covers about 41% of the way. As it would never
                // quite arrive, the last half unit is taken in one step. The speed is cleared, so
                // a throw ends at the edge.
                float f = 1.f - std::exp(-dt / tau);
                s = std::fabs(o) < 0.5f ? o : o * f;
                v = 0;
            } else if (inertia && v != 0) {
                // The rate is the share of speed kept after one second, however many frames that
                // takes: at 0.135, a speed of 1000 falls to 135. Clamping it to 1 keeps a larger
                // setting from speeding the content up, and speeds under 1 are cut to zero so that
                // coasting ends.
                v *= std::pow(Clamp01(decelerationRate), dt);
                if (std::fabs(v) < 1.f) v = 0;
                s = v * dt;
            } else {
                v = 0;
            }
        }
        // The view's frame and the content parent's differ only by scale in the
        // usual set-up; MoveContent converts.
        MoveContent(step);
        if (movementType == Movement::Clamped) {
            Vec2 back = OutOfBounds({});
            // An axis that hit its edge loses its speed, or the content would push against the
            // edge every frame.
            if (back.x != 0) velocity.x = 0;
            if (back.y != 0) velocity.y = 0;
            MoveContent(back);
        }
    }
    // Recorded after all movement, so the next frame measures only what happens from here on.
    // OnDrag fires its own event, so the one below covers only movement without a finger.
    prevContentPos_ = c->anchoredPosition;
    if (!dragging_ && !(before == c->anchoredPosition)) onValueChanged.Invoke({}, gameObject());
}

// ---- DragArea -------------------------------------------------------------------

Vec2 DragArea::frameDelta() const {
    // The sum is stamped with its frame, so in a frame without drag events it reads as zero and
    // needs no per-frame reset.
    return frame_ == Time::frameCount() ? frameDelta_ : Vec2{};
}

int DragArea::AddDragListener(std::function<void(Vec2)> fn) {
    int id = nextId_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
}

void DragArea::RemoveDragListener(int id) {
    // An id that is unknown or already removed simply matches nothing.
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void DragArea::OnBeginDrag(const PointerEventData& e) {
    // Only the first finger clears the total; one that joins later adds to the same drag.
    if (dragging_++ == 0) total_ = {};
    position_ = e.position;
    onBeginDrag.Invoke({}, gameObject());
}

void DragArea::OnDrag(const PointerEventData& e) {
    if (frame_ != Time::frameCount()) {
        frame_ = Time::frameCount();
        frameDelta_ = {};
    }
    // Several drag events can fall in one frame: (3, 0) and (4, 0) make a frameDelta of (7, 0).
    // The sums are updated before the listeners run, so these can read them.
    frameDelta_ = frameDelta_ + e.delta;
    total_ = total_ + e.delta;
    position_ = e.position;
    // Iterating over a copy lets a listener add or remove listeners; one removed during the loop
    // may still get this event.
    auto ls = listeners_;
    for (auto& [id, fn] : ls) fn(e.delta);
}

void DragArea::OnEndDrag(const PointerEventData& e) {
    // OnDisable may already have zeroed the count, so a late end must not take it below zero.
    if (dragging_ > 0) --dragging_;
    position_ = e.position;
    onEndDrag.Invoke({}, gameObject());
}

void DragArea::OnDisable() {
    dragging_ = 0;
}

// ---- EventTrigger -----------------------------------------------------------------

namespace {
unsigned KindOf(EventTriggerType t) {
    switch (t) {
        case EventTriggerType::PointerDown:
            return kPointerDown;
        case EventTriggerType::PointerUp:
            return kPointerUp;
        case EventTriggerType::PointerClick:
            return kPointerClick;
        case EventTriggerType::BeginDrag:
            return kBeginDrag;
        case EventTriggerType::Drag:
            return kDrag;
        case EventTriggerType::EndDrag:
            return kEndDrag;
    }
    return 0;
}
}  // namespace

unsigned EventTrigger::handledPointerEvents() const {
    unsigned m = 0;
    // The mask is rebuilt from the entries on each call, so one added at run time counts at once.
    for (const auto& e : triggers) m |= KindOf(e.eventID);
    // Down and up travel together: a trigger that hears a press also hears its
    // release, so a hold-to-drive button is never left held.
    if (m & (kPointerDown | kPointerUp)) m |= kPointerDown | kPointerUp;
    return m;
}

int EventTrigger::AddListener(EventTriggerType type, std::function<void()> fn) {
    // An existing entry for the type is reused, so repeated calls add callbacks rather than
    // entries.
    for (auto& e : triggers)
        if (e.eventID == type) return e.callback.AddListener(std::move(fn));
    EventTriggerEntry entry;
    entry.eventID = type;
    triggers.push_back(std::move(entry));
    return triggers.back().callback.AddListener(std::move(fn));
}

void EventTrigger::Fire(EventTriggerType type, const Value& v) {
    // Copy: a callback may add entries.
    std::vector<EventTriggerEntry> list = triggers;
    // The list can hold several entries of one type, as `triggers` can also be filled directly;
    // all of them fire, in list order.
    for (const auto& e : list)
        if (e.eventID == type) e.callback.Invoke(v, gameObject());
}

void EventTrigger::OnPointerDown(const PointerEventData&) {
    // The count changes before the callbacks run, here and in OnPointerUp, so they see the new
    // held state.
    ++held_;
    Fire(EventTriggerType::PointerDown);
}
void EventTrigger::OnPointerUp(const PointerEventData&) {
    if (held_ > 0) --held_;
    Fire(EventTriggerType::PointerUp);
}
void EventTrigger::OnPointerClick(const PointerEventData&) {
    Fire(EventTriggerType::PointerClick);
}
void EventTrigger::OnBeginDrag(const PointerEventData&) {
    Fire(EventTriggerType::BeginDrag);
}
void EventTrigger::OnDrag(const PointerEventData&) {
    Fire(EventTriggerType::Drag);
}
void EventTrigger::OnEndDrag(const PointerEventData&) {
    Fire(EventTriggerType::EndDrag);
}

// ---- reflection ---------------------------------------------------------------------

KB_REFLECT(ScrollRect) {
    t.field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .field("elasticity", &ScrollRect::elasticity)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("onValueChanged", &ScrollRect::onValueChanged)
        .op("StopMovement", &ScrollRect::StopMovement)
        .op("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition)
        .op("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}

KB_REFLECT(DragArea) {
    t.field("onBeginDrag", &DragArea::onBeginDrag).field("onEndDrag", &DragArea::onEndDrag);
}

KB_REFLECT(EventTriggerEntry) {
    t.field("eventID", &EventTriggerEntry::eventID).field("callback", &EventTriggerEntry::callback);
}

KB_REFLECT(EventTrigger) {
    t.field("triggers", &EventTrigger::triggers);
}

}  // namespace kb
