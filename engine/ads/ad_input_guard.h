// Keeps the player's input away from the game while a full-screen ad that
// holds the game is on screen, as a phone does: the game sees no button, no
// axis, no touch and a device lying flat; only the card's close button (a tap
// on it, or the submit button that presses it) does anything.
//
// What must stay true:
// - The game sees every button it held go up on the card's first frame, so
//   nothing behind stays held (a pedal, the back key) while the ad is up.
// - A button pressed while the card was up, and a finger down at any moment
//   it was up, stay with the card until released: the game never sees their
//   release, nor the held key after the card has gone, so the key that closed
//   an ad (or an Escape pressed on it) does not act on the screen behind.
// - A button held from before the card and never let go is pressed again for
//   the game when the card goes (a pedal held through an ad drives on).
// - The filter is a function of the frames' input and of whether the card is
//   up, nothing else: a replay of the same input filters the same way.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "platform/input.h"

namespace kb {

class AdInputGuard {
  public:
    // The buttons that press the card's close button.
    static bool IsCloseButton(const std::string& name);

    // The input the game is to see this frame, from what the devices, the
    // script and the autopilot set (`real`). `cardUp`: a full-screen ad that
    // holds the game is on screen; `overClose`: a screen point lies on its
    // close button. `closePressed` is set when the card's close was pressed.
    InputState Filter(const InputState& real, bool cardUp,
                      const std::function<bool(Vec2)>& overClose, bool& closePressed);

    // Whether anything is held back from the game (the card is up, or a
    // button or finger from its time is still down).
    bool holding() const {
        return wasUp_ || !swallowed_.empty() || !resume_.empty() || !swallowedFingers_.empty();
    }

  private:
    InputState WhileUp(const InputState& real, const std::function<bool(Vec2)>& overClose,
                       bool& closePressed);
    InputState AfterCard(const InputState& real);

    std::set<std::string> seenHeld_;   // what the game saw held on the last frame
    std::set<std::string> swallowed_;  // pressed while the card was up, not released since
    std::set<std::string> resume_;     // held from before the card, not released since
    std::set<int> swallowedFingers_;   // fingers down while the card was up
    std::set<int> closeFingers_;       // fingers that went down on the close button
    bool wasUp_ = false;
};

}  // namespace kb
