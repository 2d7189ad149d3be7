// The user-interface toolkit: canvases scaled to the screen, rectangles with
// anchors, images, texts, group alpha, buttons and the other controls, and the
// event system that routes touches, drags and keyboard/gamepad navigation to
// them. Nothing here draws: a renderer reads the draw list (UI::CollectDrawList)
// or the components' state.
//
// Coordinates: screen positions are pixels with the origin at the bottom left
// (the same as touches). Canvas units are screen pixels divided by the root
// canvas's scale factor, so a layout made for the reference resolution keeps its
// proportions on any screen.
//
// What must stay true:
// - Hit-testing answers the topmost raycast target under the point: root
//   canvases by sortingOrder, then the object tree depth first (a later sibling
//   is above an earlier one, children above their parent). Inactive objects,
//   disabled graphics, groups that do not block raycasts and points clipped by
//   a RectMask never answer.
// - An event goes to the nearest object, from the hit object up through its
//   parents, with a component that handles that kind of event; a raycast target
//   without such a handler above it swallows the touch (a panel's background
//   blocks the buttons beneath it).
// - A control reacts only while it and every CanvasGroup above it (up to one
//   that ignores its parents) are interactable.
// - Everything runs on unscaled time: buttons, navigation and scrolling work at
//   time scale 0 (the pause panel).
// - Several fingers are tracked at once, each with its own pressed object.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/value.h"

namespace kb {

class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;
class Selectable;

// An axis-aligned rectangle: x, y is the bottom-left corner.
struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= xMax() && p.y <= yMax(); }
    friend bool operator==(const UIRect& a, const UIRect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

template <>
struct FieldCodec<UIRect> {
    static const char* Name() { return "Rect"; }
    static bool Read(UIRect& v, const json& j, RefContext*, std::string& e) {
        return detail::ReadFloats(j, &v.x, 4, e);
    }
    static json Write(const UIRect& v, RefContext*) {
        return {ShortestFloat(v.x), ShortestFloat(v.y), ShortestFloat(v.width),
                ShortestFloat(v.height)};
    }
};

// A float that always holds a value in 0..1 (fill amounts, group alpha). Out of
// range and non-finite values are clamped when written, by code or by a file.
class UnitFloat {
  public:
    UnitFloat(float v = 0) { *this = v; }
    UnitFloat& operator=(float v) {
        v_ = (v == v) ? Clamp01(v) : 0.f;
        return *this;
    }
    UnitFloat& operator+=(float d) { return *this = v_ + d; }
    UnitFloat& operator-=(float d) { return *this = v_ - d; }
    operator float() const { return v_; }
    float value() const { return v_; }

  private:
    float v_ = 0;
};

template <>
struct FieldCodec<UnitFloat> {
    static const char* Name() { return "float01"; }
    static bool Read(UnitFloat& v, const json& j, RefContext* c, std::string& e) {
        float f = 0;
        if (!FieldCodec<float>::Read(f, j, c, e)) return false;
        v = f;
        return true;
    }
    static json Write(const UnitFloat& v, RefContext*) { return ShortestFloat(v.value()); }
};

// A 2D affine map (x' = a x + c y + tx, y' = b x + d y + ty): an element's local
// frame to screen pixels.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    friend Affine2 operator*(const Affine2& m, const Affine2& n);  // m after n
    // False when the map is degenerate (an element scaled to zero).
    bool Inverse(Affine2& out) const;
};

// ---- bindings ----------------------------------------------------------------

// One stored binding of an event to a named operation on a target object,
// written in layout files. The target is a reference to an object of the same
// file or, when that is empty, an object found by path when the event fires.
// The operation is looked up on `component` (a type name) when given, otherwise
// on the first component of the target that has it. The argument is converted
// to the operation's parameter type ("3" -> 3, "0.5" -> 0.5, "true" -> true);
// with `objectArgument` set that object is passed; with `dynamic` set the
// event's own value (a toggle's state, a slider's value) is passed instead.
struct PersistentCall {
    KB_RECORD(PersistentCall)
    Ref<GameObject> target;
    std::string targetPath;
    std::string component;
    std::string operation;
    std::string argument;
    Ref<GameObject> objectArgument;
    bool dynamic = false;
};

