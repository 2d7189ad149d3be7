// Hit-testing, pointer routing, navigation, the script helpers and the draw list.
//
// What must stay true:
// - Each pointer (a finger, or a synthetic press by path) has its own state;
//   the press, click and drag targets of one never affect another's.
// - Every press ends with exactly one release: when the finger lifts, when the
//   touch is cancelled or vanishes, or when the pressed object is hidden or
//   destroyed (then without a click).
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/engine.h"
#include "engine/ui/ui_internal.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"

namespace kb {

// ---- handlers ----------------------------------------------------------------------

namespace {
// Yields null for a component that does not implement PointerHandler, so callers can run every
// component of an object through it and skip the rest.
PointerHandler* AsHandler(Component* c) {
    return dynamic_cast<PointerHandler*>(c);
}
}  // namespace

// Walks from `from` up through its parents and returns the nearest object with an active, enabled
// handler. `kind` is a mask and one shared bit is enough, so kBeginDrag | kDrag finds an object
// that handles either. A press on a label inside a button thus resolves to the button. A disabled
// handler does not stop the walk; a null `from` gives null.
GameObject* FindPointerHandler(GameObject* from, unsigned kind) {
    for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject()->components()) {
            PointerHandler* h = AsHandler(c.get());
            if (h && c->isActiveAndEnabled() && (h->handledPointerEvents() & kind))
                return t->gameObject();
        }
    }
    return nullptr;
}

// Delivers one event to each component of `obj` that declares it; parents are not visited, so
// callers resolve the receiver first with FindPointerHandler. `kind` must be a single bit here: a
// combined mask passes the filter but matches no case of the switch. `evenInactive` is for the
// closing events, up and end drag, which must still reach an object hidden in the middle of a
// press.
void SendPointerEvent(GameObject* obj, unsigned kind, const PointerEventData& e,
                      bool evenInactive) {
    if (!obj) return;
    // The loop runs over a separate list because a handler may add components to the object, which
    // would disturb an iteration over components() itself.
    std::vector<Component*> list;
    for (auto& c : obj->components()) list.push_back(c.get());
    for (Component* c : list) {
        PointerHandler* h = AsHandler(c);
        if (!h || !(h->handledPointerEvents() & kind)) continue;
        if (!evenInactive && !c->isActiveAndEnabled()) continue;
        Engine::Guard(c, "pointer event", [&] {
            switch (kind) {
                case kPointerDown:
                    h->OnPointerDown(e);
                    break;
                case kPointerUp:
                    h->OnPointerUp(e);
                    break;
                case kPointerClick:
                    h->OnPointerClick(e);
                    break;
                case kBeginDrag:
                    h->OnBeginDrag(e);
                    break;
                case kDrag:
                    h->OnDrag(e);
                    break;
                case kEndDrag:
                    h->OnEndDrag(e);
                    break;
                default:
                    break;
            }
        });
    }
}

// The nearest active Selectable at or above the hit decides. If it is not interactable the
// selection is cleared, and the walk does not go on to a selectable further up. A press on nothing
// selectable clears the selection too.
void SelectFromPress(GameObject* hit) {
    EventSystem* es = EventSystem::current();
    if (!es) return;
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
        if (auto* s = t->gameObject()->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) {
            es->SelectFromPointer(s->IsInteractable() ? s->gameObject() : nullptr);
            return;
        }
    }
    es->SelectFromPointer(nullptr);
}

// ---- hit-testing ---------------------------------------------------------------------

namespace {
bool IsRaycastHit(const UIWalkState& s, Vec2 p) {
    // A target must want raycasts itself and also sit in groups that let them block; an object
    // without a valid frame cannot be hit.
    if (!s.raycastTarget || !s.blocks || !s.frame.valid) return false;
    // The clip is tested apart from the frame, so the part of an object that is clipped away takes
    // no touches even though the point lies inside its rectangle.
    if (s.clipped && !s.clip.Contains(p)) return false;
    return PointInFrame(s.frame, p);
}
}  // namespace

