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

struct UILayoutAccess {
    // The frame of `obj` given its parent's frame (a root canvas ignores the parent).
    static UIFrame ChildFrame(const UIFrame& parent, const GameObject* obj);
    // The frame of any object, computed from its root canvas down; invalid when
    // the object lies on no canvas.
    static UIFrame FrameOf(const GameObject* obj);
    static UIFrame RootCanvasFrame(const Canvas& c);
};

// State carried down the tree while walking a canvas.
struct UIWalkState {
    UIFrame frame;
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