// An event with stored bindings (reflected, copied with the object) and code
// listeners (not stored, not copied by Instantiate). Invoke runs the stored
// bindings in order, then the listeners in the order added. A binding whose
// target or operation cannot be found logs one line naming the source, the
// target and the operation, and the others still run.
class UIEvent {
    KB_RECORD(UIEvent)
  public:
    std::vector<PersistentCall> calls;

    int AddListener(std::function<void()> fn);
    int AddListener(std::function<void(const Value&)> fn);
    void RemoveListener(int id);
    void RemoveAllListeners();
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    // Adds a stored binding by code.
    void AddPersistent(GameObject* target, const std::string& operation,
                       const std::string& argument = "");
    // `source` names the control in log lines. Returns false when any stored
    // binding could not be called.
    bool Invoke(const Value& eventValue = {}, const GameObject* source = nullptr) const;

  private:
    struct Listener {
        int id;
        std::function<void(const Value&)> fn;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

// ---- pointer events ------------------------------------------------------------

enum PointerEventKind : unsigned {
    kPointerDown = 1u << 0,
    kPointerUp = 1u << 1,
    kPointerClick = 1u << 2,
    kBeginDrag = 1u << 3,
    kDrag = 1u << 4,
    kEndDrag = 1u << 5,
    kAllPointerEvents = 0x3f,
};

struct PointerEventData {
    int pointerId = 0;   // the finger id; synthetic presses (UI::PointerDown) use negative ids
    Vec2 position;       // pixels
    Vec2 delta;          // pixels moved since the previous event of this pointer
    Vec2 pressPosition;  // where the pointer went down
    bool dragging = false;
    GameObject* pressed = nullptr;  // the object that took the press
    GameObject* hit = nullptr;      // the raycast target under the pointer now
};

// Implemented by components that take pointer events (controls, drag areas, the
// game's own drag handlers). handledPointerEvents() says which kinds; the event
// system asks each kind of the nearest handler up from the hit object.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual unsigned handledPointerEvents() const = 0;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

// ---- layout ----------------------------------------------------------------------

// A root canvas fills the screen; its scale factor maps canvas units to pixels.
// With ScaleWithScreenSize the factor blends the width and height ratios to the
// reference resolution (in log space) by matchWidthOrHeight: 0 matches width,
// 1 height. A Canvas below another one is nested: it lays out like any element
// and draws in its root canvas's order.
class Canvas : public Component {
    KB_TYPE(Canvas, Component)
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1;  // used by ConstantPixelSize
    int sortingOrder = 0;

    Canvas();
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Pixels per canvas unit on the current screen.
    float scaleFactor() const;
    // The canvas's size in canvas units.
    Vec2 canvasSize() const;
    // Root canvases that are active and enabled, in draw order (lowest first).
    static std::vector<Canvas*> RootCanvases();

    void OnEnable() override;
    void OnDisable() override;

  private:
    uint64_t seq_ = 0;  // creation order, for canvases of equal sortingOrder
};

// The rectangle of a UI element relative to its parent's rectangle. The anchors
// are fractions of the parent's rectangle; the element's pivot sits at
// anchoredPosition from the anchor point, and its size is the anchors' span
// plus sizeDelta. The object's Transform keeps the element's position relative
// to the parent's pivot (its localPosition, kept in step each time the layout is
// read; moving the Transform moves the element), and its rotation and scale
// turn and scale the element about its pivot.
class RectTransform : public Component {
    KB_TYPE(RectTransform, Component)
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // The element's rectangle in its own frame (canvas units, origin at the pivot).
    UIRect rect() const;
    Vec2 size() const { return rect().size(); }
    // Local frame -> screen pixels.
    Affine2 localToScreen() const;
    // Corners in pixels: bottom-left, top-left, top-right, bottom-right.
    void GetScreenCorners(Vec2 out[4]) const;
    // Bounds of the corners in pixels.
    UIRect screenRect() const;
    bool ContainsScreenPoint(Vec2 screen) const;
    // Screen pixels -> the element's frame; false when the element is degenerate
    // or lies on no canvas.
    bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
    // The canvas the element is drawn on (nearest Canvas up the tree), or null.
    Canvas* canvas() const;
    void SetAnchorsStretch();  // fills the parent: anchors 0..1, sizeDelta 0
    void SetSizeWithCurrentAnchors(int axis, float size);  // axis 0 = x, 1 = y

