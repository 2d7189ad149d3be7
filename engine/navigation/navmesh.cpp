// The walkable mesh: built tile by tile with the voxel mesher, queried with the
// polygon path finder.
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/navigation.h"

namespace kb {

// ---- sources ------------------------------------------------------------------

void NavMeshSources::AddTriangle(Vec3 a, Vec3 b, Vec3 c, int area) {
    // Taken before the insert, so it is the index of the first new vertex. Each triangle brings
    // its own three vertices, and one area per triangle is the match that Build checks.
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    areas.push_back(area);
}

namespace {
// Turns a horizontal offset by a yaw: at 90 degrees (x 0, z 1) becomes (x 1, z 0). Rectangles and
// box footprints share it, and the box test in Build applies its exact inverse, so a change of
// sign here must be made there too.
Vec3 YawOffset(float yawDegrees, float x, float z) {
    float r = yawDegrees * kDeg2Rad;
    float c = std::cos(r), s = std::sin(r);
    // The scene convention: yaw turns +Z towards +X.
    return {x * c + z * s, 0, -x * s + z * c};
}
}  // namespace

// Size is the full width and depth around the centre. The corners go round the rectangle, so the
// two triangles share the diagonal from p[0] to p[2].
void NavMeshSources::AddRectangle(Vec3 center, Vec2 size, float yawDegrees, int area) {
    float hx = size.x * 0.5f, hz = size.y * 0.5f;
    Vec3 p[4] = {center + YawOffset(yawDegrees, -hx, -hz), center + YawOffset(yawDegrees, hx, -hz),
                 center + YawOffset(yawDegrees, hx, hz), center + YawOffset(yawDegrees, -hx, hz)};
    // Wound so that the face points up.
    AddTriangle(p[0], p[2], p[1], area);
    AddTriangle(p[0], p[3], p[2], area);
}

// Only stored here; Build checks the values and fills the voxels.
void NavMeshSources::AddObstacle(Vec3 center, Vec3 size, float yawDegrees) {
    boxes.push_back({center, size, yawDegrees});
}

// Copies a triangle list into world space. A triangle naming a vertex that does not exist is
// skipped and the rest still go in; one or two indices left over at the end are ignored.
void NavMeshSources::AddMesh(const std::vector<Vec3>& verts, const std::vector<int>& tris,
                             const Mat4& toWorld, int area) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        int n = static_cast<int>(verts.size());
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        AddTriangle(toWorld.MultiplyPoint(verts[a]), toWorld.MultiplyPoint(verts[b]),
                    toWorld.MultiplyPoint(verts[c]), area);
    }
}

// ---- the mesh ---------------------------------------------------------------------

