// Who holds the bus: one owner for the body's drag, its kinematic switch and
// whether the driving controls and the pause button are shown.
//
// Stops, stands, fuel stations, the pause panel, a switched-off engine and the
// end of a level each want the bus held for a while and let it go later. When
// each of them wrote the drag or the controls directly, the first to let go
// released a bus another still held (the pause panel's resume showed the
// controls during a stop). Here each holder names its reason; the effect is the
// strongest of the reasons held, and releasing one reason never undoes another.
//
// What must stay true:
// - With no reason held the drag is `freeDrag`, the body is not kinematic, and
//   controls and pause button are shown.
// - Drag is the largest drag any held reason asks for (a reason that asks for
//   none leaves it alone); kinematic and hiding are held while any reason asks.
// - Holding the same reason again replaces its effect; releasing a reason that
//   is not held does nothing.
#pragma once

#include <map>
#include <string>

namespace kb {

struct HoldEffect {
    float drag = -1;  // below 0: leaves the drag alone
    bool kinematic = false;
    bool hideControls = false;
    bool hidePause = false;
};

class VehicleHold {
  public:
    static constexpr float freeDrag = 0.01f;

    void Hold(const std::string& reason, HoldEffect effect);
    void Release(const std::string& reason);
    void ReleaseAll();
    bool Holds(const std::string& reason) const;
    bool empty() const { return reasons_.empty(); }

    float drag() const;
    bool kinematic() const;
    bool controlsHidden() const;
    bool pauseHidden() const;
    // The held reasons, in name order, for logs and the inspector.
    std::string Describe() const;

  private:
    std::map<std::string, HoldEffect> reasons_;
};

}  // namespace kb
