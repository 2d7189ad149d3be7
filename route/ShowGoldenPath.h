// A guide line from a route object (a stop, a stand, a station, the finish)
// to the player's bus: the shortest way over the navigation mesh, worked out
// every frame and drawn as a line strip through its corners.
//
// What must stay true: the line holds exactly the corners of this frame's
// path (none when no path is found); the far end is the bus held by the
// level controller unless a target is given.
#pragma once

#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class LineRenderer;

class ShowGoldenPath : public Component {
    KB_TYPE(ShowGoldenPath, kb::Component)
  public:
    Ref<Transform> target;
    NavMeshPath path;
    Ref<LineRenderer> line;

    void Start() override;
    void Update() override;
};

// The player's bus as the level controller holds it, or null.
Transform* PlayerVehicleTransform();

}  // namespace kb