namespace {

// Length of the polygon buffer that Follow and the search fill. Follow gives up when its route
// would not fit.
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 2048;
// Each area is one bit in a polygon's 16 flag bits, so area 15 is the highest and a larger count
// would not fit.
constexpr int kMaxAreas = 16;

// Detour allocates through its own allocator, so its objects must go back through its free
// functions and not through delete.
struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// The smallest r with 2 to the r at least v: 1 gives 0, 5 gives 3 and 8 gives 3. Build uses it to
// find how many bits number the tiles.
int Log2Ceil(unsigned v) {
    int r = 0;
    while ((1u << r) < v) ++r;
    return r;
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Owns the voxel mesher's intermediate results of one tile.
struct TileWork {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // Runs on every way out of a tile's turn in Build, early returns and skips included. Results
    // not yet made are still null, which the free functions accept.
    ~TileWork() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

}  // namespace

struct NavMeshData::Impl {
    NavMeshBuildSettings settings;
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    // Declared after the mesh so that it is destroyed first: the query holds a plain pointer to
    // the mesh.
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    int polys = 0;
    int tiles = 0;

    // Route columns. Polygons are numbered 0..n-1 (tile by tile); a portal is
    // the shared edge of two neighbours, crossed either way (a crossing is
    // portal * 2 + 1 when it leads into the portal's polygon b). The column of
    // a crossing holds, for every crossing, the length of the shortest way on
    // from its portal's middle to that crossing's portal middle, stepping
    // from portal middle to portal middle (the measure the search uses), in
    // units of `unit` metres. A query needs the columns of the crossings into
    // its start polygon; each is made on first use and kept. They depend on
    // nothing but the mesh, so answers never depend on what was asked before.
    static constexpr uint16_t kFar = 0xffff;  // no way
    // 64 MiB. A column takes two bytes per crossing, so 1000 portals make 2000 crossings and 4000
    // bytes a column.
    static constexpr size_t kCacheBudget = size_t(64) << 20;
    int n = 0;
    std::vector<int> tileBase;    // first number of each tile index, -1 if none
    std::vector<dtPolyRef> refs;  // number -> polygon
    // BuildPortals records each portal from its lower-numbered polygon, so a is less than b.
    struct Portal {
        int a, b;  // the two polygons
        Vec3 mid;
    };
    std::vector<Portal> portals;
    std::vector<std::vector<int>> polyPortals;  // polygon -> its portals
    // Set in BuildPortals to the diagonal of the bounds times 8 over 65000, but at least 0.1. A
    // diagonal of 1625 metres gives 0.2, and a stored 500 then means 100 metres.
    float unit = 0.1f;
    // Follow compares it with the caller's mask to see whether the columns, which ignore areas,
    // may be used.
    unsigned short allFlags = 0;  // every area flag present
    // For each crossing: the polygon it leaves, and (packed, by crossing) the
    // crossings that lead up to it, with the step's length.
    std::vector<int> leaves;
    // One entry more than there are crossings: those leading up to crossing c are
    // preds[predBegin[c]] up to, not including, preds[predBegin[c + 1]].
    std::vector<int> predBegin;
    std::vector<std::pair<int, float>> preds;
    // By crossing; empty until first asked for.
    mutable std::vector<std::vector<uint16_t>> columns;
    // Bytes held by all filled columns together. Column adds to it and must reset it whenever it
    // drops them, or the budget test goes wrong.
    mutable size_t cachedBytes = 0;

    // From a Detour reference to our number, or -1 when it is not numbered. The final comparison
    // with refs also turns down a reference whose salt no longer matches its tile slot.
    int Number(dtPolyRef ref) const {
        unsigned int salt = 0, it = 0, ip = 0;
        mesh->decodePolyId(ref, salt, it, ip);
        if (it >= tileBase.size() || tileBase[it] < 0) return -1;
        int k = tileBase[it] + static_cast<int>(ip);
        return k < n && refs[static_cast<size_t>(k)] == ref ? k : -1;
    }
    void BuildPortals(int maxPolygons);
    // For portal 5 between polygons 2 and 7, going into 7 is crossing 11 and going into 2 is
    // crossing 10. `into` must be one of the two, since anything that is not b counts as a.
    int Crossing(int portal, int into) const {
        return portal * 2 + (portals[static_cast<size_t>(portal)].b == into ? 1 : 0);
    }
    // The column for the ways that end with this crossing, computed on the first request.
    const std::vector<uint16_t>& Column(int crossing) const;
    bool Follow(dtPolyRef s, Vec3 start, dtPolyRef e, Vec3 end, int areaMask, dtPolyRef* out,
                int& count) const;
};

// The portals of every polygon; columns come later, one per start polygon.
void NavMeshData::Impl::BuildPortals(int maxPolygons) {
    n = 0;
    refs.clear();
    portals.clear();
    polyPortals.clear();
    columns.clear();
    cachedBytes = 0;
    // One entry per tile slot, used or not, because decoded references give slot indices.
    tileBase.assign(static_cast<size_t>(mesh->getMaxTiles()), -1);
    const dtNavMesh& m = *mesh;
    // Starts inverted so that the first tile's bounds replace both corners.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        if (!tile || !tile->header) continue;
        // The polygons of a tile are numbered in a row, so its first number plus the index within
        // the tile gives the polygon's number.
        tileBase[static_cast<size_t>(t)] = static_cast<int>(refs.size());
        const dtPolyRef base = m.getPolyRefBase(tile);
        for (int i = 0; i < tile->header->polyCount; ++i) {
            // Detour keeps the polygon index in the low bits of a reference, so it can simply be
            // merged into the tile's base.
            refs.push_back(base | static_cast<dtPolyRef>(i));
            allFlags = static_cast<unsigned short>(allFlags | tile->polys[i].flags);
        }
        for (int k = 0; k < 3; ++k) {
            (&lo.x)[k] = std::min((&lo.x)[k], tile->header->bmin[k]);
            (&hi.x)[k] = std::max((&hi.x)[k], tile->header->bmax[k]);
        }
    }
    const int count = static_cast<int>(refs.size());
    // Zero switches the route columns off, and a mesh above the limit goes without them. n stays
    // 0, which makes Follow decline and leaves each path to the search.
    if (maxPolygons <= 0 || count > maxPolygons) {
        refs.clear();
        return;
    }
    n = count;
    polyPortals.assign(static_cast<size_t>(n), {});
    for (int u = 0; u < n; ++u) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* p = nullptr;
        m.getTileAndPolyByRefUnsafe(refs[static_cast<size_t>(u)], &tile, &p);
        // Polygons with no flags match no query, so they get no portals and no route leads through
        // them.
        if (p->getType() != DT_POLYTYPE_GROUND || p->flags == 0) continue;
        for (unsigned int l = p->firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
            const dtLink& link = tile->links[l];
            int v = Number(link.ref);
            // Number gives -1 for a neighbour without a number, which this test drops as well.
            if (v <= u) continue;  // each shared edge once, from its lower-numbered side
            const dtMeshTile* vt = nullptr;
            const dtPoly* vp = nullptr;
            m.getTileAndPolyByRefUnsafe(link.ref, &vt, &vp);
            if (vp->getType() != DT_POLYTYPE_GROUND || vp->flags == 0) continue;
            const float* a = &tile->verts[p->verts[link.edge] * 3];
            // The last edge runs back to the first vertex, hence the modulo.
            const float* b = &tile->verts[p->verts[(link.edge + 1) % p->vertCount] * 3];
            float t0 = 0, t1 = 1;
            if (link.side != 0xff) {  // a tile border: the portal is part of the edge
                // Detour stores the shared stretch of a border edge in steps of 1/255 along it.
                // Values 51 and 204 mean the part from 0.2 to 0.8, whose middle is then the
                // portal's.
                t0 = link.bmin / 255.f;
                t1 = link.bmax / 255.f;
            }
            Vec3 va{a[0], a[1], a[2]}, vb{b[0], b[1], b[2]};
            int id = static_cast<int>(portals.size());
            portals.push_back({u, v, Lerp(Lerp(va, vb, t0), Lerp(va, vb, t1), 0.5f)});
            // Listed under both polygons, since a portal can be crossed from either.
            polyPortals[static_cast<size_t>(u)].push_back(id);
            polyPortals[static_cast<size_t>(v)].push_back(id);
        }
    }
    // Longest way that fits: generous for any path inside the bounds.
    unit = std::max(0.1f, (hi - lo).length() * 8.f / 65000.f);
    // Crossing r into x leaves polygon `from`; it is reached by crossing any
    // other portal q of `from` into `from`.
    const size_t ns = portals.size() * 2;
    leaves.assign(ns, -1);
    predBegin.assign(ns + 1, 0);
    preds.clear();
    for (size_t st = 0; st < ns; ++st) {
        const int r = static_cast<int>(st / 2);
        const Portal& pr = portals[static_cast<size_t>(r)];
        // An odd crossing leads into b and so leaves a; an even one is the other way round.
        const int from = (st & 1) ? pr.a : pr.b;
        leaves[st] = from;
        predBegin[st] = static_cast<int>(preds.size());
        // Portal r itself is left out, so a way never turns straight back through the portal it
        // came by.
        for (int q : polyPortals[static_cast<size_t>(from)])
            if (q != r)
                preds.push_back(
                    {Crossing(q, from), Distance(portals[static_cast<size_t>(q)].mid, pr.mid)});
    }
    // Closes the last crossing's range.
    predBegin[ns] = static_cast<int>(preds.size());
    // One empty column per crossing; empty is how Column recognises one that still has to be made.
    columns.assign(ns, {});
}

