// Paths of waypoints and the follower that walks an object along one.
//
// A SplinePath is an object whose children, in order, are the waypoints (their
// position and rotation), or that lists its waypoints itself (local to the path
// object). The curve through them is the polyline or a Catmull-Rom spline that
// passes through every waypoint.
//
// A SplineFollower moves its own object along its current path at `speed`
// (world units per second of scaled game time). Switching it on starts from
// the first waypoint; giving it another path while it is on starts that path
// from the beginning. When it reaches the end it stands exactly on the last
// waypoint and raises its arrival once: C++ listeners first, then the named
// operation `arriveOperation` on `arriveTarget` (its own object when empty),
// which is how a scene binds, say, a passenger's "sitstate" to the end of its
// walk. It then stays where it is until switched on again or given a new path.
//
// What must stay true: arrival is raised once per walk, after the final pose is
// set; a follower without a path, or with an empty one, does nothing; a path
// whose object is destroyed mid-walk stops the walk without an arrival.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

struct PathWaypoint {
    KB_RECORD(PathWaypoint)
    Vec3 position;
    Quat rotation;
};

class SplinePath : public Component {
    KB_TYPE(SplinePath, kb::Component)
  public:
    enum class Interpolation { Linear, CatmullRom };
    // true: the children are the waypoints; false: `waypoints` (local to this object).
    bool useChildren = true;
    std::vector<PathWaypoint> waypoints;
    Interpolation interpolation = Interpolation::Linear;

    int waypointCount() const;
    // World pose of waypoint i (an identity pose when i is out of range).
    PathWaypoint GetWaypoint(int i) const;
    // Length of the curve in world units.
    float length() const;
    // World position and direction of travel at `distance` along the curve
    // (clamped to 0..length).
    void Evaluate(float distance, Vec3& position, Vec3& tangent) const;

    // The curve in this object's local space, sampled; rebuilt when the
    // waypoints change.
    struct Samples {
        std::vector<Vec3> points;           // local positions
        std::vector<float> cumulative;      // local arc length at each point
        std::vector<int> segment;           // waypoint segment of each point
        std::vector<float> segmentT;        // 0..1 within that segment
        std::vector<Vec3> sourcePositions;  // what the samples were built from
    };
    const Samples& samples() const;

  private:
    std::vector<PathWaypoint> LocalWaypoints() const;
    mutable Samples samples_;
    mutable int builtInterpolation_ = -1;
};

class SplineFollower : public Component {
    KB_TYPE(SplineFollower, kb::Component)
  public:
    // PathDirection: faces the direction of travel. Waypoints: turns from one
    // waypoint's rotation to the next. None: the rotation is left alone.
    enum class Orientation { None, PathDirection, Waypoints };
    Ref<SplinePath> path;
    float speed = 1.5f;
    Orientation orientation = Orientation::PathDirection;
    Ref<GameObject> arriveTarget;  // empty: this object
    std::string arriveOperation;   // empty: no operation is called

    // Gives the follower a path; while on, it starts walking it from the start.
    void SetPath(SplinePath* p);
    // Starts the current path again from its first waypoint.
    void Restart();
    float distance() const { return distance_; }
    // 0 at the start, 1 at the end.
    float progress() const;
    bool arrived() const { return arrived_; }
    bool walking() const { return walking_; }
    int AddArriveListener(std::function<void(SplineFollower&)> fn);
    void RemoveArriveListener(int id);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void PlaceAt(float d);
    void Arrive();
    Ref<SplinePath> walkingPath_;
    float distance_ = 0;
    bool arrived_ = false;
    bool walking_ = false;
    int nextListener_ = 1;
    std::vector<std::pair<int, std::function<void(SplineFollower&)>>> listeners_;
};

template <>
struct FieldCodec<SplinePath::Interpolation> {
    static const char* Name() { return "Interpolation"; }
    static bool Read(SplinePath::Interpolation& v, const json& j, RefContext*, std::string& err);
    static json Write(SplinePath::Interpolation v, RefContext*);
};
template <>
struct FieldCodec<SplineFollower::Orientation> {
    static const char* Name() { return "Orientation"; }
    static bool Read(SplineFollower::Orientation& v, const json& j, RefContext*, std::string& err);
    static json Write(SplineFollower::Orientation v, RefContext*);
};

}  // namespace kb
