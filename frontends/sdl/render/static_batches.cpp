#include "frontends/sdl/render/static_batches.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <tuple>
#include <unordered_set>

#include "frontends/sdl/render/render_math.h"
#include "frontends/sdl/render/surface_programs.h"

namespace kb {

namespace {

unsigned long long Mix(unsigned long long h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

unsigned long long Bits(float f) {
    unsigned u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Everything about a renderer that decides its batch, in one number. Summed
// over the static set (the order of renderers does not matter), it tells a
// frame that changed nothing from one that did.
unsigned long long Signature(const MeshRenderer& r) {
    unsigned long long h = Mix(r.rendererId());
    for (const Ref<Material>& m : r.sharedMaterials)
        h = Mix(h ^ reinterpret_cast<uintptr_t>(m.get()));
    unsigned long long flags = (r.castShadows ? 1u : 0u) | (r.receiveShadows ? 2u : 0u);
    flags |= static_cast<unsigned long long>(r.lightmapIndex + 1) << 2;
    h = Mix(h ^ flags ^ (static_cast<unsigned long long>(r.gameObject()->layer) << 40));
    if (r.lightmapIndex >= 0) {
        const ScaleOffset& so = r.lightmapScaleOffset;
        h = Mix(h ^ Bits(so.scaleX) ^ (Bits(so.scaleY) << 32));
        h = Mix(h ^ Bits(so.offsetX) ^ (Bits(so.offsetY) << 32));
    }
    return h;
}

// Curved primitives are merged at their middle detail (a cell is seen from
// near and far at once, and the middle level holds up at both) and, for a
// batch seen small, at their coarsest.
constexpr int kNearDetail = 1;
constexpr int kFarDetail = meshes::kDetailLevels - 1;

bool Reaches(const StaticBatches::Lamp& l, Vec3 c, Vec3 h) {
    return (rmath::NearestInBox(c, h, l.position) - l.position).sqrLength() < l.range * l.range;
}

// Everything the shader reads of a material but its colour and its texture
// tiling, as text.
std::string LookText(const Material& m) {
    std::string k = m.shader;
    auto hex = [&](float f) { k += std::to_string(Bits(f)) + ","; };
    for (const auto& [name, c] : m.colors()) {
        if (name == "_Color") continue;
        k += "|c" + name + "=";
        hex(c.r), hex(c.g), hex(c.b), hex(c.a);
    }
    for (const auto& [name, f] : m.floats()) {
        k += "|f" + name + "=";
        hex(f);
    }
    // Texture names only: the main texture's tiling goes into the vertices,
    // and the other maps are read at the main texture's coordinates.
    for (const auto& [name, t] : m.textures()) k += "|t" + name + "=" + t.texture;
    for (const std::string& kw : m.keywords()) k += "|k" + kw;
    return k;
}

// All a merged batch took from a material, in one number: a write that
// leaves it as it was (the same value set again) changes nothing drawn.
unsigned long long ValueOf(const Material& m) {
    unsigned long long h = Mix(std::hash<std::string>()(LookText(m)));
    Color c = m.mainColor();
    Vec2 tile = m.mainTextureScale(), shift = m.mainTextureOffset();
    for (float f : {c.r, c.g, c.b, c.a, tile.x, tile.y, shift.x, shift.y}) h = Mix(h ^ Bits(f));
    return h;
}

}  // namespace

// One part of one renderer's mesh, placed in the world.
struct StaticBatches::Piece {
    const Source* source;
    const MeshEntry* entry;  // full detail; entry->detail[d] the coarser ones
    int part;
    const Material* material;
    Mat4 world;
    Vec3 center, half;       // the world box of the whole object
    std::vector<int> lamps;  // those reaching that box, by place in the frame's list
};

// What every piece of a batch shares.
struct StaticBatches::Group {
    const Material* exact;  // a material never merged (or none): only its own pieces
    size_t look;            // else the look its materials share
    Color baseColor;
    const MeshEntry* textureModel;
    int texturePart;
    bool castShadows, receiveShadows;
    int lightmapIndex;
    ScaleOffset lightmapScaleOffset;
    int layer;
    long long cell;
    int lampsPerDraw;

    auto Tie() const {
        auto so = lightmapScaleOffset;
        return std::make_tuple(reinterpret_cast<uintptr_t>(exact), look, baseColor.r, baseColor.g,
                               baseColor.b, baseColor.a, reinterpret_cast<uintptr_t>(textureModel),
                               texturePart, castShadows, receiveShadows, lightmapIndex, so.scaleX,
                               so.scaleY, so.offsetX, so.offsetY, layer);
    }
    bool operator<(const Group& o) const { return Tie() < o.Tie(); }
};

long long StaticBatches::CellOf(Vec3 p) {
    auto ix = static_cast<int32_t>(std::floor(p.x / kCellSize));
    auto iz = static_cast<int32_t>(std::floor(p.z / kCellSize));
    return static_cast<long long>(
        (static_cast<unsigned long long>(static_cast<uint32_t>(ix)) << 32) |
        static_cast<uint32_t>(iz));
}

void StaticBatches::Update(const std::vector<Source>& statics, const std::vector<Lamp>& lamps,
                           int lampsPerDraw, MeshLibrary& meshes) {
    cellsRebuilt_ = 0;
    // A merged material written to since: its cells again, never merging it.
    std::unordered_set<long long> dirty;
    for (const auto& b : batches_)
        for (StaticBatch::Watch& w : b->watched) {
            if (w.ref.get() == w.material && w.material->revision() == w.revision) continue;
            if (w.ref.get() == w.material && ValueOf(*w.material) == w.value) {
                w.revision = w.material->revision();
                continue;
            }
            dirty.insert(b->cell);
            if (w.ref.get()) volatile_[w.material] = w.ref;
        }
    unsigned long long sum = 0;
    for (const Source& s : statics) sum += Signature(*s.renderer);
    if (planned_ && dirty.empty() && sum == sum_ && statics.size() == count_ &&
        lampsPerDraw == lampsPerDraw_)
        return;

    // Something changed: find which cells, by comparing each renderer with
    // what it was when its cell was planned.
    ++frame_;
    lookOf_.clear();
    std::vector<std::pair<long long, const Source*>> placed;
    placed.reserve(statics.size());
    for (const Source& s : statics) {
        unsigned long long sig = Signature(*s.renderer);
        auto [it, fresh] = entries_.try_emplace(s.renderer->rendererId());
        Entry& e = it->second;
        if (fresh) {
            // The object's box centre decides its cell, for good: static
            // objects do not move.
            const Transform* t = s.renderer->transform();
            const MeshEntry& m = meshes.Get(s.filter->mesh, s.filter->roundness, t->lossyScale());
            e.cell = CellOf(t->localToWorld().MultiplyPoint(m.center));
        }
        if (fresh || e.signature != sig) dirty.insert(e.cell);
        e.signature = sig;
        e.seen = frame_;
        placed.push_back({e.cell, &s});
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.seen != frame_) {
            dirty.insert(it->second.cell);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    if (!planned_ || lampsPerDraw != lampsPerDraw_) {
        for (const auto& b : batches_) dirty.insert(b->cell);
        for (const auto& [cell, s] : placed) dirty.insert(cell);
    }
    sum_ = sum;
    count_ = statics.size();
    lampsPerDraw_ = lampsPerDraw;
    planned_ = true;
    if (dirty.empty()) return;

    auto gone = std::stable_partition(batches_.begin(), batches_.end(),
                                      [&](const auto& b) { return !dirty.count(b->cell); });
    for (auto it = gone; it != batches_.end(); ++it)
        if ((*it)->gpu >= 0) released_.push_back((*it)->gpu);
    batches_.erase(gone, batches_.end());

    // Cell by cell, each in the order the renderers came.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Source*> run;
    for (size_t i = 0; i < placed.size();) {
        size_t j = i;
        run.clear();
        while (j < placed.size() && placed[j].first == placed[i].first)
            run.push_back(placed[j++].second);
        if (dirty.count(placed[i].first)) {
            PlanCell(placed[i].first, run, lamps, meshes);
            ++cellsRebuilt_;
        }
        i = j;
    }
    ++revision_;
}

void StaticBatches::PlanCell(long long cell, const std::vector<const Source*>& sources,
                             const std::vector<Lamp>& lamps, MeshLibrary& meshes) {
    std::vector<Piece> pieces;
    std::vector<Group> keys;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Source* s : sources) {
        const MeshRenderer& r = *s->renderer;
        const Transform* t = r.transform();
        const MeshEntry& full = meshes.Get(s->filter->mesh, s->filter->roundness, t->lossyScale());
        const MeshEntry* merged = full.detail[kNearDetail];
        Mat4 world = t->localToWorld();
        Vec3 c, h;
        rmath::WorldBox(world, full.center, full.halfSize, c, h);
        lo = {std::min(lo.x, c.x - h.x), std::min(lo.y, c.y - h.y), std::min(lo.z, c.z - h.z)};
        hi = {std::max(hi.x, c.x + h.x), std::max(hi.y, c.y + h.y), std::max(hi.z, c.z + h.z)};
        const auto& mats = r.sharedMaterials;
        for (size_t i = 0; i < merged->model.parts.size(); ++i) {
            const meshes::ModelPart& part = merged->model.parts[i];
            Group g{};
            const Material* m = mats.empty() ? nullptr : mats[std::min(i, mats.size() - 1)].get();
            // Baked light read through a texture uses the plain texture
            // coordinates, which merging tiles: such surfaces keep their own.
            bool lightmapTex =
                r.lightmapIndex >= 0 &&
                r.lightmapIndex < static_cast<int>(LightmapSettings::lightmaps.size()) &&
                !LightmapSettings::lightmaps[static_cast<size_t>(r.lightmapIndex)]
                     .lightmapColor.empty();
            g.look = lightmapTex ? 0 : LookOf(m);
            g.exact = g.look ? nullptr : m;
            // The part's own colour shows only without a material; its texture
            // unless the material names one (decided when drawn).
            g.baseColor = m ? Color::white() : part.baseColor;
            if (part.image >= 0) {
                g.textureModel = merged;
                g.texturePart = static_cast<int>(i);
            } else {
                g.texturePart = -1;
            }
            g.castShadows = r.castShadows;
            g.receiveShadows = r.receiveShadows;
            g.lightmapIndex = r.lightmapIndex;
            if (r.lightmapIndex >= 0) g.lightmapScaleOffset = r.lightmapScaleOffset;
            g.layer = r.gameObject()->layer;
            pieces.push_back({s, &full, static_cast<int>(i), m, world, c, h});
            keys.push_back(g);
        }
    }
    if (pieces.empty()) return;
    // The lamps that reach each piece, by their place in the frame's list;
    // only those that reach the cell's contents at all are tried.
    Vec3 cc = (lo + hi) * 0.5f, ch = (hi - lo) * 0.5f;
    std::vector<int> near;
    for (size_t i = 0; i < lamps.size(); ++i)
        if (Reaches(lamps[i], cc, ch)) near.push_back(static_cast<int>(i));
    for (Piece& p : pieces)
        for (int i : near)
            if (Reaches(lamps[static_cast<size_t>(i)], p.center, p.half)) p.lamps.push_back(i);

    std::map<Group, std::vector<const Piece*>> groups;
    for (size_t i = 0; i < pieces.size(); ++i) groups[keys[i]].push_back(&pieces[i]);
    for (auto& [key, list] : groups) {
        Group g = key;
        g.cell = cell;
        g.lampsPerDraw = lampsPerDraw_;
        Cluster(list, g);
    }
}

void StaticBatches::Cluster(const std::vector<const Piece*>& pieces, const Group& g) {
    // Pieces are gathered by the lamps that reach them, so that each draw is
    // shaded with no more lamp slots than its pieces would be one by one:
    // pieces no lamp reaches share the cheapest draw (no lamps, light per
    // vertex at low quality); lit ones share while their lamps together fit
    // the slots each piece needs. A piece reached by more lamps than a draw
    // shades keeps company only with pieces reached by the same ones.
    struct Gathered {
        int slots;
        bool over;
        std::vector<int> lamps;
        std::vector<const Piece*> pieces;
    };
    std::vector<Gathered> out;
    std::vector<int> joined;
    for (const Piece* p : pieces) {
        const int n = static_cast<int>(p->lamps.size());
        const int slots =
            n == 0 || g.lampsPerDraw <= 0 ? 0 : surface::LightSlots(std::min(n, g.lampsPerDraw));
        const bool over = n > slots;
        Gathered* home = nullptr;
        for (Gathered& c : out) {
            if (c.slots != slots || c.over != over) continue;
            if (over) {
                if (c.lamps == p->lamps) home = &c;
            } else {
                joined.clear();
                std::set_union(c.lamps.begin(), c.lamps.end(), p->lamps.begin(), p->lamps.end(),
                               std::back_inserter(joined));
                if (static_cast<int>(joined.size()) <= slots || slots == 0) {
                    c.lamps.swap(joined);
                    home = &c;
                }
            }
            if (home) break;
        }
        if (!home) {
            out.push_back({slots, over, p->lamps, {}});
            home = &out.back();
        }
        home->pieces.push_back(p);
    }
    for (const Gathered& c : out) Emit(c.pieces, g);
}

namespace {

// The pieces' triangles at a detail level, in the world; with `colors` (a
// merged batch) each piece's material colour and tiling go into its vertices.
void Build(const std::vector<const StaticBatches::Piece*>& pieces, int detail,
           meshes::MeshData& out, std::vector<float>* colors) {
    auto meshOf = [&](const StaticBatches::Piece* p) -> const meshes::MeshData& {
        return p->entry->detail[detail]->model.parts[static_cast<size_t>(p->part)].mesh;
    };
    size_t vertexFloats = 0, indexCount = 0;
    for (const auto* p : pieces) {
        vertexFloats += meshOf(p).vertices.size();
        indexCount += meshOf(p).indices.size();
    }
    out.vertices.reserve(vertexFloats);
    out.indices.reserve(indexCount);
    if (colors) colors->reserve(vertexFloats / meshes::kFloatsPerVertex * 4);
    for (const auto* p : pieces) {
        const meshes::MeshData& md = meshOf(p);
        float nm[9];
        p->world.NormalMatrix(nm);
        // A mirroring transform turns the winding round: turn it back, so the
        // faces that cull are still the back ones.
        const bool mirrored = rmath::Determinant3(p->world) < 0;
        const uint32_t base = static_cast<uint32_t>(out.vertexCount());
        Vec2 tile{1, 1}, shift{0, 0};
        Color tint = Color::white();
        if (colors && p->material) {
            tile = p->material->mainTextureScale();
            shift = p->material->mainTextureOffset();
            tint = p->material->mainColor();
        }
        for (size_t v = 0; v + meshes::kFloatsPerVertex <= md.vertices.size();
             v += meshes::kFloatsPerVertex) {
            const float* src = &md.vertices[v];
            Vec3 pos = p->world.MultiplyPoint({src[0], src[1], src[2]});
            Vec3 n{nm[0] * src[3] + nm[3] * src[4] + nm[6] * src[5],
                   nm[1] * src[3] + nm[4] * src[4] + nm[7] * src[5],
                   nm[2] * src[3] + nm[5] * src[4] + nm[8] * src[5]};
            float len = n.length();
            if (len > 1e-20f) n = n * (1.f / len);
            out.vertices.insert(out.vertices.end(),
                                {pos.x, pos.y, pos.z, n.x, n.y, n.z, src[6] * tile.x + shift.x,
                                 src[7] * tile.y + shift.y});
            if (colors) colors->insert(colors->end(), {tint.r, tint.g, tint.b, tint.a});
        }
        for (size_t i = 0; i + 2 < md.indices.size(); i += 3) {
            uint32_t a = md.indices[i], b = md.indices[i + 1], c = md.indices[i + 2];
            if (mirrored) std::swap(b, c);
            out.indices.insert(out.indices.end(), {base + a, base + b, base + c});
        }
    }
    out.ComputeBounds();
}

}  // namespace

void StaticBatches::Emit(const std::vector<const Piece*>& pieces, const Group& g) {
    auto b = std::make_unique<StaticBatch>();
    b->id = nextId_++;
    const Material* first = pieces[0]->material;
    b->material = const_cast<Material*>(first);
    b->merged = std::any_of(pieces.begin(), pieces.end(),
                            [&](const Piece* p) { return p->material != first; });
    b->baseColor = g.baseColor;
    b->textureModel = g.textureModel;
    b->texturePart = g.texturePart;
    b->castShadows = g.castShadows;
    b->receiveShadows = g.receiveShadows;
    b->lightmapIndex = g.lightmapIndex;
    b->lightmapScaleOffset = g.lightmapScaleOffset;
    b->layer = g.layer;
    b->cell = g.cell;
    for (const Piece* p : pieces) {
        unsigned long long id = p->source->renderer->rendererId();
        if (b->members.empty() || b->members.back() != id) {
            b->members.push_back(id);
            b->boxes.push_back({p->center, p->half});
        }
        if (p->entry->detail[kFarDetail] != p->entry->detail[kNearDetail])
            b->curvedRadius = std::max(b->curvedRadius, p->half.length());
        if (!b->merged || !p->material) continue;
        bool known = std::any_of(b->watched.begin(), b->watched.end(),
                                 [&](const auto& w) { return w.material == p->material; });
        if (!known)
            b->watched.push_back({const_cast<Material*>(p->material), p->material,
                                  p->material->revision(), ValueOf(*p->material)});
    }
    Build(pieces, kNearDetail, b->mesh, b->merged ? &b->colors : nullptr);
    if (b->curvedRadius > 0)
        Build(pieces, kFarDetail, b->coarse, b->merged ? &b->coarseColors : nullptr);
    const meshes::MeshData& out = b->mesh;
    b->center = (out.boundsMin + out.boundsMax) * 0.5f;
    b->halfSize = (out.boundsMax - out.boundsMin) * 0.5f;
    b->triangles = static_cast<int>(out.indices.size() / 3);
    batches_.push_back(std::move(b));
}

bool StaticBatches::Volatile(const Material* m) {
    auto it = volatile_.find(m);
    if (it == volatile_.end()) return false;
    if (it->second.get() == m) return true;
    volatile_.erase(it);  // that one is gone; this is another at its address
    return false;
}

size_t StaticBatches::LookOf(const Material* m) {
    if (!m || Volatile(m)) return 0;
    if (auto it = lookOf_.find(m); it != lookOf_.end()) return it->second;
    auto [it, fresh] = lookIds_.try_emplace(LookText(*m), lookIds_.size() + 1);
    return lookOf_[m] = it->second;
}

void StaticBatches::Clear() {
    batches_.clear();
    entries_.clear();
    released_.clear();
    lookOf_.clear();
    volatile_.clear();
    sum_ = 0;
    count_ = 0;
    lampsPerDraw_ = -1;
    planned_ = false;
    ++revision_;
}

std::vector<int> StaticBatches::TakeReleasedGpuSlots() {
    std::vector<int> out;
    out.swap(released_);
    return out;
}

std::vector<const StaticBatch*> StaticBatches::BatchesOf(unsigned long long rendererId) const {
    std::vector<const StaticBatch*> out;
    for (const auto& b : batches_)
        if (std::find(b->members.begin(), b->members.end(), rendererId) != b->members.end())
            out.push_back(b.get());
    return out;
}

}  // namespace kb
