// Agents that plan on the active mesh and walk their paths, and the surface
// component that builds a level's mesh from its scene description.
#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(NavMeshAgent) {
    t.field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("autoBraking", &NavMeshAgent::autoBraking)
        .field("updatePosition", &NavMeshAgent::updatePosition)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("areaMask", &NavMeshAgent::areaMask)
        .field("isStopped", &NavMeshAgent::isStopped)
        .op("ResetPath", &NavMeshAgent::ResetPath);
}

KB_REFLECT(NavMeshRect) {
    t.field("center", &NavMeshRect::center)
        .field("size", &NavMeshRect::size)
        .field("yaw", &NavMeshRect::yaw)
        .field("area", &NavMeshRect::area);
}

KB_REFLECT(NavMeshBox) {
    t.field("center", &NavMeshBox::center)
        .field("size", &NavMeshBox::size)
        .field("yaw", &NavMeshBox::yaw);
}

KB_REFLECT(NavMeshSurface) {
    t.field("rectangles", &NavMeshSurface::rectangles)
        .field("obstacles", &NavMeshSurface::obstacles)
        .field("agentRadius", &NavMeshSurface::agentRadius)
        .field("agentHeight", &NavMeshSurface::agentHeight)
        .field("agentClimb", &NavMeshSurface::agentClimb)
        .field("cellSize", &NavMeshSurface::cellSize)
        .field("buildOnAwake", &NavMeshSurface::buildOnAwake)
        .op("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
}

// ---- the agent -------------------------------------------------------------------

namespace {
const char* Where(const Component* c) {
    return c->gameObject() ? c->gameObject()->name().c_str() : "?";
}
}  // namespace

// Finds the mesh point under an object position and makes it the agent's own. The object rides
// baseOffset above the mesh, so that is taken off before the lookup. On failure placed_ is cleared
// but position_ keeps its old value.
bool NavMeshAgent::Place(Vec3 world) {
    NavMeshData* mesh = NavMesh::active();
    if (!mesh) return placed_ = false;
    NavMeshHit hit;
    Vec3 probe = world - Vec3{0, baseOffset, 0};
    // The largest query extent serves as the search radius, so a mesh point farther away than that
    // does not count as under the agent.
    Vec3 ext = mesh->settings().queryExtents;
    if (!mesh->SamplePosition(probe, hit, std::max({ext.x, ext.y, ext.z}), areaMask))
        return placed_ = false;
    position_ = hit.position;
    placedOn_ = mesh;
    placed_ = true;
    return true;
}

// Remembering which mesh the agent was placed on makes this false as soon as another mesh becomes
// active, which sends Update and SetDestination back to Place.
bool NavMeshAgent::isOnNavMesh() const {
    return placed_ && NavMesh::active() != nullptr && NavMesh::active() == placedOn_;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    // The object may have been moved since the agent last wrote it.
    if (transform() && (!isOnNavMesh() || !(transform()->position() == written_)) &&
        Place(transform()->position()))
        written_ = transform()->position();
    // Planned into a temporary, so a failed request leaves the current path and destination as
    // they were.
    NavMeshPath fresh;
    bool ok = isOnNavMesh() && NavMesh::CalculatePath(position_, target, areaMask, fresh);
    if (!ok) {
        // Logged once per run of failures; a caller that retries every frame would otherwise flood
        // the log. The next success arms it again.
        if (!failing_)
            Debug::Log(std::string("NavMeshAgent '") + Where(this) +
                       "': no path (agent or destination is not on the navigation mesh)");
        failing_ = true;
        return false;
    }
    failing_ = false;
    path_ = std::move(fresh);
    // The first corner is kept equal to the agent's position from here on. remainingDistance,
    // steeringTarget and the walk in Update all count on it.
    path_.corners.front() = position_;
    // The end of the path, not the requested target: for a partial path this is the nearest point
    // that could be reached, and it is what Update plans to again after a move.
    destination_ = path_.corners.back();
    hasPath_ = true;
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath_) return 0;
    float d = 0;
    for (size_t i = 1; i < path_.corners.size(); ++i)
        d += Distance(path_.corners[i - 1], path_.corners[i]);
    return d;
}

// Corner 1 is the next one to reach, since corner 0 is the agent itself; when only that is left,
// the agent is at the end.
Vec3 NavMeshAgent::steeringTarget() const {
    if (!hasPath_ || path_.corners.empty()) return position_;
    return path_.corners.size() > 1 ? path_.corners[1] : path_.corners[0];
}

// Here p is a point on the ground, while Place expects an object position, so the offset is added
// to cancel the one Place takes off. With baseOffset 1 and p at height 3, the mesh is searched
// around height 3 and the object ends up 1 above the point found.
bool NavMeshAgent::Warp(Vec3 p) {
    if (!Place(p + Vec3{0, baseOffset, 0})) return false;
    // Only after the new place is found: a failed warp keeps the path.
    ResetPath();
    if (transform()) {
        written_ = position_ + Vec3{0, baseOffset, 0};
        transform()->setPosition(written_);
    }
    return true;
}

void NavMeshAgent::ResetPath() {
    path_.ClearCorners();
    hasPath_ = false;
    velocity_ = Vec3{};
}

void NavMeshAgent::OnEnable() {
    // Recording the position as our own keeps the first Update from taking it for an outside move.
    if (transform() && Place(transform()->position())) written_ = transform()->position();
}

