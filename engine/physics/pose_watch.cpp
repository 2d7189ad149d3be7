#include "engine/physics/pose_watch.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace kb::physics_detail {

namespace {
// Bit for bit, not by value: -0 and 0 are different poses to the cache, and a
// NaN is the same as itself, so a pose that did not change is never re-read.
bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}
bool SameBits(const Vec3& a, const Vec3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
bool SameBits(const Quat& a, const Quat& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}
}  // namespace

void PoseWatch::BeginPass() {
    ++pass_;
}

int PoseWatch::Make(const Transform* t) {
    auto [it, added] = index_.try_emplace(t, static_cast<int>(nodes_.size()));
    if (added) {
        Node n;
        n.parent = t->parent();
        n.pos = t->localPosition();
        n.rot = t->localRotation();
        n.scale = t->localScale();
        // Seen for the first time: whoever reads below it reads afresh.
        n.changed = pass_;
        nodes_.push_back(n);
    }
    return it->second;
}

uint64_t PoseWatch::Compare(int node, const Transform* t) {
    const auto i = static_cast<size_t>(node);
    const Transform* parent = t->parent();
    {
        Node& n = nodes_[i];
        n.checked = pass_;
        if (parent != n.parent || !SameBits(n.pos, t->localPosition()) ||
            !SameBits(n.rot, t->localRotation()) || !SameBits(n.scale, t->localScale())) {
            if (parent != n.parent) n.parentNode = -1;
            n.parent = parent;
            n.pos = t->localPosition();
            n.rot = t->localRotation();
            n.scale = t->localScale();
            n.changed = pass_;
        }
    }
    if (!parent) return nodes_[i].changed;
    if (nodes_[i].parentNode < 0) {
        const int up = Make(parent);  // may move nodes_: no reference is held across it
        nodes_[i].parentNode = up;
    }
    const uint64_t above = ChangedAt(nodes_[i].parentNode, parent);
    nodes_[i].changed = std::max(nodes_[i].changed, above);
    return nodes_[i].changed;
}

void PoseWatch::Trim(size_t watched) {
    if (nodes_.size() <= 4 * watched + 256) return;
    nodes_.clear();
    index_.clear();
    ++generation_;
}

}  // namespace kb::physics_detail
