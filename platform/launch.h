// What the command line asked the game to do at start, beyond the menus: a
// level to start at once (as if it had been chosen in the menus), and which
// bus to drive there. Set by the executable before the first scene loads, read
// once by the game flow; nothing here is stored.
#pragma once

namespace kb {

struct DirectPlay {
    int mode = -1;  // 0-based; below 0: no direct start
    int level = -1;
    int vehicle = -1;  // below 0: the saved choice
    bool requested() const { return mode >= 0 && level >= 0; }
};

class Launch {
  public:
    static inline DirectPlay play;
    // A quality level the command line fixed (0..2); below 0: the device
    // check chooses.
    static inline int quality = -1;
};

}  // namespace kb