// Returns the topmost raycast target whether or not it handles anything. A plain image with
// raycastTarget set therefore covers a button drawn beneath it, unless the button is one of its
// parents, which FindPointerHandler would reach.
GameObject* UI::Raycast(Vec2 screen) {
    UpdateLayout();
    GameObject* top = nullptr;
    // Later in draw order is above: keep the last hit.
    WalkCanvases([&](GameObject* obj, const UIWalkState& s) {
        if (IsRaycastHit(s, screen)) top = obj;
    });
    return top;
}

std::vector<GameObject*> UI::RaycastAll(Vec2 screen) {
    UpdateLayout();
    std::vector<GameObject*> out;
    WalkCanvases([&](GameObject* obj, const UIWalkState& s) {
        if (IsRaycastHit(s, screen)) out.push_back(obj);
    });
    // The walk goes from bottom to top; reversed, the first entry is the object that Raycast would
    // return.
    std::reverse(out.begin(), out.end());
    return out;
}

// Rebuilds `out` from scratch in draw order, so items must be drawn in the order of the list. It
// refreshes the layout first, as hit-testing does, so that what is drawn and what is pressed share
// the same frames.
void UI::CollectDrawList(std::vector<DrawItem>& out) {
    out.clear();
    UpdateLayout();
    WalkCanvases([&](GameObject* obj, const UIWalkState& s) {
        if (!s.frame.valid) return;
        for (auto& c : obj->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->enabled()) continue;
            DrawItem item;
            item.graphic = g;
            const UIRect& r = s.frame.rect;
            // The corners go around the rectangle from (xMin, yMin) by way of (xMin, yMax). Each
            // is transformed on its own, so a rotated object keeps its true outline instead of a
            // bounding box.
            item.corners[0] = s.frame.toScreen.Apply({r.xMin(), r.yMin()});
            item.corners[1] = s.frame.toScreen.Apply({r.xMin(), r.yMax()});
            item.corners[2] = s.frame.toScreen.Apply({r.xMax(), r.yMax()});
            item.corners[3] = s.frame.toScreen.Apply({r.xMax(), r.yMin()});
            Color col = g->color;
            col.a *= s.alpha;
            // A control on this object or its parent tints its target graphic.
            Transform* par = obj->transform()->parent();
            // The object's own Selectable is asked before the parent's, and the first one that
            // targets this graphic wins, so the tint is applied once. The factors multiply: a
            // graphic alpha of 0.5 under a group alpha of 0.5 with a state alpha of 0.5 gives
            // 0.125.
            for (GameObject* o : {obj, par ? par->gameObject() : nullptr}) {
                auto* sel = o ? o->GetComponent<Selectable>() : nullptr;
                if (sel && sel->targetGraphic.get() == g) {
                    Color k = sel->stateColor();
                    col = {col.r * k.r, col.g * k.g, col.b * k.b, col.a * k.a};
                    break;
                }
            }
            item.color = col;
            item.clipped = s.clipped;
            item.clip = s.clip;
            item.canvasOrder = s.canvasOrder;
            out.push_back(item);
        }
    });
}

// ---- pointers --------------------------------------------------------------------------

