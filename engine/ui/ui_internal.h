// Shared pieces of the UI module: the geometry of one element given its
// parent's, the walk over a canvas in draw order, and the event-handler lookup.
//
// What must stay true: every query (hit test, draw list, one element's screen
// rectangle) computes an element's frame the same way, from the root canvas
// down, so a rectangle that is drawn is the rectangle that is hit.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui.h"

namespace kb {

// An element's frame: its local frame -> screen pixels, and its rectangle in that frame.
struct UIFrame {
    Affine2 toScreen;
    UIRect rect;
    bool valid = false;
};

// The UI components of one object, found in one pass by comparing type tables
// (much cheaper than a dynamic_cast per component per question; hit-testing
// asks these of every element).
struct UIParts {
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    RectMask* mask = nullptr;
    bool raycastTarget = false;  // an enabled graphic that takes touches
};
UIParts ClassifyUI(const GameObject* obj);

// The first component whose registered type is exactly T (for UI types nobody
// derives from: RectTransform, Canvas, CanvasGroup, RectMask).
template <class T>
T* FindExact(const GameObject* obj) {
    const TypeInfo* want = &T::StaticType();
    for (auto& c : obj->components())
        if (c->typeInfo() == want) return static_cast<T*>(c.get());
    return nullptr;
}

struct UILayoutAccess {
    // The frame of `obj` given its parent's frame (a root canvas ignores the parent).
    static UIFrame ChildFrame(const UIFrame& parent, const GameObject* obj);
    static UIFrame ChildFrame(const UIFrame& parent, const GameObject* obj, const UIParts& parts);
    // The frame of any object, computed from its root canvas down; invalid when
    // the object lies on no canvas.
    static UIFrame FrameOf(const GameObject* obj);
    static UIFrame RootCanvasFrame(const Canvas& c);
};

// State carried down the tree while walking a canvas.
struct UIWalkState {
    UIFrame frame;
    bool raycastTarget = false;  // this object (not inherited)
    float alpha = 1;
    bool blocks = true;  // every group above blocks raycasts
    bool clipped = false;
    UIRect clip;
    int canvasOrder = 0;
};

// Visits every active object of every root canvas in draw order (back to front).
void WalkCanvases(const std::function<void(GameObject*, const UIWalkState&)>& visit);

// The nearest object from `from` up through its parents with an active,
// enabled component handling `kind`; null when none.
GameObject* FindPointerHandler(GameObject* from, unsigned kind);
// Sends one kind of event to every handler of that kind on `obj`. With
// `evenInactive`, also to disabled handlers (a release after the control was hidden).
void SendPointerEvent(GameObject* obj, unsigned kind, const PointerEventData& e,
                      bool evenInactive = false);

bool PointInFrame(const UIFrame& f, Vec2 screen);
// Screen -> the frame's local coordinates.
bool ScreenToFrame(const UIFrame& f, Vec2 screen, Vec2& local);

// Turns the selection on for the event system, if there is one.
void SelectFromPress(GameObject* hit);

}  // namespace kb