  private:
    friend struct UILayoutAccess;
    // The Transform position last written from the layout, to tell a move by
    // game code (which shifts anchoredPosition) from the layout's own write.
    // Before the first layout the Transform is taken as in step (so a copy made
    // by Instantiate keeps its place).
    mutable Vec3 lastWritten_;
    mutable bool synced_ = false;
};

// Lays out its active children in a row (horizontal) or a column (vertical) or a
// grid, each keeping its own size; with fitContent the group's own size along
// the row grows to hold them (for the content of a scroll view).
class LayoutGroup : public Component {
    KB_TYPE(LayoutGroup, Component)
  public:
    enum class Kind { Horizontal, Vertical, Grid };
    Kind kind = Kind::Horizontal;
    float spacing = 0;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    Vec2 cellSize{100, 100};  // grid cells
    int constraintCount = 0;  // grid: columns (0: as many as fit)
    bool fitContent = false;
    // Positions the children now (the layout does it before every hit test and
    // draw list).
    void Arrange();
    void OnEnable() override;
    void OnDisable() override;
};

// Clips what is drawn below it, and touches, to its rectangle (a scroll view's
// viewport).
class RectMask : public Component {
    KB_TYPE(RectMask, Component)
};

// Alpha and input switches for a subtree. Nested groups multiply their alpha and
// AND their switches, up to a group with ignoreParentGroups.
class CanvasGroup : public Component {
    KB_TYPE(CanvasGroup, Component)
  public:
    UnitFloat alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// The product of the alpha of every group above `obj` (itself included).
float GroupAlpha(const GameObject* obj);
// False when a group above `obj` turns interaction off.
bool GroupsAllowInteraction(const GameObject* obj);
bool GroupsBlockRaycasts(const GameObject* obj);

// ---- graphics ------------------------------------------------------------------

class Graphic : public Component {
    KB_TYPE(Graphic, Component)
  public:
    Color color = Color::white();
    bool raycastTarget = true;
    RectTransform* rectTransform() const;
    // The colour with every group's alpha applied, as it is drawn.
    Color drawColor() const;
};

class Image : public Graphic {
    KB_TYPE(Image, Graphic)
  public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    std::string sprite;
    Type type = Type::Simple;  // "imageType" in layout files ("type" names the component)
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    UnitFloat fillAmount = 1.f;
    bool preserveAspect = false;
};

// Measures a text in pixels-per-canvas-unit-free units (canvas units) for a font
// size; the renderer installs one with its real font metrics. The default
// assumes glyphs 0.55 of the size wide and lines 1.2 of the size high.
using TextMeasurer = std::function<Vec2(const std::string& text, const std::string& font,
                                        int fontSize, float wrapWidth)>;

class Text : public Graphic {
    KB_TYPE(Text, Graphic)
  public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    std::string text;
    std::string font;
    int fontSize = 14;
    Alignment alignment = Alignment::UpperLeft;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1;
    bool wrap = true;
    // The size drawn: fontSize, or with bestFit the largest size in
    // minSize..maxSize at which the text fits its rectangle.
    int resolvedFontSize() const;
};

// ---- controls ------------------------------------------------------------------

// Base of the controls that can be selected and navigated to.
class Selectable : public Component, public PointerHandler {
    KB_TYPE(Selectable, Component)
  public:
    enum class Navigation { None, Horizontal, Vertical, Automatic, Explicit };
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;
    Navigation navigation = Navigation::Automatic;
    Ref<GameObject> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;  // Explicit
    Ref<Graphic> targetGraphic;  // tinted by the state's colour when drawn
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable itself, active, and allowed by every group above.
    bool IsInteractable() const;
    // True when something drawn above the control takes a touch at its centre
    // (a lock over a card, a pop-up's dimmer): a finger cannot reach it, so
    // neither can navigation nor submit. Clipping by the control's own scroll
    // view does not count (a card scrolled out of sight is still reachable).
    bool IsCovered() const;
    State state() const;
    Color stateColor() const;
    bool isPressed() const { return pressCount_ > 0; }
    // The selectable that navigation in `dir` (screen axes) leads to, or null.
    Selectable* FindSelectable(Vec2 dir) const;
    // Every active selectable, in creation order.
    static std::vector<Selectable*> AllActive();