namespace {
// The targets are fixed when the pointer goes down and are not searched for again while it moves.
// They are Refs because handlers may destroy any of them before the pointer lifts, so each use has
// to check for null.
struct PointerState {
    int id = 0;
    Vec2 pressPos, lastPos;
    Ref<GameObject> press;  // takes down and up
    Ref<GameObject> click;  // clicks when the pointer lifts over it
    Ref<GameObject> drag;
    bool dragging = false;
    // Cleared for good when a drag starts or the pressed object vanishes; only a new press sets it
    // again.
    bool eligibleForClick = true;
};

// Fingers and scripted presses share the `pointers` map. Fingers use ids from 0 up and scripted
// presses use negative ones, counted down from nextSynthetic, so the two cannot collide.
struct PointerTable {
    Engine* engine = nullptr;
    std::map<int, PointerState> pointers;
    std::map<std::string, int> synthetic;  // path -> pointer id
    int nextSynthetic = -1000;
};

PointerTable& Table() {
    static PointerTable t;
    // Presses never outlive the engine (or the scene) they were made in.
    if (t.engine != Engine::current()) {
        t = PointerTable{};
        t.engine = Engine::current();
    }
    return t;
}

// Reads the state as it is at the moment of the call. Callers therefore set `dragging` before
// building a begin-drag event, and reset `press` only after the event that reports it.
PointerEventData EventFor(const PointerState& p, Vec2 pos, Vec2 delta, GameObject* hit) {
    PointerEventData e;
    e.pointerId = p.id;
    e.position = pos;
    e.delta = delta;
    e.pressPosition = p.pressPos;
    e.dragging = p.dragging;
    e.pressed = p.press.get();
    e.hit = hit;
    return e;
}

// A pointer goes down over `hit` (found by hit-testing, or named by a script).
void PressAt(PointerState& p, GameObject* hit, Vec2 pos) {
    p.pressPos = p.lastPos = pos;
    GameObject* down = FindPointerHandler(hit, kPointerDown);
    GameObject* click = FindPointerHandler(hit, kPointerClick);
    // An object that only handles clicks still becomes the press target. Without this fallback,
    // ReleaseVanishedTargets would take the empty press for a vanished one and cancel the click.
    p.press = down ? down : click;
    p.click = click;
    p.drag = FindPointerHandler(hit, kBeginDrag | kDrag);
    p.dragging = false;
    p.eligibleForClick = true;
    // Selection changes before the down event goes out, so a down handler already sees the new
    // selection.
    SelectFromPress(hit);
    if (down) SendPointerEvent(down, kPointerDown, EventFor(p, pos, {}, hit));
}

void MoveTo(PointerState& p, Vec2 pos, float threshold) {
    Vec2 delta = pos - p.lastPos;
    // A finger at rest sends no drag events, and a repeated report of the same position changes
    // nothing.
    if (delta.x == 0 && delta.y == 0) return;
    GameObject* drag = p.drag.get();
    if (drag && !p.dragging) {
        // The distance is measured from the press, not from the last position, so slow movement
        // adds up: with a threshold of 10, steps of 4 along one axis start the drag at the third,
        // at 12. Both sides are squared to avoid a root.
        Vec2 d = pos - p.pressPos;
        if (d.x * d.x + d.y * d.y >= threshold * threshold) {
            p.dragging = true;
            SendPointerEvent(drag, kBeginDrag, EventFor(p, pos, delta, nullptr));
            // The drag takes the press from a control that does not drag (a
            // button inside a scroll view does not click once scrolled).
            if (GameObject* pr = p.press.get(); pr && pr != drag) {
                SendPointerEvent(pr, kPointerUp, EventFor(p, pos, delta, nullptr));
                p.press.reset();
            }
            // This also holds when the dragged object is the pressed one: it keeps its press and
            // gets its up on release, but no click.
            p.eligibleForClick = false;
        }
    }
    // The move that starts a drag sends both begin drag and the first drag event, with the same
    // delta, so no movement is lost to the threshold.
    if (p.dragging && drag) SendPointerEvent(drag, kDrag, EventFor(p, pos, delta, nullptr));
    p.lastPos = pos;
}

// Ends a pointer. With `lifted` the finger came up normally at `pos` over
// `hitNow` and may click; otherwise the press is cancelled.
void Release(PointerState& p, Vec2 pos, GameObject* hitNow, bool lifted, bool clickOnTarget) {
    GameObject* press = p.press.get();
    PointerEventData e = EventFor(p, pos, pos - p.lastPos, hitNow);
    if (press) SendPointerEvent(press, kPointerUp, e, true);
    if (lifted && p.eligibleForClick && p.click.get()) {
        GameObject* clickNow =
            clickOnTarget ? p.click.get() : FindPointerHandler(hitNow, kPointerClick);
        // Handlers are compared, not the objects hit: pressing a button's label and lifting over
        // its icon still clicks the button. The click goes out without `evenInactive`, so a button
        // that its own up handler has just hidden is not clicked.
        if (clickNow == p.click.get()) SendPointerEvent(clickNow, kPointerClick, e);
    }
    if (p.dragging && p.drag.get()) SendPointerEvent(p.drag.get(), kEndDrag, e, true);
}

// Presses whose object was hidden or destroyed end here, without a click.
void ReleaseVanishedTargets(PointerTable& t) {
    for (auto& [id, p] : t.pointers) {
        GameObject* pr = p.press.get();
        bool pressGone = !p.press.get() || !pr->activeInHierarchy();
        if (pr && !pr->activeInHierarchy()) {
            SendPointerEvent(pr, kPointerUp, EventFor(p, p.lastPos, {}, nullptr), true);
        }
        if (pressGone) {
            p.press.reset();
            p.click.reset();
            p.eligibleForClick = false;
        }
        GameObject* dr = p.drag.get();
        if (dr && !dr->activeInHierarchy()) {
            if (p.dragging)
                SendPointerEvent(dr, kEndDrag, EventFor(p, p.lastPos, {}, nullptr), true);
            p.drag.reset();
            p.dragging = false;
        }
    }
}

// Brings the table in line with this frame's touches: first it drops fingers that are no longer
// reported, then it applies each touch by its phase. Held scripted presses have negative ids and
// pass through untouched until UI::PointerUp.
void ProcessTouches(PointerTable& t, const std::vector<Touch>& touches, float threshold) {
    // Fingers that vanished without an end are cancelled.
    for (auto it = t.pointers.begin(); it != t.pointers.end();) {
        if (it->first < 0) {
            ++it;
            continue;
        }
        bool seen = std::any_of(touches.begin(), touches.end(),
                                [&](const Touch& x) { return x.fingerId == it->first; });
        if (!seen) {
            Release(it->second, it->second.lastPos, nullptr, false, false);
            it = t.pointers.erase(it);
        } else {
            ++it;
        }
    }
    for (const Touch& touch : touches) {
        if (touch.fingerId < 0) continue;  // negative ids belong to scripted presses
        auto it = t.pointers.find(touch.fingerId);
        switch (touch.phase) {
            case Touch::Phase::Began:
                if (it == t.pointers.end()) {
                    PointerState p;
                    p.id = touch.fingerId;
                    auto [ins, ok] = t.pointers.emplace(p.id, p);
                    // The press works on the entry inside the map, not on the local copy, so the
                    // targets it finds are still there for later moves.
                    PressAt(ins->second, UI::Raycast(touch.position), touch.position);
                } else {
                    MoveTo(it->second, touch.position, threshold);  // a repeated report
                }
                break;
            case Touch::Phase::Moved:
            case Touch::Phase::Stationary:
                // A finger that went down before the UI saw it presses nothing.
                if (it != t.pointers.end()) MoveTo(it->second, touch.position, threshold);
                break;
            case Touch::Phase::Ended:
                if (it != t.pointers.end()) {
                    // The last report may have jumped. Moving first lets that jump start a drag
                    // and rule out the click: with a threshold of 10, a press at (0, 0) that ends
                    // at (6, 8) is exactly 10 away and counts as a drag if there is a drag target.
                    MoveTo(it->second, touch.position, threshold);
                    Release(it->second, touch.position, UI::Raycast(touch.position), true, false);
                    t.pointers.erase(it);
                }
                break;
            case Touch::Phase::Canceled:
                if (it != t.pointers.end()) {
                    Release(it->second, touch.position, nullptr, false, false);
                    t.pointers.erase(it);
                }
                break;
        }
    }
}
}  // namespace

