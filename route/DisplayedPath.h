// A guide line from a route object to the player's bus, planned by a
// navigation agent on the route object that never moves: from the object
// itself along the agent's path, raised above the road so it reads over
// kerbs and the bus's roof line.
//
// What must stay true: a frame whose plan has fewer than two corners leaves
// the last line drawn as it was (the bus briefly off the mesh keeps its
// guide); otherwise point 0 is the object's own position and point i the
// path's corner i raised by `raise`.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class LineRenderer;
class NavMeshAgent;

class DisplayedPath : public Component {
    KB_TYPE(DisplayedPath, kb::Component)
  public:
    Ref<LineRenderer> line;
    Ref<Transform> target;
    Ref<NavMeshAgent> agent;
    float raise = 1.5f;  // scene setting: metres above the path's corners

    void Start() override;
    void Update() override;
};

}  // namespace kb
