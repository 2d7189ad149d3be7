// The engine: owns the scenes, the clock, the scheduler and the step lists, and
// runs one frame in this fixed order (tests rely on it):
//
//   1. input      Input::BeginFrame, the front end's poller, then input hooks
//   2. fixed      for each fixed step the scaled clock owes: pending Starts,
//                 FixedUpdate of every active component, then each fixed-step
//                 hook (physics steps and delivers its buffered trigger and
//                 collision events)
//   3. update     pending Starts, then Update
//   4. scheduled  due named calls, then resumed step lists
//   5. late       LateUpdate
//   6. queue      the main-thread queue (SDK callbacks), then background asset
//                 loads requested on earlier frames complete
//   7. destroy    objects and components destroyed this frame
//   8. scene      a requested scene switch, or a background load's progress
//   9. render     the render hook, if any
//
// One engine exists at a time; it is reached through Engine::current().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/routines.h"
#include "engine/core/scheduler.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace kb {

struct EngineConfig {
    // Folder that holds the content (scene files, catalog); empty: $KB_CONTENT_DIR or ./content.
    std::string contentDir;
    uint32_t seed = 1;
};

struct SceneLoadJob;
class AssetCatalog;

class Engine {
  public:
    explicit Engine(EngineConfig cfg = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    static Engine* current();
    // Run before a newly loaded scene's objects wake (and when a test resets
    // the active scene), in the order added: the modules below game logic put
    // what a scene owns (sky, fog, light maps, shared materials) back to where
    // a scene starts, so nothing one scene set leaks into the next. Static, so
    // a module registers once when the program loads.
    static void AddSceneStartReset(void (*reset)());

    // A part of the engine kept in a library above this one (the physics
    // world). Every registered module is made with each engine, at the end of
    // its construction, and dropped after every object is gone, newest first.
    class Module {
      public:
        virtual ~Module() = default;
    };
    // Static, so a library registers once when the program loads; the slot it
    // returns finds that module of the current engine through module(slot).
    static int AddModule(std::unique_ptr<Module> (*make)(Engine&));
    Module* module(int slot) const;

    // Runs one frame of `unscaledDt` seconds.
    void Frame(float unscaledDt);
    // Convenience for tests: frames of dt until `seconds` of unscaled time passed.
    void RunFor(float seconds, float dt);

    // Hooks for the modules below game logic.
    void SetInputPoller(std::function<void()> fn) { poller_ = std::move(fn); }
    // Runs right after the front end's poller, in the input step (scripted
    // input on top of real devices). Returns an id.
    int AddInputHook(std::function<void()> fn);
    void RemoveInputHook(int id);
    void SetRenderHook(std::function<void()> fn) { render_ = std::move(fn); }
    // Runs after FixedUpdate in each fixed step, in the order added. Returns an id.
    int AddFixedStepHook(std::function<void(float)> fn);
    void RemoveFixedStepHook(int id);
    // Called at the end of each frame after scene changes (for modules' bookkeeping).
    int AddFrameEndHook(std::function<void()> fn);
    void RemoveFrameEndHook(int id);
    // Called with each object just before it is deleted.
    int AddDestroyHook(std::function<void(GameObject*)> fn);
    void RemoveDestroyHook(int id);

    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Sends OnApplicationQuit to every live component.
    void NotifyQuit();
    void NotifyPause(bool paused);

    // Clock.
    struct Clock {
        float timeScale = 1;
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        float fixedDeltaTime = 0.02f;
        double time = 0;
        double unscaledTime = 0;
        double fixedAccumulator = 0;
        int frameCount = 0;
        bool inFixedStep = false;
        float maximumDeltaTime = 0.3333f;  // a long stall is not caught up step by step
    };
    Clock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    RoutineRunner& routines() { return routines_; }
    const std::string& contentDir() const { return contentDir_; }
    AssetCatalog& assets() { return *assets_; }

    // Scenes.
    Scene* activeScene() const { return active_.get(); }
    Scene* persistentScene() const { return persistent_.get(); }
    // Where loaded templates (prefabs) live: never updated, never found.
    Scene* templateScene() const { return templates_.get(); }
    std::vector<BuildEntry>& buildList() { return buildList_; }
    // Reads content/<file> as the build list; false with a log line on error.
    bool LoadBuildList(const std::string& file = "scenes/build_list.json");
    // Replaces the active scene with an empty one of this name (tests and tools).
    Scene* ResetActiveScene(const std::string& name = "Untitled");
    bool RequestSceneLoad(const BuildEntry& entry);
    std::shared_ptr<AsyncOperation> RequestSceneLoadAsync(const BuildEntry& entry);
    // Every scene with live objects, persistent first.
    std::vector<Scene*> liveScenes() const;

    // Object model plumbing (used by object.cpp and the scene loader).
    Scene* sceneForNewObjects() const;
    // The scene set for new objects, or null when they go to the active one.
    // Save and restore this, not sceneForNewObjects(): a restored active scene
    // would outlive the scene switch that frees it.
    Scene* sceneForNewObjectsOverride() const { return creationScene_; }
    void SetSceneForNewObjects(Scene* s) { creationScene_ = s; }
    void Adopt(Scene* scene, GameObject* obj);
    // Moves `obj` (with its subtree) to another scene.
    void MoveToScene(GameObject* obj, Scene* to);
    void ScheduleDestroy(Object* obj);
    void ComponentAttached(Component* c);
    void RunAwakeAndEnable(GameObject* root);
    void OnActiveChanged(GameObject* root, bool nowActive);
    void OnComponentEnabledChanged(Component* c, bool nowEnabled);
    void ForgetComponent(Component* c);
    bool deferringAwake() const { return deferAwake_ > 0; }
    void BeginDeferAwake() { ++deferAwake_; }
    void EndDeferAwake() { --deferAwake_; }

    // Calls fn, catching and logging what it throws, naming the component and callback.
    template <class F>
    static void Guard(Component* c, const char* what, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogCallbackError(c, what, e.what());
        } catch (...) {
            LogCallbackError(c, what, "unknown exception");
        }
    }
    static void LogCallbackError(Component* c, const char* what, const char* error);