// Forgets all presses without sending up or end drag. nextSynthetic keeps counting, so an id from
// before the reset is not given out again.
void UI::ResetPointers() {
    PointerTable& t = Table();
    t.pointers.clear();
    t.synthetic.clear();
}

// ---- scripted presses ---------------------------------------------------------------------

namespace {
// Finds the object a script names and checks that a finger could press it.
GameObject* PressableByPath(const std::string& path, const char* what) {
    GameObject* g = GameObject::Find(path);
    if (!g) {
        // Tell an inactive object from a missing one.
        bool inactive = false;
        // Used only to choose the log message. Without its leading slash, a text that still
        // contains '/' is compared with full paths and any other with plain names, so "/Menu"
        // looks for an object named "Menu".
        std::string p = (!path.empty() && path[0] == '/') ? path.substr(1) : path;
        bool isPath = p.find('/') != std::string::npos;
        if (Engine* e = Engine::current()) {
            for (Scene* s : e->liveScenes())
                for (auto& o : s->allObjects())
                    if (!o->destroyed() && (isPath ? o->path() == p : o->name() == p))
                        inactive = true;
        }
        Debug::Log(std::string("UI.") + what + ": '" + path + "' " +
                   (inactive ? "is inactive" : "not found"));
        return nullptr;
    }
    if (!FindPointerHandler(g, kPointerDown | kPointerClick)) {
        Debug::Log(std::string("UI.") + what + ": '" + path + "' has nothing to press");
        return nullptr;
    }
    if (!GroupsBlockRaycasts(g)) {
        Debug::Log(std::string("UI.") + what + ": '" + path + "' does not take touches (group)");
        return nullptr;
    }
    // The click handler is checked first because it is the one a script usually means to trigger;
    // the down handler stands in only when nothing takes clicks.
    GameObject* handler = FindPointerHandler(g, kPointerClick);
    if (!handler) handler = FindPointerHandler(g, kPointerDown);
    auto* sel = handler ? handler->GetComponent<Selectable>() : nullptr;
    if (sel && !sel->IsInteractable()) {
        Debug::Log(std::string("UI.") + what + ": '" + path + "' is not interactable");
        return nullptr;
    }
    // Returns the named object and not its handler, so that PressAt resolves the targets from the
    // same starting point as a real hit would.
    return g;
}

Vec2 CenterOf(GameObject* g) {
    auto* rt = g->GetComponent<RectTransform>();
    return rt ? rt->screenRect().center() : Vec2{};
}
}  // namespace