// One Dijkstra run over the crossings, backwards from `seed`. Ties go to the
// lower index, so a column is the same every time it is made.
const std::vector<uint16_t>& NavMeshData::Impl::Column(int seed) const {
    std::vector<uint16_t>& col = columns[static_cast<size_t>(seed)];
    // Already made, and valid for as long as the mesh is, since nothing in it depends on the
    // query.
    if (!col.empty()) return col;
    const size_t ns = portals.size() * 2;
    if (cachedBytes + ns * sizeof(uint16_t) > kCacheBudget) {
        // Dropping columns changes no answer, only what the next queries cost.
        for (auto& c : columns) std::vector<uint16_t>().swap(c);
        cachedBytes = 0;
    }
    const Portal& ps = portals[static_cast<size_t>(seed / 2)];
    const int goal = (seed & 1) ? ps.b : ps.a;  // ways end on entering it here
    // The work buffers are kept per thread, so later runs reuse their memory instead of allocating
    // anew.
    static thread_local std::vector<float> d;
    static thread_local std::vector<std::pair<float, int>> heap;
    using Item = std::pair<float, int>;
    d.assign(ns, std::numeric_limits<float>::infinity());
    d[static_cast<size_t>(seed)] = 0;
    heap.assign(1, {0.f, seed});
    while (!heap.empty()) {
        // With greater as the comparison the smallest distance is at the front, as Dijkstra needs.
        std::pop_heap(heap.begin(), heap.end(), std::greater<Item>());
        auto [dr, st] = heap.back();
        heap.pop_back();
        // A crossing is pushed again whenever its distance improves. The older entries stay in the
        // heap and are recognised here by their larger distance.
        if (dr > d[static_cast<size_t>(st)]) continue;
        // Whoever stood in the polygon this crossing leaves, having come in
        // through another of its portals, can take it.
        if (leaves[static_cast<size_t>(st)] == goal) continue;  // never through the goal
        for (int k = predBegin[static_cast<size_t>(st)]; k < predBegin[static_cast<size_t>(st) + 1];
             ++k) {
            auto [prev, step] = preds[static_cast<size_t>(k)];
            // The search runs backwards, so the step is added in front: from prev's portal middle
            // to this one's, then the way already known from here.
            float nd = dr + step;
            if (nd < d[static_cast<size_t>(prev)]) {
                d[static_cast<size_t>(prev)] = nd;
                heap.push_back({nd, prev});
                std::push_heap(heap.begin(), heap.end(), std::greater<Item>());
            }
        }
    }
    // Crossings that the search did not reach keep kFar.
    col.assign(ns, kFar);
    // Rounded to the nearest unit: 12.34 metres in units of 0.1 is 123. The cap at 65534 keeps a
    // very long way distinct from kFar.
    for (size_t q = 0; q < ns; ++q)
        if (std::isfinite(d[q]))
            col[q] = static_cast<uint16_t>(std::min(d[q] / unit + 0.5f, 65534.f));
    cachedBytes += col.size() * sizeof(uint16_t);
    return col;
}

NavMeshData::NavMeshData() : impl_(std::make_unique<Impl>()) {}
NavMeshData::~NavMeshData() = default;

// True until a Build has succeeded. A later Build that fails does not make it true again.
bool NavMeshData::empty() const {
    return !impl_->mesh;
}
int NavMeshData::polygonCount() const {
    return impl_->polys;
}
int NavMeshData::tileCount() const {
    return impl_->tiles;
}
// Tells whether the polygons were numbered for route columns, which is the case before any column
// has been filled.
bool NavMeshData::hasRouteTable() const {
    return impl_->n > 0;
}
size_t NavMeshData::routeTableBytes() const {
    return impl_->cachedBytes;
}
// Frees the memory and not just the contents, which is why it swaps with an empty vector. Later
// queries make the columns again with the same values.
void NavMeshData::DropRouteColumns() {
    for (auto& c : impl_->columns) std::vector<uint16_t>().swap(c);
    impl_->cachedBytes = 0;
}
const NavMeshBuildSettings& NavMeshData::settings() const {
    return impl_->settings;
}