    // Navigation and submit; return true when the control used the move itself
    // (a slider takes left and right).
    virtual bool OnMove(Vec2 dir);
    virtual void OnSubmit() {}

    unsigned handledPointerEvents() const override { return kPointerDown | kPointerUp; }
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnDisable() override;

  protected:
    int pressCount_ = 0;  // fingers holding this control
};

class Button : public Selectable {
    KB_TYPE(Button, Selectable)
  public:
    UIEvent onClick;
    // Clicks the button as a tap would (nothing when not interactable).
    void Press();
    unsigned handledPointerEvents() const override {
        return kPointerDown | kPointerUp | kPointerClick;
    }
    void OnPointerClick(const PointerEventData&) override { Press(); }
    void OnSubmit() override { Press(); }
};

class ToggleGroup;

// A switch. Changing isOn (by tap, submit, SetIsOn, or writing the field, which
// is noticed at the end of the frame) fires onValueChanged with the new state;
// the `graphic` (the check mark) is shown while on.
class Toggle : public Selectable {
    KB_TYPE(Toggle, Selectable)
  public:
    bool isOn = false;
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    UIEvent onValueChanged;

    void SetIsOn(bool on, bool notify = true);
    void SetIsOnWithoutNotify(bool on) { SetIsOn(on, false); }
    unsigned handledPointerEvents() const override {
        return kPointerDown | kPointerUp | kPointerClick;
    }
    void OnPointerClick(const PointerEventData&) override;
    void OnSubmit() override;
    void OnEnable() override;
    void LateUpdate() override;

  private:
    void ApplyGraphic();
    bool shown_ = false;  // the state last announced
};

// At most one toggle of the group is on; with allowSwitchOff, none may be.
class ToggleGroup : public Component {
    KB_TYPE(ToggleGroup, Component)
  public:
    bool allowSwitchOff = false;
    std::vector<Toggle*> toggles() const;  // active toggles pointing at this group
    Toggle* firstActiveToggle() const;
};

// A value in minValue..maxValue set by dragging along the control, by left/right
// (or up/down) navigation, or by code. Changing it fires onValueChanged with the
// new value; writing the field directly is noticed at the end of the frame. The
// fill and handle rectangles are moved to show the value.
class Slider : public Selectable {
    KB_TYPE(Slider, Selectable)
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent onValueChanged;

    void SetValue(float v, bool notify = true);
    void SetValueWithoutNotify(float v) { SetValue(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float t, bool notify = true);

    bool OnMove(Vec2 dir) override;
    unsigned handledPointerEvents() const override {
        return kPointerDown | kPointerUp | kBeginDrag | kDrag | kEndDrag;
    }
    void OnPointerDown(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData&) override {}
    void OnDrag(const PointerEventData& e) override;
    void OnEnable() override;
    void LateUpdate() override;

  private:
    float Constrain(float v) const;
    void SetFromPointer(Vec2 screen);
    void UpdateVisuals();
    float announced_ = 0;
    bool hasAnnounced_ = false;
};

// A view whose content is moved by drags (with inertia after the finger lifts,
// on unscaled time) or by setting normalizedPosition (0,0 = content's bottom-left
// at the viewport's bottom-left, 1,1 = top-right at top-right).
// Drags reach it through its children and through a raycast target on its own
// object (give the view an Image, possibly fully transparent).
class ScrollRect : public Component, public PointerHandler {
    KB_TYPE(ScrollRect, Component)
  public:
    enum class Movement { Unrestricted, Elastic, Clamped };
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this object's own rectangle
    bool horizontal = true;
    bool vertical = true;
    Movement movementType = Movement::Elastic;
    float elasticity = 0.1f;  // seconds to settle back inside
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of velocity kept per second
    Vec2 velocity;                    // canvas units per second
    UIEvent onValueChanged;

    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    void StopMovement() { velocity = {}; }
    // Moves the content at once, along the axes it scrolls, by the least that
    // brings `item` (a descendant of the content) inside the view with
    // `margin` canvas units to spare where it fits.
    void ScrollIntoView(const RectTransform* item, float margin = 20);
    bool dragging() const { return dragging_; }