// The press stays held across frames until PointerUp is called with the same text. The path is the
// key as written, so "/Menu/Play" and "Menu/Play" count as two separate presses.
bool UI::PointerDown(const std::string& path) {
    PointerTable& t = Table();
    if (auto it = t.synthetic.find(path); it != t.synthetic.end() && t.pointers.count(it->second)) {
        Debug::Log("UI.PointerDown: '" + path + "' is already held");
        return false;
    }
    GameObject* g = PressableByPath(path, "PointerDown");
    if (!g) return false;
    PointerState p;
    p.id = t.nextSynthetic--;
    auto [ins, ok] = t.pointers.emplace(p.id, p);
    // Registered before PressAt runs the handlers, so a down handler that presses the same path
    // again is refused as already held.
    t.synthetic[path] = p.id;
    PressAt(ins->second, g, CenterOf(g));
    return true;
}

bool UI::PointerUp(const std::string& path) {
    PointerTable& t = Table();
    auto it = t.synthetic.find(path);
    if (it == t.synthetic.end() || !t.pointers.count(it->second)) {
        Debug::Log("UI.PointerUp: '" + path + "' is not held");
        if (it != t.synthetic.end()) t.synthetic.erase(it);
        return false;
    }
    // The state is copied and both entries are removed before any handler runs, so an up or click
    // handler can press the same path again at once.
    PointerState p = t.pointers[it->second];
    t.pointers.erase(it->second);
    t.synthetic.erase(it);
    Release(p, p.lastPos, nullptr, true, true);
    return true;
}

