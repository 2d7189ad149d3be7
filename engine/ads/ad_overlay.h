// What the simulated network has on screen, drawn over the game as interface
// elements of a canvas of its own: visible banners at their anchors as
// labelled test ads, and the full-screen ad as a card with its countdown and a
// close button above a dimmer that takes every touch (and, by covering them,
// navigation and submit) from the game behind.
//
// What must stay true:
// - The overlay lives on an object that survives scene changes, so an ad up
//   during a switch stays up; it only mirrors the network's state, read once
//   a frame, and changes nothing in it except through the close button.
// - Its canvas is drawn above every canvas of the game.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Engine;
class Text;

class AdOverlay : public Component {
    KB_TYPE(AdOverlay, kb::Component)
  public:
    static constexpr int kSortingOrder = 30000;

    // Creates the overlay object (once, surviving scene changes) at the end of
    // the next frame and keeps one alive; returns the hook id.
    static int Install(Engine& engine);

    void LateUpdate() override;
    // The close button of the full-screen card.
    void OnPress_Close();
    // Whether a screen point (pixels, origin bottom-left) lies on the close
    // button of the card on show; false with no card up.
    static bool CloseButtonAt(Vec2 screen);

  private:
    void Build();
    GameObject* MakeBanner(int index);

    Ref<GameObject> card_, closeButton_;
    Ref<Text> title_, kind_, countdown_;
    std::vector<Ref<GameObject>> banners_;
    bool built_ = false;
};

}  // namespace kb