void NavMeshAgent::Update() {
    if (!transform()) return;
    // A new mesh (a level loaded) or an outside move: find the agent's place again.
    if (!isOnNavMesh() || !(transform()->position() == written_)) {
        // Off the mesh the path is kept, and the lookup is tried again each frame until it
        // succeeds.
        if (!Place(transform()->position())) {
            velocity_ = Vec3{};
            return;
        }
        written_ = transform()->position();
        // The old corners start from the former place, so the way to the same destination is
        // planned again.
        if (hasPath_) SetDestination(destination_);
    }
    // Stopping keeps the path, so clearing isStopped walks on along it, building up speed from
    // zero.
    if (!hasPath_ || isStopped) {
        velocity_ = Vec3{};
        return;
    }
    const float dt = Time::deltaTime();
    // Nothing moves on a paused frame, and the velocity computed below would divide by zero.
    if (!(dt > 0)) return;

    const float remaining = remainingDistance();
    const float stopAt = std::max(stoppingDistance, 0.f);
    float v = velocity_.length();
    // Arrived, or close enough to stand. The path itself stays until ResetPath or a new
    // destination.
    if (remaining <= stopAt + 1e-4f) {
        velocity_ = Vec3{};
        return;
    }
    // Speed up towards `speed`; with auto-braking, never faster than what
    // still allows halting at the stopping point.
    float want = std::max(speed, 0.f);
    const float acc = std::max(acceleration, 0.f);
    // From v * v = 2 * a * s, the highest speed that can still be braked away in the distance
    // left: with acceleration 8 and 1 metre to go that is 4 metres per second.
    if (autoBraking && acc > 0) want = std::min(want, std::sqrt(2 * acc * (remaining - stopAt)));
    // Moves by at most acc * dt a frame and stops exactly at `want`, from either side. From 1 with
    // acceleration 8 and a frame of 0.02 the speed becomes 1.16.
    v = v < want ? std::min(want, v + acc * dt) : std::max(want, v - acc * dt);
    if (acc == 0 && v == 0) v = want;  // no acceleration given: move at speed at once
    // Capped so that a long frame cannot carry the agent past its stopping point.
    float step = std::min(v * dt, remaining - stopAt);

    Vec3 start = position_;
    Vec3 heading;
    // One step may pass several corners. With a step of 1 and legs of 0.4 and 2, the first corner
    // is reached and removed, and the other 0.6 is walked along the second leg.
    while (step > 0 && path_.corners.size() > 1) {
        Vec3 seg = path_.corners[1] - position_;
        float len = seg.length();
        // A leg of zero length has no direction; the heading of the leg before it stands.
        if (len > 0) heading = seg / len;
        if (len <= step) {
            position_ = path_.corners[1];
            path_.corners.erase(path_.corners.begin() + 1);
            step -= len;
        } else {
            position_ += seg * (step / len);
            step = 0;
        }
    }
    path_.corners.front() = position_;
    velocity_ = (position_ - start) / dt;

    if (updateRotation && heading.sqrLength() > 0) {
        // Only the horizontal part counts, so the agent stays upright on slopes and does not turn
        // on a purely vertical leg.
        Vec3 flat{heading.x, 0, heading.z};
        if (flat.sqrLength() > 1e-8f) {
            Quat want = Quat::LookRotation(flat.normalized());
            transform()->setRotation(
                RotateTowards(transform()->rotation(), want, std::max(angularSpeed, 0.f) * dt));
        }
    }
    // With updatePosition off, position_ still advances while the transform and written_ both stay
    // put, so the next frame does not read it as an outside move.
    if (updatePosition) {
        written_ = position_ + Vec3{0, baseOffset, 0};
        transform()->setPosition(written_);
    }
}

// ---- the surface ---------------------------------------------------------------------

NavMeshSources NavMeshSurface::Sources() const {
    // Turns the surface's rectangles and boxes into world space. Only the transform's yaw is added
    // to theirs: a tilted surface moves their centres, but the shapes themselves stay level.
    NavMeshSources src;
    const Transform* t = transform();
    float yaw = t ? t->eulerAngles().y : 0;
    auto world = [&](Vec3 p) { return t ? t->TransformPoint(p) : p; };
    Vec3 scale = t ? t->lossyScale() : Vec3::one();
    // A rectangle's size.y is its depth along z, hence the z scale.
    for (const NavMeshRect& r : rectangles)
        src.AddRectangle(world(r.center), {r.size.x * scale.x, r.size.y * scale.z}, r.yaw + yaw,
                         r.area);
    for (const NavMeshBox& b : obstacles)
        src.AddObstacle(world(b.center), Scale(b.size, scale), b.yaw + yaw);
    return src;
}

// Builds into a new mesh and makes it active only on success, so a failed build leaves the mesh in
// use untouched. Settings not copied here keep their defaults.
bool NavMeshSurface::BuildNavMesh() {
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.cellSize = cellSize;
    auto data = std::make_shared<NavMeshData>();
    std::string err;
    if (!data->Build(Sources(), s, err)) {
        Debug::Log(std::string("NavMeshSurface '") + Where(this) + "': " + err);
        return false;
    }
    // Kept so that OnDestroy can tell whether the active mesh is still this one.
    built_ = data;
    NavMesh::SetActive(std::move(data));
    return true;
}

void NavMeshSurface::Awake() {
    if (buildOnAwake) BuildNavMesh();
}

void NavMeshSurface::OnDestroy() {
    // Another surface may have replaced the active mesh since; that one must survive this object's
    // end.
    if (built_ && NavMesh::active() == built_.get()) NavMesh::SetActive(nullptr);
    built_.reset();
}

}  // namespace kb
