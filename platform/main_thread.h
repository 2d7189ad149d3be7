// A queue of work for the game thread, safe to post to from any thread. The
// engine drains it once per frame after LateUpdate; what is posted while it
// drains runs in the next frame. SDK callbacks that touch game state go here.
#pragma once

#include <functional>

namespace kb {

class MainThread {
  public:
    static void Post(std::function<void()> fn);
    // Runs what was queued before the call; returns how many ran.
    static int Drain();
    static int pending();
};

}  // namespace kb