    unsigned handledPointerEvents() const override {
        return kPointerDown | kBeginDrag | kDrag | kEndDrag;
    }
    void OnPointerDown(const PointerEventData&) override { StopMovement(); }
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    RectTransform* viewRect() const;
    // Content bounds and view bounds in the view's frame.
    bool Bounds(UIRect& view, UIRect& contentBounds) const;
    Vec2 OutOfBounds(Vec2 extraMove) const;  // how far the content must move back
    void MoveContent(Vec2 delta);
    bool dragging_ = false;
    Vec2 prevContentPos_;
    Vec2 lastPointerLocal_;
    Vec2 lastPosForVelocity_;
    int pointer_ = 0;
};

// A touch area that reports drags (the vehicle screen's camera, the steering
// wheel). Deltas are pixels.
class DragArea : public Component, public PointerHandler {
    KB_TYPE(DragArea, Component)
  public:
    UIEvent onBeginDrag;
    UIEvent onEndDrag;
    bool isDragging() const { return dragging_ > 0; }
    // The movement of this frame (summed over events of the frame).
    Vec2 frameDelta() const;
    Vec2 totalDelta() const { return total_; }  // since the drag began
    Vec2 position() const { return position_; }
    int AddDragListener(std::function<void(Vec2 delta)> fn);
    void RemoveDragListener(int id);

    unsigned handledPointerEvents() const override { return kBeginDrag | kDrag | kEndDrag; }
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnDisable() override;

  private:
    int dragging_ = 0;
    Vec2 frameDelta_, total_, position_;
    int frame_ = -1;
    std::vector<std::pair<int, std::function<void(Vec2)>>> listeners_;
    int nextId_ = 1;
};

// Pointer events bound like button clicks, one list per kind of event. Only the
// kinds that have an entry are taken: an EventTrigger with down and up entries
// still lets drags reach a scroll view above it.
// In layout files: 0 PointerDown, 1 PointerUp, 2 PointerClick, 3 BeginDrag, 4 Drag, 5 EndDrag.
enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

struct EventTriggerEntry {
    KB_RECORD(EventTriggerEntry)
    EventTriggerType eventID = EventTriggerType::PointerDown;
    UIEvent callback;
};

class EventTrigger : public Component, public PointerHandler {
    KB_TYPE(EventTrigger, Component)
  public:
    using EventType = EventTriggerType;
    using Entry = EventTriggerEntry;
    std::vector<EventTriggerEntry> triggers;

    // Adds a code listener to the entry of that kind (creating the entry).
    int AddListener(EventType type, std::function<void()> fn);
    bool isHeld() const { return held_ > 0; }

    unsigned handledPointerEvents() const override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnDisable() override { held_ = 0; }

  private:
    void Fire(EventType type, const Value& v = {});
    int held_ = 0;
};

// ---- the event system ------------------------------------------------------------

// Routes the touches of each frame (platform/input.h) and the navigation buttons
// to the UI, in its Update. One per scene; the last one enabled is current.
// A finger that goes down presses the handler under it; moving past
// dragThreshold pixels starts a drag (which takes the press away from a button
// that does not drag, so a scroll view's buttons do not fire when scrolled);
// lifting it releases the press and clicks when it lifts over the same control.
// A finger that vanishes from the touch list, a cancelled touch, and a pressed
// control that is hidden or destroyed release the press without a click.
class EventSystem : public Component {
    KB_TYPE(EventSystem, Component)
  public:
    Ref<GameObject> firstSelected;
    float dragThreshold = 10;  // pixels
    bool sendNavigationEvents = true;
    float repeatDelay = 0.5f;  // seconds a navigation button is held before it repeats
    float repeatRate = 10;     // moves per second while held
    // Named input buttons (platform/input.h) that navigate; kept apart from the
    // driving buttons so steering does not move the selection.
    std::string upButton = "UIUp", downButton = "UIDown", leftButton = "UILeft",
                rightButton = "UIRight", submitButton = "UISubmit";

