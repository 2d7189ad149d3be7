// Named calls scheduled on components, on scaled game time.
//
// What must stay true:
// - Calls due at the same time run in the order they were scheduled.
// - A call scheduled while due calls are running (including the next round of
//   a repeating call) does not run in that same pass.
// - A call whose component was destroyed never runs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/object.h"

namespace kb {

class Scheduler {
  public:
    // period < 0: once. Returns false (and schedules nothing) when `c` has no such operation.
    bool Add(Component* c, const std::string& op, double due, double period);
    void Cancel(const Component* c, const std::string& op);
    void CancelAll(const Component* c);
    bool IsPending(const Component* c, const std::string& op) const;
    bool IsPending(const Component* c) const;
    // Runs every call due at `now` that was scheduled before this pass began.
    void RunDue(double now);
    size_t pending() const { return queue_.size(); }
    void Clear();

  private:
    struct Key {
        double due;
        uint64_t seq;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : seq < o.seq; }
    };
    struct Entry {
        Component* target;
        std::string op;
        double period;
    };
    void Unindex(const Component* c, const Key& k);
    std::map<Key, Entry> queue_;
    std::unordered_map<const Component*, std::vector<Key>> byComponent_;
    uint64_t nextSeq_ = 1;
};

}  // namespace kb
