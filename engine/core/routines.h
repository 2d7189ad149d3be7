// Runs the step lists (coroutines) of components.
//
// What must stay true:
// - A routine runs up to its first wait when started, then resumes at most
//   once per frame pass; one started during a pass is not resumed in it.
// - A stopped routine never resumes; its frame is freed at a safe point (never
//   while it is executing, since a routine may stop itself).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/routine.h"

namespace kb {

class Component;
class GameObject;

class RoutineRunner {
  public:
    RoutineHandle Start(Component* owner, const std::string& name, Routine r);
    void Stop(const Component* owner, const std::string& name);
    void Stop(RoutineHandle h);
    void StopAll(const Component* owner);
    void StopAllOnObject(const GameObject* go);
    void Resume(double scaledNow, double unscaledNow);
    int running() const;
    void Clear();

  private:
    struct Entry {
        int id;
        Component* owner;
        std::string name;
        Routine::Handle h;
        bool stopped;
    };
    // True when the routine is finished (or failed).
    bool Step(Entry& e, Routine::Handle h, double scaledNow, double unscaledNow, int depth);
    void Sweep();
    // Entries are heap-held so a stop flag stays put while the list grows.
    std::vector<std::unique_ptr<Entry>> list_;
    int nextId_ = 1;
    int resuming_ = 0;
};

}  // namespace kb
