// Navigation: a walkable mesh built from a level's roads and pavements, path
// queries over it, and agents that plan and walk paths.
//
// What must stay true:
// - One mesh is active at a time (the level's); NavMesh's static queries and
//   every agent use it. Building never touches the active mesh until the new
//   one is complete, so a failed build leaves the old mesh in use.
// - A path query answers its corners in order, from the start (snapped onto
//   the mesh) to the end: PathComplete when it reaches the end point,
//   PathPartial (true, ending at the reachable point nearest the end) when the
//   end lies on a part of the mesh that cannot be reached with the given
//   areas, PathInvalid (false, no corners) when start or end is not on the
//   mesh (farther than the build's queryExtents) or no mesh is active.
// - The same mesh and the same queries give the same corners, bit for bit;
//   agents step on scaled time, so a paused game holds them.
// - Area types are numbers 0..15 (0 is plain walkable ground); an area mask
//   has bit i set for area i; NavMesh::AllAreas is every area.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

class NavMeshPath {
  public:
    std::vector<Vec3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

struct NavMeshHit {
    Vec3 position;
    float distance = 0;
    int mask = 0;  // area bit of the polygon found
    bool hit = false;
};

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;  // walkable area keeps this far from edges and obstacles
    float agentHeight = 2.0f;  // clearance needed under overhangs
    float agentClimb = 0.4f;   // step height (kerbs)
    float agentSlope = 45;     // steepest walkable slope, degrees
    float cellSize = 0;        // voxel size across; 0: agentRadius / 2
    float cellHeight = 0;      // voxel size up; 0: cellSize / 2
    int tileSize = 256;        // cells per tile side
    float minRegionArea = 4;   // square metres; smaller islands are dropped
    // How far from the mesh a query's start or end may lie (half sizes).
    Vec3 queryExtents{2, 4, 2};
    // Meshes of up to this many polygons answer queries over all areas from
    // route columns instead of a search: a few microseconds instead of tens
    // once the start polygon's columns exist. They are made on the first
    // query from that polygon (a fraction of a millisecond to about one on a
    // 2000-polygon city) and kept, up to 64 MB; a guide line queried every
    // frame from the same place pays once. 0: always search.
    int routeTableMaxPolygons = 8192;
};

// The geometry a mesh is built from: walkable triangles with an area each,
// solid surfaces (kObstacle triangles: walls, roofs) and solid boxes that fill
// their whole volume, cutting a hole into the ground they stand on.
struct NavMeshSources {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
    std::vector<int> areas;    // one per triangle: 0..15, or kObstacle
    static constexpr int kObstacle = -1;
    struct Box {
        Vec3 center;
        Vec3 size;
        float yaw = 0;
    };
    std::vector<Box> boxes;

    void AddTriangle(Vec3 a, Vec3 b, Vec3 c, int area = 0);
    // A flat walkable rectangle (a road, a pavement) of size.x across (local X)
    // by size.y along (local Z), turned by yawDegrees about the vertical.
    void AddRectangle(Vec3 center, Vec2 size, float yawDegrees = 0, int area = 0);
    // A solid box (a building, a barrier) standing on whatever is below it.
    void AddObstacle(Vec3 center, Vec3 size, float yawDegrees = 0);
    // Triangles of a mesh placed by `toWorld`.
    void AddMesh(const std::vector<Vec3>& verts, const std::vector<int>& tris, const Mat4& toWorld,
                 int area = 0);
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// One built mesh and its queries. Single-threaded, like the rest of the game.
class NavMeshData {
  public:
    NavMeshData();
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // False with `err` (and this mesh unchanged) on bad settings or when
    // nothing walkable remains.
    bool Build(const NavMeshSources& src, const NavMeshBuildSettings& settings, std::string& err);
    bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) const;
    // The nearest mesh point within maxDistance of `p`.
    bool SamplePosition(Vec3 p, NavMeshHit& hit, float maxDistance, int areaMask) const;