// Press and release happen within this call on a local state that never enters the table. True
// means the press was made, not that a click handler ran: the down handler may have hidden the
// object in between.
bool UI::Click(const std::string& path) {
    GameObject* g = PressableByPath(path, "Click");
    if (!g) return false;
    PointerTable& t = Table();
    PointerState p;
    p.id = t.nextSynthetic--;
    PressAt(p, g, CenterOf(g));
    Release(p, p.lastPos, nullptr, true, true);
    return true;
}

bool UI::TapAt(Vec2 screen) {
    GameObject* hit = Raycast(screen);
    if (!hit || !FindPointerHandler(hit, kPointerDown | kPointerClick)) return false;
    PointerTable& t = Table();
    PointerState p;
    p.id = t.nextSynthetic--;
    PressAt(p, hit, screen);
    // Hit-tests again because the down handler may have changed the screen. If something else now
    // covers the point, the object gets its up but no click, as with a finger.
    Release(p, screen, Raycast(screen), true, false);
    return true;
}

// ---- EventSystem -------------------------------------------------------------------------

namespace {
// Enabled event systems, the most recently enabled last. Refs: a system that
// dies with its engine without being disabled reads as empty.
std::vector<Ref<EventSystem>>& Systems() {
    static std::vector<Ref<EventSystem>> s;
    std::erase_if(s, [](const Ref<EventSystem>& r) { return !r.get(); });
    return s;
}
}  // namespace

// The most recently enabled system is in charge; when it is disabled or dies, the one enabled
// before it takes over again.
EventSystem* EventSystem::current() {
    auto& s = Systems();
    return s.empty() ? nullptr : s.back().get();
}

void EventSystem::OnEnable() {
    // Removing first keeps a single entry per system and moves one that is enabled again to the
    // end, where current() finds it.
    std::erase_if(Systems(), [this](const Ref<EventSystem>& r) { return r.get() == this; });
    Systems().push_back(this);
}

void EventSystem::OnDisable() {
    std::erase_if(Systems(), [this](const Ref<EventSystem>& r) { return r.get() == this; });
}

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
    PointerTable& t = Table();
    if (auto it = t.pointers.find(fingerId); it != t.pointers.end()) {
        // A pointer that holds a press or drag counts as over the UI even after it has slid off
        // the object, so game code does not take over a gesture in the middle.
        if (it->second.press.get() || it->second.drag.get()) return true;
        return UI::Raycast(it->second.lastPos) != nullptr;
    }
    // Covers a finger the table does not track, for example one whose touch has not been processed
    // yet this frame.
    for (const Touch& x : Input::touches())
        if (x.fingerId == fingerId) return UI::Raycast(x.position) != nullptr;
    return false;
}

void EventSystem::Update() {
    // With several systems enabled, only the current one reads the touches; otherwise each would
    // process the same frame again.
    if (current() != this) return;
    PointerTable& t = Table();
    // Must come before the touches: if a button was hidden and the finger lifts in the same frame,
    // the press is already cancelled when the end arrives, and no click follows.
    ReleaseVanishedTargets(t);
    ProcessTouches(t, Input::touches(), dragThreshold);
    if (sendNavigationEvents) {
        // Navigation reads the same arranged layout headless as in the window
        // (where drawing arranges it anyway).
        UI::UpdateLayout();
        KeepFocusReachable();
        Navigate();
    } else if (GameObject* s = selected_.get(); s && !s->activeInHierarchy()) {
        selected_.reset();
    }
}

KB_REFLECT(EventSystem) {
    t.field("firstSelected", &EventSystem::firstSelected)
        .field("dragThreshold", &EventSystem::dragThreshold)
        .field("sendNavigationEvents", &EventSystem::sendNavigationEvents)
        .field("repeatDelay", &EventSystem::repeatDelay)
        .field("repeatRate", &EventSystem::repeatRate)
        .field("upButton", &EventSystem::upButton)
        .field("downButton", &EventSystem::downButton)
        .field("leftButton", &EventSystem::leftButton)
        .field("rightButton", &EventSystem::rightButton)
        .field("submitButton", &EventSystem::submitButton)
        .op("SetSelectedGameObject", &EventSystem::SetSelectedGameObject);
}

}  // namespace kb