// Checks the input, cuts the level into square tiles, voxelises and meshes each one and adds it to
// a Detour mesh. All work is on local objects until the end, so a failure at any point reports
// through err and leaves the mesh built earlier in place.
bool NavMeshData::Build(const NavMeshSources& src, const NavMeshBuildSettings& in,
                        std::string& err) {
    NavMeshBuildSettings s = in;
    // Zero or less means choose for me: a radius of 0.5 gives cells of 0.25, and the cell height,
    // derived from the result, becomes 0.125. The order of the two lines matters.
    if (s.cellSize <= 0) s.cellSize = s.agentRadius > 0 ? s.agentRadius * 0.5f : 0.25f;
    if (s.cellHeight <= 0) s.cellHeight = s.cellSize * 0.5f;
    // Returns false itself so that each check can report and leave in one statement.
    auto bad = [&](const std::string& what) {
        err = "navigation mesh: " + what;
        return false;
    };
    // Written as negated comparisons because a NaN fails each comparison and is thereby refused.
    if (!(s.agentRadius >= 0) || !(s.agentHeight > 0) || !(s.agentClimb >= 0) ||
        !(s.agentSlope > 0 && s.agentSlope < 90))
        return bad("agent radius, height, climb or slope out of range");
    if (!(s.cellSize >= 0.01f) || !(s.cellHeight >= 0.01f) || s.tileSize < 16 ||
        s.tileSize > 1024 || !(s.minRegionArea >= 0))
        return bad("cell size, cell height, tile size or region area out of range");
    if (!Finite(s.queryExtents) || s.queryExtents.x <= 0 || s.queryExtents.y <= 0 ||
        s.queryExtents.z <= 0)
        return bad("query extents must be positive");
    if (s.routeTableMaxPolygons < 0) return bad("route table size must not be negative");
    // The loops below read three indices and one area per triangle without checking the counts
    // again.
    if (src.indices.size() % 3 != 0 || src.areas.size() != src.indices.size() / 3)
        return bad("one area per triangle is needed");

    // Flatten the sources, checking every index and value: they come from scene data.
    const int nv = static_cast<int>(src.vertices.size());
    std::vector<float> verts(static_cast<size_t>(nv) * 3);
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    for (int i = 0; i < nv; ++i) {
        Vec3 v = src.vertices[static_cast<size_t>(i)];
        if (!Finite(v) || std::fabs(v.x) > 1e6f || std::fabs(v.y) > 1e6f || std::fabs(v.z) > 1e6f)
            return bad("vertex " + std::to_string(i) + " is not a usable position");
        verts[static_cast<size_t>(i) * 3] = v.x;
        verts[static_cast<size_t>(i) * 3 + 1] = v.y;
        verts[static_cast<size_t>(i) * 3 + 2] = v.z;
    }
    const int nt = src.triangleCount();
    std::vector<int> tris(src.indices.begin(), src.indices.end());
    std::vector<unsigned char> areas(static_cast<size_t>(nt));
    // `first` seeds the bounds from a real vertex; starting from zero would stretch them to the
    // origin. Only vertices that a triangle uses count.
    bool anyWalkable = false, first = true;
    for (int t = 0; t < nt; ++t) {
        for (int k = 0; k < 3; ++k) {
            int idx = tris[static_cast<size_t>(t) * 3 + k];
            if (idx < 0 || idx >= nv)
                return bad("triangle " + std::to_string(t) + " names a missing vertex");
            const float* p = &verts[static_cast<size_t>(idx) * 3];
            if (first) {
                rcVcopy(bmin, p);
                rcVcopy(bmax, p);
                first = false;
            }
            rcVmin(bmin, p);
            rcVmax(bmax, p);
        }
        int a = src.areas[static_cast<size_t>(t)];
        // An area outside 0..15 would have no flag bit, so it is refused here and not cut down
        // later.
        if (a != NavMeshSources::kObstacle && (a < 0 || a >= kMaxAreas))
            return bad("triangle " + std::to_string(t) + " has area " + std::to_string(a) +
                       " (0..15 or obstacle)");
        if (a == NavMeshSources::kObstacle) {
            // Still voxelised below, so it blocks the way and takes up height, but nobody walks on
            // it.
            areas[static_cast<size_t>(t)] = RC_NULL_AREA;
            continue;
        }
        // Too steep to walk on: solid, but not walkable. The voxel mesher's
        // area ids are the area plus one, 0 meaning not walkable.
        const float* v0 = &verts[static_cast<size_t>(tris[t * 3]) * 3];
        const float* v1 = &verts[static_cast<size_t>(tris[t * 3 + 1]) * 3];
        const float* v2 = &verts[static_cast<size_t>(tris[t * 3 + 2]) * 3];
        float e0[3], e1[3], n[3];
        rcVsub(e0, v1, v0);
        rcVsub(e1, v2, v0);
        rcVcross(n, e0, e1);
        float len = std::sqrt(rcVdot(n, n));
        // The vertical part of the unit normal is the cosine of the slope. With a limit of 45
        // degrees, a face tilted by 30 has 0.866 against 0.707 and passes. The absolute value
        // makes the winding irrelevant, and a triangle without area is not walkable.
        bool walkable = len > 0 && std::fabs(n[1] / len) >= std::cos(s.agentSlope * kDeg2Rad);
        areas[static_cast<size_t>(t)] = walkable ? static_cast<unsigned char>(a + 1) : RC_NULL_AREA;
        anyWalkable = anyWalkable || walkable;
    }
    // Obstacles alone make no mesh, so stop before the costly part.
    if (!anyWalkable) return bad("no walkable geometry");
    // Boxes: their footprint corners, for the bounds and for picking tiles.
    std::vector<std::array<float, 4>> boxRect;  // min x, min z, max x, max z
    for (size_t i = 0; i < src.boxes.size(); ++i) {
        const NavMeshSources::Box& b = src.boxes[i];
        if (!Finite(b.center) || !Finite(b.size) || !std::isfinite(b.yaw) || b.size.x <= 0 ||
            b.size.y <= 0 || b.size.z <= 0 || std::fabs(b.center.x) > 1e6f ||
            std::fabs(b.center.y) > 1e6f || std::fabs(b.center.z) > 1e6f || b.size.x > 1e5f ||
            b.size.y > 1e5f || b.size.z > 1e5f)
            return bad("obstacle " + std::to_string(i) + " needs a position and a positive size");
        std::array<float, 4> r{b.center.x, b.center.z, b.center.x, b.center.z};
        // The two bits of k choose the sign along x and along z, which visits all four corners of
        // the turned footprint.
        for (int k = 0; k < 4; ++k) {
            Vec3 c = b.center + YawOffset(b.yaw, (k & 1) ? b.size.x / 2 : -b.size.x / 2,
                                          (k & 2) ? b.size.z / 2 : -b.size.z / 2);
            r[0] = std::min(r[0], c.x);
            r[1] = std::min(r[1], c.z);
            r[2] = std::max(r[2], c.x);
            r[3] = std::max(r[3], c.z);
        }
        boxRect.push_back(r);
        // Boxes widen only the height range. Sideways the triangles set the bounds, as a box
        // beyond them has no ground to block.
        bmin[1] = std::min(bmin[1], b.center.y - b.size.y / 2);
        bmax[1] = std::max(bmax[1], b.center.y + b.size.y / 2);
    }

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Measures become whole cells, rounded so that the agent is not given more room than it has:
    // height and radius up, climb down. In cells 0.25 high, a height of 2 is 8 and a climb of 0.4
    // is 1; in cells 0.2 wide, a radius of 0.5 is 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = 0;  // long straight kerbs stay one edge
    cfg.maxSimplificationError = 1.3f;
    // From an area to a number of cells: 2 square metres in cells of 0.25 are 32 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(20.f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    // Each tile is voxelised with a margin of its surroundings, wide enough for the erosion by the
    // agent's radius plus a little. Without it every tile border would be treated as a wall and
    // the tiles would not join.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    // Headroom above and below so that obstacles standing on the ground and
    // agents standing on the top surface both fit in the voxel columns.
    bmax[1] += s.agentHeight;
    bmin[1] -= s.agentHeight;

    // Recast's spans store heights in a limited number of bits, so the whole range, headroom
    // included, must stay below that maximum.
    if ((bmax[1] - bmin[1]) / cfg.ch >= RC_SPAN_MAX_HEIGHT)
        return bad("the level is too tall for this cell height");
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
    // Division rounded up, so a partly used last tile is counted: 130 cells in tiles of 64 make 3.
    const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
    const int th = (gh + cfg.tileSize - 1) / cfg.tileSize;
    const int tileBits = Log2Ceil(static_cast<unsigned>(std::max(tw * th, 1)));
    // Tiles and polygons share 22 bits of a reference. Five tiles need 3 bits and leave 19 for
    // polygons, while at 14 bits only 256 polygons per tile remain. Detour keeps the other 10 of
    // its 32 bits for the salt.
    if (tileBits > 14) return bad("the level is too large for this tile size");
    const float tcs = cfg.tileSize * cfg.cs;

    dtNavMeshParams params;
    std::memset(&params, 0, sizeof params);
    // The same origin and tile width as the loop below uses; tile coordinates would otherwise not
    // match the geometry put into them.
    rcVcopy(params.orig, bmin);
    params.tileWidth = tcs;
    params.tileHeight = tcs;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) return bad("cannot set up the mesh");

    // Per-triangle bounds, to hand each tile only the triangles that touch it.
    std::vector<float> tmin(static_cast<size_t>(nt) * 2), tmax(static_cast<size_t>(nt) * 2);
    for (int t = 0; t < nt; ++t) {
        for (int k = 0; k < 3; ++k) {
            const float* p = &verts[static_cast<size_t>(tris[t * 3 + k]) * 3];
            float x = p[0], z = p[2];
            // The first corner sets the bounds and the other two widen them.
            if (k == 0) {
                tmin[t * 2] = tmax[t * 2] = x;
                tmin[t * 2 + 1] = tmax[t * 2 + 1] = z;
            } else {
                tmin[t * 2] = std::min(tmin[t * 2], x);
                tmax[t * 2] = std::max(tmax[t * 2], x);
                tmin[t * 2 + 1] = std::min(tmin[t * 2 + 1], z);
                tmax[t * 2 + 1] = std::max(tmax[t * 2 + 1], z);
            }
        }
    }

    // False turns off the mesher's own logging and timers; errors are reported through err
    // instead.
    rcContext ctx(false);
    int polys = 0, tiles = 0;
    std::vector<int> tileTris;
    std::vector<unsigned char> tileAreas;
    for (int ty = 0; ty < th; ++ty) {
        for (int tx = 0; tx < tw; ++tx) {
            // A copy of the settings for this tile, since the bounds differ from tile to tile. All
            // tiles span the full height of the level.
            rcConfig tc = cfg;
            tc.bmin[0] = bmin[0] + tx * tcs;
            tc.bmin[1] = bmin[1];
            tc.bmin[2] = bmin[2] + ty * tcs;
            tc.bmax[0] = bmin[0] + (tx + 1) * tcs;
            tc.bmax[1] = bmax[1];
            tc.bmax[2] = bmin[2] + (ty + 1) * tcs;
            // Widened by the margin on each side after the tile's own bounds are set, so
            // neighbouring tiles overlap in what they voxelise but not in what they keep.
            tc.bmin[0] -= tc.borderSize * tc.cs;
            tc.bmin[2] -= tc.borderSize * tc.cs;
            tc.bmax[0] += tc.borderSize * tc.cs;
            tc.bmax[2] += tc.borderSize * tc.cs;

            tileTris.clear();
            tileAreas.clear();
            bool walkableHere = false;
            for (int t = 0; t < nt; ++t) {
                // Compares rectangles seen from above. A triangle that merely touches the margin
                // is taken too, and a large one goes to several tiles.
                if (tmax[t * 2] < tc.bmin[0] || tmin[t * 2] > tc.bmax[0] ||
                    tmax[t * 2 + 1] < tc.bmin[2] || tmin[t * 2 + 1] > tc.bmax[2])
                    continue;
                tileTris.insert(tileTris.end(), {tris[t * 3], tris[t * 3 + 1], tris[t * 3 + 2]});
                tileAreas.push_back(areas[static_cast<size_t>(t)]);
                walkableHere = walkableHere || areas[static_cast<size_t>(t)] != RC_NULL_AREA;
            }
            // Nothing to stand on here, so the tile stays out of the mesh. That is no error; only
            // a level without any polygon is.
            if (!walkableHere) continue;

            TileWork w;
            w.hf = rcAllocHeightfield();
            if (!w.hf || !rcCreateHeightfield(&ctx, *w.hf, tc.width, tc.height, tc.bmin, tc.bmax,
                                              tc.cs, tc.ch))
                return bad("out of memory");
            if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tileTris.data(), tileAreas.data(),
                                      static_cast<int>(tileAreas.size()), *w.hf, tc.walkableClimb))
                return bad("cannot voxelise the geometry");
            // Boxes fill every column whose centre lies inside their footprint.
            for (size_t i = 0; i < src.boxes.size(); ++i) {
                const auto& r = boxRect[i];
                // The box's outline with sides along the axes, against the tile with its margin,
                // so that boxes just across the border also shape this tile.
                if (r[2] < tc.bmin[0] || r[0] > tc.bmax[0] || r[3] < tc.bmin[2] ||
                    r[1] > tc.bmax[2])
                    continue;
                const NavMeshSources::Box& b = src.boxes[i];
                const float yr = b.yaw * kDeg2Rad, cy = std::cos(yr), sy = std::sin(yr);
                // Bottom and top in voxels above the tile's floor, then rounded outwards. With a
                // cell height of 0.25, a box from 1.1 to 2.1 spans 4.4 to 8.4 and fills voxels 4
                // to 9.
                const float lo = (b.center.y - b.size.y / 2 - tc.bmin[1]) / tc.ch;
                const float hi = (b.center.y + b.size.y / 2 - tc.bmin[1]) / tc.ch;
                const int smin =
                    std::clamp(static_cast<int>(std::floor(lo)), 0, RC_SPAN_MAX_HEIGHT);
                const int smax = std::clamp(static_cast<int>(std::ceil(hi)), 0, RC_SPAN_MAX_HEIGHT);
                if (smax <= smin) continue;
                // One spare column on each side absorbs the rounding; the exact test inside the
                // loop decides.
                int x0 = std::max(0, static_cast<int>((r[0] - tc.bmin[0]) / tc.cs) - 1);
                int x1 = std::min(tc.width - 1, static_cast<int>((r[2] - tc.bmin[0]) / tc.cs) + 1);
                int z0 = std::max(0, static_cast<int>((r[1] - tc.bmin[2]) / tc.cs) - 1);
                int z1 = std::min(tc.height - 1, static_cast<int>((r[3] - tc.bmin[2]) / tc.cs) + 1);
                for (int z = z0; z <= z1; ++z) {
                    for (int x = x0; x <= x1; ++x) {
                        // Measured from the column's centre, hence the half cell.
                        float dx = tc.bmin[0] + (x + 0.5f) * tc.cs - b.center.x;
                        float dz = tc.bmin[2] + (z + 0.5f) * tc.cs - b.center.z;
                        // Into the box's frame: undo the yaw.
                        float lx = dx * cy - dz * sy, lz = dx * sy + dz * cy;
                        // At a yaw of 90 degrees a world offset of (1, 0) is (0, 1) in the box's
                        // frame, so it is compared with the box's depth and not its width.
                        if (std::fabs(lx) > b.size.x / 2 || std::fabs(lz) > b.size.z / 2) continue;
                        if (!rcAddSpan(&ctx, *w.hf, x, z, static_cast<unsigned short>(smin),
                                       static_cast<unsigned short>(smax), RC_NULL_AREA,
                                       tc.walkableClimb))
                            return bad("out of memory");
                    }
                }
            }
            // The filters judge the clearance and the drops between finished spans, so they must
            // run after all triangles and boxes are in. The first makes low steps within the climb
            // walkable, the next two take away ledges and places too low for the agent.
            rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *w.hf);
            rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *w.hf);
            rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *w.hf);
            w.chf = rcAllocCompactHeightfield();
            if (!w.chf || !rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb,
                                                     *w.hf, *w.chf))
                return bad("out of memory");
            // Eroding first keeps the agent's centre a radius away from walls, so a path may run
            // along the mesh's edge. The distance field is made from the eroded area, and the
            // regions are grown from it.
            if (!rcErodeWalkableArea(&ctx, tc.walkableRadius, *w.chf) ||
                !rcBuildDistanceField(&ctx, *w.chf) ||
                !rcBuildRegions(&ctx, *w.chf, tc.borderSize, tc.minRegionArea, tc.mergeRegionArea))
                return bad("cannot partition the walkable area");
            w.cset = rcAllocContourSet();
            if (!w.cset ||
                !rcBuildContours(&ctx, *w.chf, tc.maxSimplificationError, tc.maxEdgeLen, *w.cset))
                return bad("cannot trace the walkable area");
            // The ground here may be too narrow or too small to survive the steps above; the other
            // tiles still count.
            if (w.cset->nconts == 0) continue;
            w.pmesh = rcAllocPolyMesh();
            if (!w.pmesh || !rcBuildPolyMesh(&ctx, *w.cset, tc.maxVertsPerPoly, *w.pmesh))
                return bad("cannot build polygons");
            w.dmesh = rcAllocPolyMeshDetail();
            if (!w.dmesh || !rcBuildPolyMeshDetail(&ctx, *w.pmesh, *w.chf, tc.detailSampleDist,
                                                   tc.detailSampleMaxError, *w.dmesh))
                return bad("cannot build surface detail");
            if (w.pmesh->npolys == 0) continue;
            // Vertex indices are 16 bits wide and 0xffff is reserved, so a tile must stay below
            // it. Smaller tiles help.
            if (w.pmesh->nverts >= 0xffff) return bad("too many vertices in one tile");

            // Back from the mesher's ids to ours: area = id - 1, flag = 1 << area.
            std::vector<unsigned short> flags(static_cast<size_t>(w.pmesh->npolys));
            // The mesher's id 3 becomes area 2 with flag 4. The ids were raised by one only
            // because 0 means not walkable there.
            for (int i = 0; i < w.pmesh->npolys; ++i) {
                unsigned char a = w.pmesh->areas[i];
                if (a == RC_NULL_AREA || a > kMaxAreas) {
                    w.pmesh->areas[i] = 0;
                    flags[static_cast<size_t>(i)] = 0;  // never matched by a query
                } else {
                    w.pmesh->areas[i] = static_cast<unsigned char>(a - 1);
                    flags[static_cast<size_t>(i)] = static_cast<unsigned short>(1u << (a - 1));
                }
            }
            dtNavMeshCreateParams p;
            std::memset(&p, 0, sizeof p);
            // These are borrowed pointers into w and flags, which must live until
            // dtCreateNavMeshData has packed them into its own block.
            p.verts = w.pmesh->verts;
            p.vertCount = w.pmesh->nverts;
            p.polys = w.pmesh->polys;
            p.polyAreas = w.pmesh->areas;
            p.polyFlags = flags.data();
            p.polyCount = w.pmesh->npolys;
            p.nvp = w.pmesh->nvp;
            p.detailMeshes = w.dmesh->meshes;
            p.detailVerts = w.dmesh->verts;
            p.detailVertsCount = w.dmesh->nverts;
            p.detailTris = w.dmesh->tris;
            p.detailTriCount = w.dmesh->ntris;
            // The agent's measures go in as world units here, unlike the cell counts given to the
            // mesher.
            p.walkableHeight = s.agentHeight;
            p.walkableRadius = s.agentRadius;
            p.walkableClimb = s.agentClimb;
            p.tileX = tx;
            p.tileY = ty;
            rcVcopy(p.bmin, w.pmesh->bmin);
            rcVcopy(p.bmax, w.pmesh->bmax);
            p.cs = tc.cs;
            p.ch = tc.ch;
            // Lets lookups of the nearest polygon skip most of a tile instead of testing each
            // polygon in it.
            p.buildBvTree = true;
            unsigned char* data = nullptr;
            int size = 0;
            if (!dtCreateNavMeshData(&p, &data, &size)) return bad("cannot pack a tile");
            // With this flag the mesh owns the data once the tile is added. If adding fails the
            // block is still ours and has to be freed here.
            if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                return bad("cannot add a tile");
            }
            polys += w.pmesh->npolys;
            ++tiles;
        }
    }
    if (polys == 0) return bad("no walkable area is left once the agent's radius is kept clear");

    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    // The number is the size of the search's node pool. A search that runs out of nodes ends with
    // the best partial path it has.
    if (!query || dtStatusFailed(query->init(mesh.get(), 4096)))
        return bad("cannot set up path queries");
    auto built = std::make_unique<Impl>();
    built->settings = s;
    built->query = std::move(query);
    // The query points at the Detour mesh itself, whose address does not change when its owner is
    // moved.
    built->mesh = std::move(mesh);
    built->polys = polys;
    built->tiles = tiles;
    // Needs the mesh in place, as it walks its tiles and links.
    built->BuildPortals(s.routeTableMaxPolygons);
    // The old mesh, its query and its columns go together, so no column can outlive the polygons
    // it was made for.
    impl_ = std::move(built);
    return true;
}

