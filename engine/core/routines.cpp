/*
 * Runs coroutines pass by pass. Start takes a new routine to its first wait and then lists it;
 * Resume gives the listed ones a Step, which checks the wait and continues the routine when it is
 * met. Stopping sets a flag, and Sweep drops flagged entries and destroys their frames. resuming_
 * holds Sweep back while routine code may be running; it is a counter because a routine can call
 * Start during a pass.
 */
#include "engine/core/routines.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

namespace {
// The address must belong to a Routine frame, since the promise is read through the result.
Routine::Handle AsRoutine(std::coroutine_handle<> h) {
    return Routine::Handle::from_address(h.address());
}

bool Failed(Routine::Handle h, const Component* owner) {
    auto err = h.promise().error;
    if (!err) return false;
    // Cleared so that the same error is reported once.
    h.promise().error = nullptr;
    std::string what = "unknown error";
    try {
        std::rethrow_exception(err);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string type = owner && owner->typeInfo() ? owner->typeInfo()->name : "component";
    Debug::Log("Exception in " + type + " step list: " + what);
    return true;
}
}  // namespace

RoutineHandle RoutineRunner::Start(Component* owner, const std::string& name, Routine r) {
    if (!r.valid()) return {};
    auto e = std::make_unique<Entry>(Entry{nextId_++, owner, name, r.release(), false});
    int id = e->id;
    // Run up to the first wait now; the entry is appended afterwards so a
    // routine started during a pass is not resumed again in that pass.
    ++resuming_;
    bool done = Step(*e, e->h, -1, -1, 0);
    // Entries flagged during this first run stay in the list, without being resumed, until the
    // next Sweep.
    --resuming_;
    if (done || e->stopped) {
        e->h.destroy();
        return done ? RoutineHandle{} : RoutineHandle{id};
    }
    list_.push_back(std::move(e));
    return {id};
}

bool RoutineRunner::Step(Entry& e, Routine::Handle h, double scaledNow, double unscaledNow,
                         int depth) {
    // scaledNow < 0 marks the first run at start: resume without checking a wait.
    bool first = scaledNow < 0;
    for (;;) {
        if (e.stopped) return false;
        RoutineWait& w = h.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::None:
                ready = true;
                break;
            case RoutineWait::Kind::NextFrame:
                ready = !first;
                break;
            case RoutineWait::Kind::Scaled:
                ready = !first && Engine::current()->clock().time >= w.until;
                break;
            case RoutineWait::Kind::Unscaled:
                ready = !first && Engine::current()->clock().unscaledTime >= w.until;
                break;
            case RoutineWait::Kind::Until:
                ready = !first && w.condition && w.condition();
                break;
            case RoutineWait::Kind::Child: {
                Routine::Handle child = AsRoutine(w.child);
                if (!child.done()) {
                    if (depth > 64) return false;
                    // A child that fails also returns true, so its parent goes on after it. While
                    // the child still waits, the parent is not resumed.
                    bool childDone = Step(e, child, first ? -1 : scaledNow, unscaledNow, depth + 1);
                    if (!childDone) return false;
                }
                ready = true;
                break;
            }
        }
        if (!ready) return false;
        // Reset before resuming, because the routine stores its next wait here while it runs.
        w = RoutineWait{};
        h.resume();
        if (Failed(h, e.owner)) return true;
        if (h.done()) return true;
        // A fresh child starts at once; timed waits start counting now.
        if (h.promise().wait.kind != RoutineWait::Kind::Child) return false;
        // The loop goes round to run the new child to its first wait. If the child finishes
        // without waiting, the parent continues in this same call.
        first = true;
    }
}

void RoutineRunner::Stop(const Component* owner, const std::string& name) {
    for (auto& e : list_)
        if (e->owner == owner && e->name == name) e->stopped = true;
    if (!resuming_) Sweep();
}

void RoutineRunner::Stop(RoutineHandle h) {
    for (auto& e : list_)
        if (e->id == h.id) e->stopped = true;
    if (!resuming_) Sweep();
}

void RoutineRunner::StopAll(const Component* owner) {
    for (auto& e : list_)
        if (e->owner == owner) e->stopped = true;
    if (!resuming_) Sweep();
}

void RoutineRunner::StopAllOnObject(const GameObject* go) {
    for (auto& e : list_)
        if (e->owner && e->owner->gameObject() == go) e->stopped = true;
    if (!resuming_) Sweep();
}

void RoutineRunner::Resume(double scaledNow, double unscaledNow) {
    ++resuming_;
    size_t n = list_.size();
    for (size_t i = 0; i < n && i < list_.size(); ++i) {
        // Index, not iterator: a routine may start others, growing the list.
        Entry& e = *list_[i];
        if (e.stopped) continue;
        // Flagged rather than erased, so the indexes stay put until the Sweep below.
        if (Step(e, e.h, scaledNow, unscaledNow, 0)) e.stopped = true;
    }
    --resuming_;
    Sweep();
}

void RoutineRunner::Sweep() {
    if (resuming_) return;
    // Stable, so the survivors keep their order of resumption.
    auto it = std::stable_partition(list_.begin(), list_.end(),
                                    [](const std::unique_ptr<Entry>& e) { return !e->stopped; });
    std::vector<Routine::Handle> dead;
    // The handles are saved first, as erasing an Entry does not destroy its frame and would lose
    // the handle.
    for (auto d = it; d != list_.end(); ++d) dead.push_back((*d)->h);
    list_.erase(it, list_.end());
    // Destroying a frame runs destructors of its locals, which may stop other
    // routines; the list is already consistent by then.
    for (auto h : dead) h.destroy();
}

int RoutineRunner::running() const {
    int n = 0;
    for (auto& e : list_)
        if (!e->stopped) ++n;
    return n;
}

void RoutineRunner::Clear() {
    // During a pass Sweep returns at once, and the frames go when the pass ends.
    for (auto& e : list_) e->stopped = true;
    Sweep();
}

}  // namespace kb
