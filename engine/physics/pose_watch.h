// Which Transforms under the world's colliders changed, without computing a
// single world pose: every Transform on the way from a collider to its root is
// a node holding the local pose and parent it had when last compared, shared by
// every collider below it and compared at most once per pass. A collider whose
// nodes all stand as they were when it last read its pose would read the same
// pose again (a world pose is a pure function of that chain), so the city's
// static colliders cost a few comparisons a step instead of a matrix chain.
//
// What must stay true:
// - A node's Transform is only read through a live collider's Transform or a
//   live child's parent pointer; the recorded pointers are compared, never
//   followed, so a freed Transform is never touched. A new Transform at a freed
//   one's address that matches its record bit for bit has the same pose.
// - Nothing here changes what the world reads: a changed chain is read with the
//   Transform's own functions, exactly as before.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/object.h"

namespace kb::physics_detail {

class PoseWatch {
  public:
    // A new pass: what changes from now on is seen by ChangedAt again.
    void BeginPass();
    uint64_t pass() const { return pass_; }
    // The node of a live Transform; `slot` and `generation` cache it for the caller
    // (a cleared watch hands out new nodes).
    int NodeOf(const Transform* t, int& slot, uint32_t& generation) {
        if (generation == generation_ && slot >= 0) return slot;
        slot = Make(t);
        generation = generation_;
        return slot;
    }
    // The pass in which the chain from `t` (the live Transform of `node`) up to
    // its root was last seen to change; compared now if not yet in this pass.
    uint64_t ChangedAt(int node, const Transform* t) {
        const Node& n = nodes_[static_cast<size_t>(node)];
        return n.checked == pass_ ? n.changed : Compare(node, t);
    }
    // Drops every node once most of them belong to Transforms no longer watched
    // (called with the number of colliders still watched).
    void Trim(size_t watched);
    size_t size() const { return nodes_.size(); }

  private:
    struct Node {
        const Transform* parent = nullptr;  // compared only
        int parentNode = -1;
        Vec3 pos;
        Quat rot;
        Vec3 scale;
        uint64_t checked = 0;  // pass of the last comparison
        uint64_t changed = 0;  // pass in which it or a node above it last changed
    };
    int Make(const Transform* t);
    uint64_t Compare(int node, const Transform* t);

    std::vector<Node> nodes_;
    std::unordered_map<const Transform*, int> index_;
    uint64_t pass_ = 1;
    uint32_t generation_ = 1;
};

}  // namespace kb::physics_detail