namespace {
// Only the low 16 bits of a mask count: 5 allows areas 0 and 2, and -1 allows all. A polygon
// without flags matches no mask.
dtQueryFilter FilterFor(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}
}  // namespace

// The polygons from `s` to `e` by the route columns: walking back from the
// end point, always through the portal with the least way left to the start
// point, then reversed. False when there are no columns, the mask leaves out
// an area present, or there is no way (then the search answers, partial paths
// included).
bool NavMeshData::Impl::Follow(dtPolyRef s, Vec3 start, dtPolyRef e, Vec3 end, int areaMask,
                               dtPolyRef* out, int& count) const {
    // The columns were made without regard to areas, so they may only be used when every area
    // present is allowed. With areas 0 and 2 in the mesh allFlags is 5: mask 7 is accepted and
    // mask 1 goes to the search.
    if (n == 0 || (static_cast<unsigned short>(areaMask & 0xffff) & allFlags) != allFlags)
        return false;
    const int first = Number(s);
    int cur = Number(e);
    if (first < 0 || cur < 0) return false;
    // The ways into the start polygon, each with its last step to the start point.
    struct Entry {
        const std::vector<uint16_t>* col;
        float last;
    };
    // Room for 64 ways in. A polygon has at most six edges, but an edge on a tile border can hold
    // several portals.
    Entry entries[64];
    int ne = 0;
    for (int q : polyPortals[static_cast<size_t>(first)]) {
        if (ne == 64) break;
        entries[ne++] = {&Column(Crossing(q, first)),
                         Distance(portals[static_cast<size_t>(q)].mid, start)};
    }
    count = 0;
    // When start and end share a polygon the loop does not run and this is the whole route.
    out[count++] = e;
    Vec3 at = end;
    int entered = -1;  // the portal just crossed: never straight back
    while (cur != first) {
        if (count >= kMaxPathPolys) return false;
        int best = -1;
        float bestCost = std::numeric_limits<float>::infinity();
        for (int q : polyPortals[static_cast<size_t>(cur)]) {
            if (q == entered) continue;
            const Portal& p = portals[static_cast<size_t>(q)];
            // The crossing that leaves the current polygon through q. Its entry in a column is the
            // way from q's middle to the start polygon.
            const size_t st = static_cast<size_t>(Crossing(q, p.a == cur ? p.b : p.a));
            float left = std::numeric_limits<float>::infinity();
            for (int k = 0; k < ne; ++k) {
                uint16_t l = (*entries[k].col)[st];
                if (l != kFar)
                    left = std::min(left, static_cast<float>(l) * unit + entries[k].last);
            }
            if (!std::isfinite(left)) continue;
            // Straight to the portal's middle, plus the least way on from there over all entries:
            // 3 metres to the portal and 20 beyond it make 23.
            float c = Distance(at, p.mid) + left;
            // Strictly less, so of two equal portals the one listed first wins and the same query
            // gives the same route.
            if (c < bestCost) {
                bestCost = c;
                best = q;
            }
        }
        if (best < 0) return false;
        const Portal& p = portals[static_cast<size_t>(best)];
        // Step through the chosen portal; the next costs are measured from its middle.
        cur = p.a == cur ? p.b : p.a;
        at = p.mid;
        entered = best;
        out[count++] = refs[static_cast<size_t>(cur)];
    }
    // The walk went from end to start, while the caller needs the polygons from start to end.
    std::reverse(out, out + count);
    return true;
}