    static EventSystem* current();
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* obj);
    // Moves the selection to `obj` (scrolled into view) and remembers the one
    // it had: when `obj` goes away (its pop-up closes) the selection goes back
    // there, if that control can be reached again.
    void TakeFocus(GameObject* obj);
    // A touch selected `obj` (or nothing): the focus mark hides until the next
    // navigation key, so a finger's last button does not stay outlined.
    void SelectFromPointer(GameObject* obj);
    // Whether the renderer outlines the selection: after navigation, not after a touch.
    bool focusVisible() const { return focusVisible_; }
    // True when the finger is down over (or pressing) a UI element.
    bool IsPointerOverGameObject(int fingerId) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Navigate();
    // Keeps the selection on a control a finger could reach: a covered one
    // gives way to the first reachable control, a vanished one to the last
    // control the focus was taken from.
    void KeepFocusReachable();
    void Select(GameObject* obj, bool scroll);
    Ref<GameObject> selected_;
    bool hadSelection_ = false;
    bool lostToCover_ = false;  // covered with nothing reachable to go to
    bool focusVisible_ = true;
    std::vector<Ref<GameObject>> returnTo_;  // most recent last
    Vec2 heldDir_;
    float heldFor_ = 0, repeatClock_ = 0;
};

// Selects the first shown of `targets` whenever this object is shown (a
// panel's main button, a pop-up's answer), so Enter alone presses it; the
// selection it took is given back when that control goes away again. A
// target that appears a little later (a button shown once data has loaded)
// is still taken, unless the player has picked a control of this panel.
class SelectOnShow : public Component {
    KB_TYPE(SelectOnShow, Component)
  public:
    std::vector<Ref<GameObject>> targets;
    void OnEnable() override;
    void OnDisable() override { waiting_ = false; }
    void LateUpdate() override;

  private:
    void TryTake(bool shownNow);
    bool waiting_ = false;
};

// Script and test helpers, and the renderer's view.
class UI {
  public:
    // The screen the canvases fit; the front end sets it when the window changes.
    static void SetScreenSize(int width, int height);
    static Vec2 screenSize();

    // Presses the active object at `path` ("Canvas/HUD/Pause", or a unique name)
    // as a tap would: pointer down, up and click on its handlers. False, with a
    // log line saying why, when the path is absent, the object inactive, not
    // interactable, or has nothing to press.
    static bool Click(const std::string& path);
    // Holds and releases like a finger (the HUD's hold-to-drive buttons). Up
    // after a down on the same path also clicks, as a finger would.
    static bool PointerDown(const std::string& path);
    static bool PointerUp(const std::string& path);
    // A tap at a screen point, through hit-testing. False when nothing took it.
    static bool TapAt(Vec2 screen);

    // The topmost raycast target at a point, or null; all of them, topmost first.
    static GameObject* Raycast(Vec2 screen);
    static std::vector<GameObject*> RaycastAll(Vec2 screen);

    // Lays out every canvas now (layout groups, slider visuals).
    static void UpdateLayout();

    struct DrawItem {
        const Graphic* graphic = nullptr;  // an Image or a Text
        Vec2 corners[4];                   // pixels: bottom-left, top-left, top-right, bottom-right
        Color color;                       // with group alpha and control tint
        bool clipped = false;              // when true, draw only inside `clip` (pixels)
        UIRect clip;
        int canvasOrder = 0;
    };
    // Every visible graphic in draw order (back to front).
    static void CollectDrawList(std::vector<DrawItem>& out);

    // Where the renderer outlines the selected control: its corners in pixels
    // (bottom-left, top-left, top-right, bottom-right) and the clip of its
    // scroll view. False when nothing is selected or the mark is hidden.
    struct FocusMark {
        Vec2 corners[4];
        bool clipped = false;
        UIRect clip;
    };
    static bool GetFocusMark(FocusMark& out);

    static void SetTextMeasurer(TextMeasurer m);
    static Vec2 MeasureText(const std::string& text, const std::string& font, int fontSize,
                            float wrapWidth);

    // Creates an active object with a RectTransform under `parent` (or at the root).
    static GameObject* CreateElement(const std::string& name, GameObject* parent = nullptr);
    // Forgets every pointer press (tests). A press whose object is destroyed by
    // a scene switch releases nothing and clicks nothing.
    static void ResetPointers();
};

}  // namespace kb
