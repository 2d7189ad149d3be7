/*
 * Keeps named component calls in a map sorted by due time and then sequence number, with a second
 * index from each component to its keys, so that cancelling and querying need not scan the whole
 * queue. Every change has to reach both containers. RunDue takes each due entry out of both,
 * queues the next round if it repeats, and only then calls the operation.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace kb {

bool Scheduler::Add(Component* c, const std::string& op, double due, double period) {
    const TypeInfo* t = c ? c->typeInfo() : nullptr;
    if (!t || !t->FindOp(op)) {
        Debug::Log("Trying to Invoke method: " + (t ? t->name : std::string("?")) + "." + op +
                   " couldn't be called.");
        return false;
    }
    // The sequence number makes every key unique, so the emplace cannot collide, and calls with
    // equal due times keep their scheduling order.
    Key k{due, nextSeq_++};
    queue_.emplace(k, Entry{c, op, period});
    byComponent_[c].push_back(k);
    return true;
}

void Scheduler::Unindex(const Component* c, const Key& k) {
    auto it = byComponent_.find(c);
    if (it == byComponent_.end()) return;
    auto& v = it->second;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Key& x) { return x.seq == k.seq; }),
            v.end());
    // An empty list must go, because IsPending(c) only tests whether the component has an index
    // entry.
    if (v.empty()) byComponent_.erase(it);
}

void Scheduler::Cancel(const Component* c, const std::string& op) {
    auto it = byComponent_.find(c);
    if (it == byComponent_.end()) return;
    auto& keys = it->second;
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [&](const Key& k) {
                                  auto q = queue_.find(k);
                                  if (q == queue_.end()) return true;
                                  if (q->second.op != op) return false;
                                  queue_.erase(q);
                                  return true;
                              }),
               keys.end());
    if (keys.empty()) byComponent_.erase(it);
}

// Entries hold raw pointers, so this has to run before a component is freed.
void Scheduler::CancelAll(const Component* c) {
    auto it = byComponent_.find(c);
    if (it == byComponent_.end()) return;
    for (auto& k : it->second) queue_.erase(k);
    byComponent_.erase(it);
}

bool Scheduler::IsPending(const Component* c, const std::string& op) const {
    auto it = byComponent_.find(c);
    if (it == byComponent_.end()) return false;
    for (auto& k : it->second) {
        auto q = queue_.find(k);
        if (q != queue_.end() && q->second.op == op) return true;
    }
    return false;
}

bool Scheduler::IsPending(const Component* c) const {
    return byComponent_.count(c) > 0;
}

void Scheduler::RunDue(double now) {
    const uint64_t passStart = nextSeq_;
    // Walk in due order; entries added during the pass have seq >= passStart and
    // are skipped, and erasing the entry before the call keeps the walk valid
    // whatever the call cancels or adds.
    auto it = queue_.begin();
    while (it != queue_.end() && it->first.due <= now) {
        if (it->first.seq >= passStart) {
            ++it;
            continue;
        }
        Key k = it->first;
        Entry e = std::move(it->second);
        queue_.erase(it);
        Unindex(e.target, k);
        // With due 1.0 and period 0.5, a pass at 1.2 gives 1.5; a pass at 3.0 gives 3.0, so missed
        // rounds are not made up.
        if (e.period >= 0) {
            // Reschedule first, so the call may cancel its own repetition.
            double next = std::max(k.due + e.period, now + (e.period > 0 ? 0 : 1e-9));
            Key nk{next, nextSeq_++};
            queue_.emplace(nk, Entry{e.target, e.op, e.period});
            byComponent_[e.target].push_back(nk);
        }
        Component* target = e.target;
        Engine::Guard(target, e.op.c_str(), [&] { target->CallOperation(e.op); });
        // The call may have erased any entry, so the position is looked up again; k itself is
        // gone, which makes this the next later key.
        it = queue_.lower_bound(Key{k.due, k.seq});
    }
}

// nextSeq_ is not reset, so calls added after a Clear made during a pass still wait for the next
// one.
void Scheduler::Clear() {
    queue_.clear();
    byComponent_.clear();
}

}  // namespace kb
