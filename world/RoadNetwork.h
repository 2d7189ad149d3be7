// The road network of a world: named junctions, straight roads between them,
// and routes through it as the centre line of the lane a bus drives in.
//
// A route is a list of junction ids, each consecutive pair joined by a road.
// Traffic keeps to the right: the lane centre lies a quarter of the road's
// width right of the road's centre line, and the kerb a further quarter out.
// Corners are rounded: the road's centre line turns on an arc of the route's
// corner radius (less where the roads are short), and the lane follows it at
// its offset, so a right turn is tighter than a left one.
//
// What must stay true:
// - A network that Build accepted has unique junction ids, roads whose ends
//   exist and differ, at most one road between two junctions, widths in
//   1..40 m and finite positions; a refused network leaves this one as it was.
// - A route that MakeRoute accepted has at least two junctions, joins each
//   consecutive pair by a road, never turns back on itself (more than 150
//   degrees) and has no turn so tight that the inner lane would fold; a
//   refused route leaves the output path as it was and says which element of
//   the list is wrong ("route[3]: ...").
// - A LanePath's distances start at 0 and never decrease; every query clamps
//   its distance to 0..length(), so it always answers a point on the path.
// - Headings are degrees of yaw about +Y, 0 along +Z and 90 along +X, the
//   rotation Quat::Euler(0, heading, 0) gives a body driving along the path.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/reflect.h"

namespace kb {

struct RoadJunction {
    KB_RECORD(RoadJunction)
  public:
    std::string id;
    Vec3 position;
};

struct RoadLink {
    KB_RECORD(RoadLink)
  public:
    std::string from;
    std::string to;
    float width = 10;                 // kerb to kerb, metres; one lane each way
    std::string surface = "asphalt";  // "asphalt", "dirt" or "bridge": the look
};

// Where a body on the path is and which way it faces.
struct LanePose {
    Vec3 position;
    float heading = 0;  // degrees, see above
    Vec3 forward{0, 0, 1};
    Vec3 right{1, 0, 0};
};

// A lane's centre line: points in order with the heading at each and the
// distance from the lane centre to the kerb on its right.
class LanePath {
  public:
    LanePath() = default;
    // Distances are worked out from the points; the three lists must be as
    // long as each other (shorter ones are padded with their last value).
    LanePath(std::vector<Vec3> points, std::vector<float> headings, std::vector<float> kerbOffsets);

    bool empty() const { return points_.size() < 2; }
    float length() const { return distances_.empty() ? 0.f : distances_.back(); }
    const std::vector<Vec3>& points() const { return points_; }
    const std::vector<float>& headings() const { return headings_; }
    const std::vector<float>& distances() const { return distances_; }
    const std::vector<float>& kerbOffsets() const { return kerbOffsets_; }

    LanePose At(float d) const;
    Vec3 PointAt(float d) const { return At(d).position; }
    float HeadingAt(float d) const { return At(d).heading; }
    // The road's right-hand edge at d, `beyond` metres further out (a stop's
    // shelter stands on the pavement beyond the kerb).
    Vec3 KerbPointAt(float d, float beyond = 0) const;
    // Distance along the path of the path point nearest `p` (ignoring height);
    // `lateral`, when given, gets the signed sideways offset (right positive).
    float Nearest(Vec3 p, float* lateral = nullptr) const;

  private:
    size_t SegmentAt(float d) const;
    std::vector<Vec3> points_;
    std::vector<float> headings_;
    std::vector<float> kerbOffsets_;
    std::vector<float> distances_;
};

class RoadNetwork {
  public:
    // Replaces the network; false with `err` naming the element when invalid.
    bool Build(const std::vector<RoadJunction>& junctions, const std::vector<RoadLink>& roads,
               std::string& err);

    const RoadJunction* FindJunction(const std::string& id) const;
    // The road joining a and b (either way round), or null.
    const RoadLink* RoadBetween(const std::string& a, const std::string& b) const;
    const std::vector<RoadJunction>& junctions() const { return junctions_; }
    const std::vector<RoadLink>& roads() const { return roads_; }
    // Roads meeting at a junction.
    std::vector<const RoadLink*> RoadsAt(const std::string& id) const;

    // The right-hand lane through the junctions in order; false with `err`
    // ("route[2]: no road from 'A1' to 'C4'") and `out` unchanged when refused.
    bool MakeRoute(const std::vector<std::string>& route, LanePath& out, std::string& err,
                   float cornerRadius = 12.5f) const;

    static float LaneOffset(const RoadLink& r) { return r.width * 0.25f; }

  private:
    std::vector<RoadJunction> junctions_;
    std::vector<RoadLink> roads_;
    std::map<std::string, size_t> index_;  // junction id -> position in junctions_
    std::map<std::pair<std::string, std::string>, size_t> links_;  // ordered pair -> road
};

// Yaw in degrees of a horizontal direction (0 along +Z, 90 along +X).
float HeadingOf(Vec3 direction);
// The horizontal unit vectors of a heading.
Vec3 ForwardOf(float heading);
Vec3 RightOf(float heading);

}  // namespace kb