  private:
    void FixedSteps();
    void RunStarts();
    // Calls fn on every started, enabled component active in the hierarchy.
    // With a pass bit, components whose type has no such callback are skipped.
    template <class F>
    void ForEachActive(F&& fn) {
        const size_t n = components_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components_[i];
            if (!c || !c->started_ || !c->enabled_ || !c->onEnableCalled_) continue;
            if (!c->gameObject_->activeInHierarchy()) continue;
            fn(c);
        }
    }
    // The same over one per-frame pass (0 FixedUpdate, 1 Update, 2 LateUpdate).
    // A component whose type turns out to have no such callback leaves that
    // pass's list after its first call, so a frame costs only what is used.
    template <class F>
    void ForEachInPass(int pass, F&& fn) {
        auto& list = passes_[pass];
        const unsigned char bit = static_cast<unsigned char>(1u << pass);
        const size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
            // Components are separate allocations and the loop is bound by
            // their cache misses: ask for the flags and the vtable pointer of a
            // few components ahead while this one runs.
            if (i + 12 < n)
                if (const char* ahead = reinterpret_cast<const char*>(list[i + 12])) {
                    __builtin_prefetch(ahead);
                    __builtin_prefetch(ahead + 64);
                }
            Component* c = list[i];
            if (!c || !c->started_ || !c->enabled_ || !c->onEnableCalled_ || !c->objectActive_)
                continue;
            fn(c);
            if (list[i] == c && (c->noPass_ & bit)) {
                list[i] = nullptr;
                c->passSlot_[pass] = -1;
                ++passHoles_[pass];
            }
        }
    }
    void DestroyPending();
    void DestroyNow(GameObject* obj, std::unordered_set<GameObject*>& doomed);
    void DestroyComponentNow(Component* c);
    void UnloadScene(Scene* s);
    void AdvanceSceneLoad();
    void SwitchToLoaded(std::unique_ptr<Scene> scene);

    EngineConfig cfg_;
    std::string contentDir_;
    Clock clock_;
    Scheduler scheduler_;
    RoutineRunner routines_;
    std::unique_ptr<Scene> active_, persistent_, templates_;
    Scene* creationScene_ = nullptr;
    std::vector<BuildEntry> buildList_;
    std::function<void()> poller_, render_;
    std::vector<std::pair<int, std::function<void(float)>>> fixedHooks_;
    std::vector<std::pair<int, std::function<void()>>> inputHooks_;
    std::vector<std::pair<int, std::function<void()>>> frameEndHooks_;
    std::vector<std::pair<int, std::function<void(GameObject*)>>> destroyHooks_;
    int nextHookId_ = 1;
    // Every component ever attached and not yet destroyed, in attachment order;
    // null slots are compacted at the end of the frame.
    std::vector<Component*> components_;
    std::vector<Component*> passes_[3];
    // Empty slots in components_ and in each pass list, compacted at frame end.
    size_t componentHoles_ = 0;
    size_t passHoles_[3] = {0, 0, 0};
    std::vector<Component*> pendingStart_;
    std::vector<Object*> destroyQueue_;
    std::unique_ptr<SceneLoadJob> loadJob_;
    std::unique_ptr<AssetCatalog> assets_;
    std::vector<std::unique_ptr<Module>> modules_;  // by slot
    bool quitRequested_ = false;
    int deferAwake_ = 0;
};

}  // namespace kb
