// The bus's passenger gadgets: its door (and any further doors, which open
// and close with it) and the walking paths passengers take on and off.
//
// The level adds it to the bus it places; what the scene leaves empty is found
// on the bus's parts by name: "Door" (and "Door2", "Door3", ...), the paths
// under "BoardingPaths" and "AlightingPaths", in child order.
//
// What must stay true: `Pickpath` and `Droppath` are in seat order; a stop or
// stand uses at most as many passengers as there are paths.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Animator;
class SplinePath;

class BusGadgets : public Component {
    KB_TYPE(BusGadgets, kb::Component)
  public:
    Ref<GameObject> Door;
    std::vector<Ref<SplinePath>> Pickpath;
    std::vector<Ref<SplinePath>> Droppath;
    Ref<Animator> anim;
    // Ours: the bus's other doors, opened and closed with `Door`.
    std::vector<Ref<GameObject>> OtherDoors;
    // Ours: whether the doors stand open (for the inspector and tests).
    bool doorOpen = false;

    void Awake() override;
    void Start() override;
    void DoorOpen();
    void DoorClose();

  private:
    void Trigger(const char* name);
};

}  // namespace kb