// Snaps both points to the mesh, finds the polygons between them by route columns or else by
// search, and pulls a straight line through them. True also for a path that stops short of the
// target, so callers who care must look at the status. On failure the path has no corners.
bool NavMeshData::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) const {
    path.ClearCorners();
    dtNavMeshQuery* q = impl_->query.get();
    if (!q || !Finite(from) || !Finite(to) || (areaMask & 0xffff) == 0) return false;
    dtQueryFilter filter = FilterFor(areaMask);
    const Vec3 ext = impl_->settings.queryExtents;
    const float e[3] = {ext.x, ext.y, ext.z};
    float sp[3], ep[3];
    dtPolyRef sref = 0, eref = 0;
    const float f[3] = {from.x, from.y, from.z}, t[3] = {to.x, to.y, to.z};
    // Detour reports success with a zero reference when no allowed polygon lies within the
    // extents, so both have to be tested.
    if (dtStatusFailed(q->findNearestPoly(f, e, &filter, &sref, sp)) || !sref) return false;
    if (dtStatusFailed(q->findNearestPoly(t, e, &filter, &eref, ep)) || !eref) return false;

    // Sized once per thread and reused; only the first npolys entries belong to this query.
    static thread_local std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    bool partial = false;
    if (!impl_->Follow(sref, Vec3{sp[0], sp[1], sp[2]}, eref, Vec3{ep[0], ep[1], ep[2]}, areaMask,
                       polys.data(), npolys)) {
        dtStatus st =
            q->findPath(sref, eref, sp, ep, &filter, polys.data(), &npolys, kMaxPathPolys);
        if (dtStatusFailed(st) || npolys == 0) return false;
        // Either sign will do: the search says so itself, or its last polygon is not the one the
        // target lies in.
        partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != eref;
    }
    float end[3];
    rcVcopy(end, ep);
    if (partial) {
        // End at the reachable point nearest the target.
        if (dtStatusFailed(q->closestPointOnPoly(polys[npolys - 1], ep, end, nullptr)))
            return false;
    }
    static thread_local std::vector<float> straight(kMaxCorners * 3);
    int ns = 0;
    // Turns the chain of polygons into the corners of the shortest line within it, so the path
    // does not run through the portal middles used for choosing the route.
    dtStatus st = q->findStraightPath(sp, end, polys.data(), npolys, straight.data(), nullptr,
                                      nullptr, &ns, kMaxCorners, 0);
    if (dtStatusFailed(st) || ns == 0) return false;
    path.corners.reserve(static_cast<size_t>(ns));
    for (int i = 0; i < ns; ++i)
        path.corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

bool NavMeshData::SamplePosition(Vec3 p, NavMeshHit& hit, float maxDistance, int areaMask) const {
    // Cleared first, so each failing return leaves hit.hit as a default hit has it and no old
    // position behind.
    hit = NavMeshHit{};
    dtNavMeshQuery* q = impl_->query.get();
    if (!q || !Finite(p) || !(maxDistance > 0) || (areaMask & 0xffff) == 0) return false;
    dtQueryFilter filter = FilterFor(areaMask);
    // Keeps an enormous or infinite distance from reaching Detour as a box size.
    float d = std::min(maxDistance, 1e5f);
    const float e[3] = {d, d, d}, c[3] = {p.x, p.y, p.z};
    float near[3];
    dtPolyRef ref = 0;
    if (dtStatusFailed(q->findNearestPoly(c, e, &filter, &ref, near)) || !ref) return false;
    Vec3 at{near[0], near[1], near[2]};
    float dist = Distance(at, p);
    // The search looks in a box, whose corners lie farther away than maxDistance. With a limit of
    // 2, a point 1.9 off along both x and z is inside the box but 2.69 away, and is refused.
    if (dist > maxDistance) return false;
    unsigned char area = 0;
    impl_->mesh->getPolyArea(ref, &area);
    hit.position = at;
    hit.distance = dist;
    // The same bit that an area mask uses, so it can be tested against one directly.
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

// ---- the active mesh ----------------------------------------------------------------

namespace {
// A static inside a function is made on first use, so it exists even when another static object
// asks for it during start-up.
std::shared_ptr<NavMeshData>& Active() {
    static std::shared_ptr<NavMeshData> a;
    return a;
}
}  // namespace

// Releases the module's share of the previous mesh, which is destroyed at that moment unless
// somebody else, such as the surface that built it, still holds it.
void NavMesh::SetActive(std::shared_ptr<NavMeshData> data) {
    Active() = std::move(data);
}
// A plain pointer without ownership: do not keep it across a SetActive. It is null when no mesh is
// active.
NavMeshData* NavMesh::active() {
    return Active().get();
}

// The new mesh becomes active only after it is complete; on failure the one in use stays.
bool NavMesh::Build(const NavMeshSources& src, const NavMeshBuildSettings& settings,
                    std::string& err) {
    auto data = std::make_shared<NavMeshData>();
    if (!data->Build(src, settings, err)) return false;
    SetActive(std::move(data));
    return true;
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) {
    if (NavMeshData* d = active()) return d->CalculatePath(from, to, areaMask, path);
    // Without a mesh the path is emptied too, so the caller sees the same result as for any other
    // failure.
    path.ClearCorners();
    return false;
}

bool NavMesh::SamplePosition(Vec3 p, NavMeshHit& hit, float maxDistance, int areaMask) {
    if (NavMeshData* d = active()) return d->SamplePosition(p, hit, maxDistance, areaMask);
    // As with a failed lookup on a mesh, an earlier hit does not linger in the result.
    hit = NavMeshHit{};
    return false;
}

}  // namespace kb