    bool empty() const;
    int polygonCount() const;
    int tileCount() const;
    bool hasRouteTable() const;
    // Bytes of route columns made so far; dropping them changes no answer.
    size_t routeTableBytes() const;
    void DropRouteColumns();
    const NavMeshBuildSettings& settings() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class NavMesh {
  public:
    static constexpr int AllAreas = -1;
    // Makes `data` the active mesh (null: none).
    static void SetActive(std::shared_ptr<NavMeshData> data);
    static NavMeshData* active();
    static void RemoveAllNavMeshData() { SetActive(nullptr); }
    // Builds and activates; on failure the active mesh stays as it was.
    static bool Build(const NavMeshSources& src, const NavMeshBuildSettings& settings,
                      std::string& err);

    static bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path);
    static bool SamplePosition(Vec3 p, NavMeshHit& hit, float maxDistance, int areaMask);
};

// Moves its object along paths of the active mesh.
//
// SetDestination plans at once from the object's position (so a stopped agent
// still answers a fresh path every frame); corners()[0] is always the agent's
// own position on the mesh. While not stopped the agent speeds up by
// `acceleration` to `speed`, brakes so as to halt `stoppingDistance` short of
// the end (along the path), turns towards its heading at `angularSpeed`, and
// writes its object's position (mesh point raised by baseOffset). Moving the
// object from outside puts the agent where the object now is.
class NavMeshAgent : public Component {
    KB_TYPE(NavMeshAgent, kb::Component)
  public:
    float speed = 3.5f;          // metres per second
    float angularSpeed = 120;    // degrees per second
    float acceleration = 8;      // metres per second squared; 0: full speed at once
    float stoppingDistance = 0;  // metres short of the end
    float baseOffset = 0;        // object height above the mesh
    bool autoBraking = true;
    bool updatePosition = true;
    bool updateRotation = true;
    int areaMask = NavMesh::AllAreas;
    bool isStopped = false;  // plans but does not move (and halts at once)

    // False (path and destination unchanged, one log line per failure run)
    // when the agent or the target is not on the active mesh.
    bool SetDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return false; }
    NavMeshPathStatus pathStatus() const { return path_.status; }
    const NavMeshPath& path() const { return path_; }
    // Path length still to go (0 without a path).
    float remainingDistance() const;
    Vec3 velocity() const { return velocity_; }
    Vec3 steeringTarget() const;
    Vec3 nextPosition() const { return position_; }
    bool isOnNavMesh() const;
    // Puts the agent at the mesh point nearest `p` and drops its path.
    bool Warp(Vec3 p);
    void ResetPath();

    void OnEnable() override;
    void Update() override;

  private:
    bool Place(Vec3 world);
    NavMeshPath path_;
    Vec3 destination_;
    Vec3 position_;
    Vec3 velocity_;
    Vec3 written_;                           // object position last written by the agent
    const NavMeshData* placedOn_ = nullptr;  // the mesh position_ lies on
    bool placed_ = false;
    bool hasPath_ = false;
    bool failing_ = false;  // a failure has been logged since the last success
};

// Scene description of walkable ground, in the owning object's local space.
struct NavMeshRect {
    KB_RECORD(NavMeshRect)
  public:
    Vec3 center;
    Vec2 size{10, 10};
    float yaw = 0;
    int area = 0;
};

struct NavMeshBox {
    KB_RECORD(NavMeshBox)
  public:
    Vec3 center;
    Vec3 size{1, 1, 1};
    float yaw = 0;
};

// Builds the active mesh from its rectangles and obstacles when it awakes (a
// level's roads and pavements), and removes it again when destroyed. The
// shapes follow the object's position, yaw and scale (a level lies flat, so
// pitch and roll are not applied).
class NavMeshSurface : public Component {
    KB_TYPE(NavMeshSurface, kb::Component)
  public:
    std::vector<NavMeshRect> rectangles;
    std::vector<NavMeshBox> obstacles;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float cellSize = 0;
    bool buildOnAwake = true;

    // Builds and activates; false (with one log line) when the build fails.
    bool BuildNavMesh();
    NavMeshSources Sources() const;
    void Awake() override;
    void OnDestroy() override;

  private:
    std::shared_ptr<NavMeshData> built_;
};

}  // namespace kb
