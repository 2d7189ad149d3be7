// A guide line from a route object to the player's bus, planned by a
// navigation agent on the route object that never moves, and laid on the
// road like paint: a flat ribbon from the object along the agent's path,
// a point every `spacing` metres, each dropped onto the road beneath it and
// lifted by `raise` so it never sinks into the asphalt where the road rises
// or falls between two corners.
//
// What must stay true: a frame whose plan has fewer than two corners leaves
// the last line drawn as it was (the bus briefly off the mesh keeps its
// guide); otherwise the first point is over the object's own position, the
// last over the path's last corner (the bus), the ones between follow the
// path's segments in order, and every point lies `raise` above the solid
// static surface under it (above the path where there is none: bodies such
// as the bus or a car are never taken for the road).
#pragma once

#include <vector>

#include "platform/math.h"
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
    float raise = 0.08f;   // scene setting: metres above the road surface
    float spacing = 3.0f;  // scene setting: metres between the ribbon's points
    float width = 5.0f;    // scene setting: the ribbon's width
    // Scene setting: a ribbon shorter than this many metres is put away (its
    // points still laid): the bus has arrived, and a stub of paint under the
    // door while the people board only hides the kerb.
    float hideWithin = 15.0f;

    void Start() override;
    void Update() override;

    // The ribbon through `corners` (at least two), as Update lays it.
    std::vector<Vec3> Ribbon(const std::vector<Vec3>& corners);

  private:
    // A segment's points (its start included, its end not), kept while the
    // segment's ends stay where they were: only the segment at the bus is
    // laid again as the bus drives.
    struct Segment {
        Vec3 from, to;
        std::vector<Vec3> points;
    };
    std::vector<Segment> laid_;
};

// The height of the solid static surface under p (within `reach` above and
// below it); false when there is none. Triggers and bodies are passed over.
bool RoadHeightUnder(Vec3 p, float reach, float& height);

}  // namespace kb
