/*
 * Runs the game loop: advances the clock, calls component callbacks in a fixed order, and carries
 * out destruction and scene changes near the end of the frame. Callbacks and SceneManager only
 * queue such work; DestroyPending and AdvanceSceneLoad perform it once the update passes are over.
 * Components sit in flat lists by stored index, where removal leaves a null slot that Frame
 * squeezes out later. The static Time and SceneManager calls reach the running engine through
 * g_current and give defaults or a failure when there is none.
 */
#include "engine/core/engine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <unordered_set>

#include "engine/core/asset_catalog.h"
#include "engine/core/content_path.h"
#include "engine/core/scene_file.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/random.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace kb {

namespace {
// Looks a hook up by id in the real list while a copy is being run. A hook added during the round
// is not in the copy, so it first runs in the next round.
template <class V>
bool HookLive(const V& hooks, int id) {
    for (auto& h : hooks)
        if (h.first == id) return true;
    return false;
}
}  // namespace

namespace {
// Set early in the constructor and cleared at the very end of the destructor, so callbacks run
// during shutdown still find the engine.
Engine* g_current = nullptr;
// Made on first use: libraries register from their static initialisers.
std::vector<std::unique_ptr<Engine::Module> (*)(Engine&)>& ModuleFactories() {
    static std::vector<std::unique_ptr<Engine::Module> (*)(Engine&)> f;
    return f;
}
// Objects built per frame by a background load: enough to keep a large level
// moving, small enough to keep frames short.
constexpr int kObjectsPerLoadFrame = 250;
}  // namespace

// One scene load in progress. AdvanceSceneLoad picks up where it stopped from these fields: no
// `scene` means the file is still to be read, `built` false means objects are still being made.
// `builder` is declared after `scene` so that it is destroyed first, while the scene it was given
// still exists.
struct SceneLoadJob {
    BuildEntry entry;
    std::shared_ptr<AsyncOperation> op;  // null for an at-once load
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneBuilder> builder;
    bool built = false;
};

Scene::Scene() = default;
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed() && !o->transform()->parent()) out.push_back(o.get());
    return out;
}

namespace detail {
double ScaledClock() {
    return g_current ? g_current->clock().time : 0;
}
double UnscaledClock() {
    return g_current ? g_current->clock().unscaledTime : 0;
}
}  // namespace detail

Engine::Engine(EngineConfig cfg) : cfg_(std::move(cfg)) {
    // Thrown from the constructor, so ~Engine does not run for the refused engine and g_current
    // keeps pointing at the first one.
    if (g_current) throw std::logic_error("only one engine may run at a time");
    g_current = this;
    contentDir_ = cfg_.contentDir;
    assets_ = std::make_unique<AssetCatalog>();
    // The configured folder wins, then a non-empty environment variable, then "content" relative
    // to the working directory.
    if (contentDir_.empty()) {
        const char* env = std::getenv("KB_CONTENT_DIR");
        contentDir_ = env && *env ? env : "content";
    }
    auto make = [](const char* name) {
        auto s = std::make_unique<Scene>();
        s->name_ = name;
        s->loaded_ = true;
        return s;
    };
    persistent_ = make("DontDestroyOnLoad");
    templates_ = make("(templates)");
    active_ = make("Untitled");
    Random::InitState(cfg_.seed);
    Input::Reset();
    // Last, so each factory receives an engine whose scenes, random state and input are already
    // set up.
    for (auto make : ModuleFactories()) modules_.push_back(make(*this));
}

Engine::~Engine() {
    // Shut down as a scene change would: every live component hears OnDisable
    // and OnDestroy, then everything is freed.
    for (Scene* s : {active_.get(), persistent_.get()}) UnloadScene(s);
    DestroyPending();
    // Templates bypass the destroy queue: they are dropped here directly, with no OnDisable or
    // OnDestroy sent by this code.
    templates_->objects_.clear();
    routines_.Clear();
    scheduler_.Clear();
    while (!modules_.empty()) modules_.pop_back();
    g_current = nullptr;
}

// The returned slot is the position in the factory list. The constructor calls the factories in
// that order, so the same number indexes modules_. A factory added while an engine runs takes
// effect only in the next engine; until then module() gives null for its slot.
int Engine::AddModule(std::unique_ptr<Module> (*make)(Engine&)) {
    ModuleFactories().push_back(make);
    return static_cast<int>(ModuleFactories().size()) - 1;
}

Engine::Module* Engine::module(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < modules_.size()
               ? modules_[static_cast<size_t>(slot)].get()
               : nullptr;
}

namespace {
std::vector<void (*)()>& SceneStartResets() {
    static std::vector<void (*)()> resets;
    return resets;
}
// Runs after the old scene's objects are destroyed and before the new scene is put in place, so
// OnDestroy still sees the old values and Awake sees the reset ones.
void RunSceneStartResets() {
    for (void (*reset)() : SceneStartResets()) reset();
}
}  // namespace

void Engine::AddSceneStartReset(void (*reset)()) {
    if (reset) SceneStartResets().push_back(reset);
}

Engine* Engine::current() {
    return g_current;
}

void Engine::LogCallbackError(Component* c, const char* what, const char* error) {
    std::string type = c && c->typeInfo() ? c->typeInfo()->name : "component";
    std::string obj = c && c->gameObject() ? c->gameObject()->name() : "?";
    Debug::Log("Exception in " + type + "." + what + " on '" + obj + "': " + error);
}

// ---- the frame -----------------------------------------------------------------

void Engine::Frame(float dt) {
    if (dt < 0) dt = 0;
    Clock& c = clock_;
    c.frameCount++;
    c.unscaledDeltaTime = dt;
    // The cap applies to scaled time only. With a maximum of 0.1 and timeScale 1, a frame of 0.5 s
    // moves `time` by 0.1 but `unscaledTime` by the full 0.5.
    c.deltaTime = std::min(dt, c.maximumDeltaTime) * c.timeScale;
    c.time += c.deltaTime;
    c.unscaledTime += dt;

    // 1. input
    Input::BeginFrame();
    if (poller_) poller_();
    for (auto hooks = inputHooks_; auto& [id, fn] : hooks)
        if (HookLive(inputHooks_, id)) fn();
    // 2. fixed steps
    FixedSteps();
    // 3. update
    RunStarts();
    ForEachInPass(1, [](Component* x) { Guard(x, "Update", [x] { x->Update(); }); });
    // 4. scheduled calls, then step lists
    scheduler_.RunDue(c.time);
    routines_.Resume(c.time, c.unscaledTime);
    // 5. late update
    ForEachInPass(2, [](Component* x) { Guard(x, "LateUpdate", [x] { x->LateUpdate(); }); });
    // 6. work posted from other threads
    MainThread::Drain();
    assets_->Pump(c.frameCount);
    // 7. deferred destruction
    DestroyPending();
    // 8. scene switch
    AdvanceSceneLoad();
    // Hooks may add or remove hooks (a module made on first use): run a copy,
    // skipping any removed meanwhile.
    for (auto hooks = frameEndHooks_; auto& [id, fn] : hooks)
        if (HookLive(frameEndHooks_, id)) fn();
    // Compact the component list (destroyed slots are null).
    if (componentHoles_ > 64) {
        // Waiting for more than 64 holes spares most frames the sweep. Every survivor moves, so
        // its stored index must be rewritten at once: ForgetComponent finds the slot through it.
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr),
                          components_.end());
        for (size_t i = 0; i < components_.size(); ++i)
            components_[i]->engineIndex_ = static_cast<int>(i);
        componentHoles_ = 0;
    }
    for (int p = 0; p < 3; ++p) {
        auto& list = passes_[p];
        if (passHoles_[p] <= 64) continue;
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        for (size_t i = 0; i < list.size(); ++i) list[i]->passSlot_[p] = static_cast<int>(i);
        passHoles_[p] = 0;
    }
    // 9. render
    if (render_) render_();
}

void Engine::RunFor(float seconds, float dt) {
    // The half step taken off absorbs rounding. For 1 s at 0.25 the end lies 0.875 ahead, so
    // frames start at 0, 0.25, 0.5 and 0.75: exactly four. `dt` must be above zero, or the clock
    // never reaches the end.
    double end = clock_.unscaledTime + seconds - dt * 0.5;
    while (clock_.unscaledTime < end) Frame(dt);
}

void Engine::FixedSteps() {
    Clock& c = clock_;
    // What is left over carries to the next frame: with a fixed step of 0.02, a frame of 0.05 runs
    // two steps and keeps 0.01. At timeScale 0 nothing is added.
    c.fixedAccumulator += c.deltaTime;
    float saved = c.deltaTime;
    // A small tolerance keeps a step from slipping to the next frame through
    // rounding when the frame step is a multiple of the fixed step.
    while (c.fixedAccumulator >= c.fixedDeltaTime - 1e-7) {
        c.fixedAccumulator -= c.fixedDeltaTime;
        c.inFixedStep = true;
        // Code that reads Time::deltaTime inside FixedUpdate must get the fixed step; the frame's
        // own value is put back after each step.
        c.deltaTime = c.fixedDeltaTime;
        // Run ahead of every step, so a component enabled during one step is started before the
        // next step's FixedUpdate pass.
        RunStarts();
        ForEachInPass(0, [](Component* x) { Guard(x, "FixedUpdate", [x] { x->FixedUpdate(); }); });
        for (auto hooks = fixedHooks_; auto& [id, fn] : hooks)
            if (HookLive(fixedHooks_, id)) fn(c.fixedDeltaTime);
        c.inFixedStep = false;
        c.deltaTime = saved;
    }
}

void Engine::RunStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Component*> list;
    // Swapped out first: components queued by a Start call go into the emptied list and wait for
    // the next RunStarts, and this loop's vector is not resized under it.
    list.swap(pendingStart_);
    for (Component* c : list) {
        // Null entries are left by ForgetComponent. A component switched off and on before its
        // Start is queued twice; `started_` makes the second entry do nothing.
        if (!c || c->started_ || c->destroyScheduled_) continue;
        if (!c->awoken_ || !c->isActiveAndEnabled()) continue;  // OnEnable queues it again
        c->started_ = true;
        Guard(c, "Start", [c] { c->Start(); });
    }
}

// ---- hooks -------------------------------------------------------------------------

int Engine::AddFixedStepHook(std::function<void(float)> fn) {
    // All four hook lists draw on one counter, so an id is unique across them and removing it from
    // the wrong list has no effect.
    fixedHooks_.emplace_back(nextHookId_, std::move(fn));
    return nextHookId_++;
}
void Engine::RemoveFixedStepHook(int id) {
    std::erase_if(fixedHooks_, [id](auto& p) { return p.first == id; });
}
int Engine::AddInputHook(std::function<void()> fn) {
    inputHooks_.emplace_back(nextHookId_, std::move(fn));
    return nextHookId_++;
}
void Engine::RemoveInputHook(int id) {
    std::erase_if(inputHooks_, [id](auto& p) { return p.first == id; });
}
int Engine::AddFrameEndHook(std::function<void()> fn) {
    frameEndHooks_.emplace_back(nextHookId_, std::move(fn));
    return nextHookId_++;
}
void Engine::RemoveFrameEndHook(int id) {
    std::erase_if(frameEndHooks_, [id](auto& p) { return p.first == id; });
}
int Engine::AddDestroyHook(std::function<void(GameObject*)> fn) {
    destroyHooks_.emplace_back(nextHookId_, std::move(fn));
    return nextHookId_++;
}
void Engine::RemoveDestroyHook(int id) {
    std::erase_if(destroyHooks_, [id](auto& p) { return p.first == id; });
}

void Engine::NotifyQuit() {
    ForEachActive(
        [](Component* x) { Guard(x, "OnApplicationQuit", [x] { x->OnApplicationQuit(); }); });
}

void Engine::NotifyPause(bool paused) {
    ForEachActive([paused](Component* x) {
        Guard(x, "OnApplicationPause", [x, paused] { x->OnApplicationPause(paused); });
    });
}

// ---- lifecycle -----------------------------------------------------------------------

static bool IsLive(const Engine* e, const Scene* s) {
    // Lifecycle callbacks are sent only for objects in these two scenes. A scene still being built
    // is not live, so its objects stay asleep until SwitchToLoaded makes it active.
    return s == e->activeScene() || s == e->persistentScene();
}

Scene* Engine::sceneForNewObjects() const {
    return creationScene_ ? creationScene_ : active_.get();
}

// The scene takes over ownership of `obj`, which is freed when its entry leaves objects_.
void Engine::Adopt(Scene* scene, GameObject* obj) {
    obj->scene_ = scene;
    scene->objects_.emplace_back(obj);
}

void Engine::MoveToScene(GameObject* obj, Scene* to) {
    Scene* from = obj->scene_;
    if (from == to) return;
    std::vector<GameObject*> subtree;
    obj->CollectInChildren([&](GameObject* g) { return subtree.push_back(g), true; }, true);
    for (GameObject* g : subtree) {
        // A child that already belongs to some other scene stays there.
        if (g->scene_ != from) continue;
        auto it = std::find_if(from->objects_.begin(), from->objects_.end(),
                               [g](auto& p) { return p.get() == g; });
        if (it == from->objects_.end()) continue;
        // The pointer is moved across before the erase, which then drops an empty entry and frees
        // nothing.
        to->objects_.push_back(std::move(*it));
        from->objects_.erase(it);
        g->scene_ = to;
    }
}

void Engine::ComponentAttached(Component* c) {
    c->engineIndex_ = static_cast<int>(components_.size());
    components_.push_back(c);
    // Every component joins all three passes: 0 is FixedUpdate, 1 Update, 2 LateUpdate. The slot
    // kept for each lets ForgetComponent remove it without a search.
    for (int p = 0; p < 3; ++p) {
        c->passSlot_[p] = static_cast<int>(passes_[p].size());
        passes_[p].push_back(c);
    }
    GameObject* g = c->gameObject_;
    if (deferringAwake() || !IsLive(this, g->scene_) || !g->activeInHierarchy()) return;
    c->awoken_ = true;
    Guard(c, "Awake", [c] { c->Awake(); });
    // Tested again because Awake may have disabled the component or deactivated its object.
    if (c->enabled_ && !c->onEnableCalled_ && g->activeInHierarchy()) {
        // Marked before the call: if OnEnable disables its own component,
        // OnComponentEnabledChanged sees the flag and sends the matching OnDisable. The entry
        // queued for Start afterwards is then skipped by RunStarts.
        c->onEnableCalled_ = true;
        Guard(c, "OnEnable", [c] { c->OnEnable(); });
        pendingStart_.push_back(c);
    }
}

// Can be called again on the same objects without repeating callbacks: the flags allow one Awake
// per component, one OnEnable per activation, and a Start only if none has run yet. Awake and
// OnEnable run together for each component, so one component is already enabled when the next one
// on its object awakes.
void Engine::RunAwakeAndEnable(GameObject* root) {
    if (!IsLive(this, root->scene_)) return;
    std::vector<GameObject*> list;
    root->CollectInChildren([&](GameObject* g) { return list.push_back(g), true; }, false);
    for (GameObject* g : list) {
        // Copy: Awake may add components to its own object.
        std::vector<Component*> comps;
        for (auto& c : g->components_) comps.push_back(c.get());
        for (Component* c : comps) {
            // The transform is stored among the components but gets no callbacks here.
            if (c == g->transform_ || c->destroyScheduled_) continue;
            if (!g->activeInHierarchy()) break;  // a component's Awake deactivated it
            if (!c->awoken_) {
                c->awoken_ = true;
                Guard(c, "Awake", [c] { c->Awake(); });
            }
            if (c->enabled_ && !c->onEnableCalled_ && g->activeInHierarchy()) {
                c->onEnableCalled_ = true;
                Guard(c, "OnEnable", [c] { c->OnEnable(); });
                if (!c->started_) pendingStart_.push_back(c);
            }
        }
    }
}

void Engine::OnActiveChanged(GameObject* root, bool nowActive) {
    if (nowActive) {
        RunAwakeAndEnable(root);
        return;
    }
    std::vector<GameObject*> list;
    root->CollectInChildren([&](GameObject* g) { return list.push_back(g), true; }, true);
    for (GameObject* g : list) {
        for (auto& cp : g->components_) {
            Component* c = cp.get();
            // Only a component whose OnEnable was sent hears OnDisable, which keeps the two
            // paired.
            if (!c->onEnableCalled_) continue;
            c->onEnableCalled_ = false;
            Guard(c, "OnDisable", [c] { c->OnDisable(); });
        }
        // Step lists end with their object's deactivation.
        routines_.StopAllOnObject(g);
    }
}

void Engine::OnComponentEnabledChanged(Component* c, bool on) {
    GameObject* g = c->gameObject_;
    // Before Awake or on an inactive object nothing is sent; RunAwakeAndEnable reads `enabled_`
    // when the object becomes active.
    if (!g || !c->awoken_ || !g->activeInHierarchy() || !IsLive(this, g->scene_)) return;
    if (on && !c->onEnableCalled_) {
        c->onEnableCalled_ = true;
        Guard(c, "OnEnable", [c] { c->OnEnable(); });
        if (!c->started_) pendingStart_.push_back(c);
    } else if (!on && c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        Guard(c, "OnDisable", [c] { c->OnDisable(); });
    }
}

// Removes every reference the engine's lists hold to `c` before it is freed. Slots are set to
// null, not erased, so the stored indexes of other components stay right. A second call finds -1
// in each index and changes no slot.
void Engine::ForgetComponent(Component* c) {
    if (c->engineIndex_ >= 0 && static_cast<size_t>(c->engineIndex_) < components_.size() &&
        components_[static_cast<size_t>(c->engineIndex_)] == c) {
        components_[static_cast<size_t>(c->engineIndex_)] = nullptr;
        ++componentHoles_;
    }
    c->engineIndex_ = -1;
    for (int p = 0; p < 3; ++p) {
        int slot = c->passSlot_[p];
        if (slot >= 0 && static_cast<size_t>(slot) < passes_[p].size() &&
            passes_[p][static_cast<size_t>(slot)] == c) {
            passes_[p][static_cast<size_t>(slot)] = nullptr;
            ++passHoles_[p];
        }
        c->passSlot_[p] = -1;
    }
    std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
    // Calls and step lists still waiting for this component are dropped, so none can run on it
    // once it is freed.
    scheduler_.CancelAll(c);
    routines_.StopAll(c);
}

void Engine::ScheduleDestroy(Object* obj) {
    if (auto* g = dynamic_cast<GameObject*>(obj)) {
        if (g->destroyed_) return;
        // The whole subtree is marked at once, so GetRootGameObjects stops returning it straight
        // away, while the memory stays until DestroyPending.
        g->CollectInChildren([](GameObject* x) { return x->destroyed_ = true, true; }, true);
        destroyQueue_.push_back(obj);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        // An object cannot exist without its transform, so destroying the transform destroys the
        // object.
        if (c == c->transform()) return ScheduleDestroy(c->gameObject());
        if (c->destroyScheduled_) return;
        c->destroyScheduled_ = true;
        destroyQueue_.push_back(obj);
    }
}

void Engine::DestroyPending() {
    // OnDestroy may destroy more; keep going until nothing is left (bounded).
    // Objects of a round are deleted together at its end, in one sweep of each
    // scene, so unloading a large scene costs linear time.
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        std::vector<Ref<Object>> list;
        for (Object* o : destroyQueue_) list.emplace_back(o);
        // Emptied before any callback runs: what OnDestroy schedules lands in the queue for the
        // next round.
        destroyQueue_.clear();
        std::unordered_set<GameObject*> doomed;
        for (auto& r : list) {
            Object* o = r.get();
            if (!o) continue;
            if (auto* g = dynamic_cast<GameObject*>(o)) {
                if (!doomed.count(g)) DestroyNow(g, doomed);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                // If the object is doomed, DestroyNow has already sent this component's callbacks,
                // and the sweep frees it with its object.
                if (!doomed.count(c->gameObject_)) DestroyComponentNow(c);
            }
        }
        if (doomed.empty()) continue;
        auto sweep = [&](Scene* s) {
            auto& objs = s->objects_;
            objs.erase(std::remove_if(objs.begin(), objs.end(),
                                      [&](auto& p) { return doomed.count(p.get()) > 0; }),
                       objs.end());
        };
        for (Scene* s : {active_.get(), persistent_.get(), templates_.get()}) sweep(s);
        // A scene being loaded is owned by the job, not by the engine's three scenes, so it needs
        // its own sweep.
        if (loadJob_ && loadJob_->scene) sweep(loadJob_->scene.get());
    }
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject* g = c->gameObject_;
    if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        Guard(c, "OnDisable", [c] { c->OnDisable(); });
    }
    if (c->awoken_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
    ForgetComponent(c);
    auto& v = g->components_;
    // Searched for only now, because the callbacks above may have added components and moved the
    // vector's storage. The erase frees `c`, which must not be used after it.
    auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
    if (it != v.end()) v.erase(it);
}

// Sends the callbacks and unlinks the subtree but frees nothing. It adds the objects to `doomed`,
// and DestroyPending deletes them at the end of the round.
void Engine::DestroyNow(GameObject* root, std::unordered_set<GameObject*>& doomed) {
    // The subtree is already marked destroyed, which CollectInChildren skips, so walk it here.
    std::vector<GameObject*> list;
    for (std::vector<GameObject*> stack{root}; !stack.empty();) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (doomed.count(g)) continue;  // scheduled on its own as well
        list.push_back(g);
        auto& ch = g->transform_->children_;
        // Pushed in reverse so they pop in order: children A and B go on as B, A, and A with its
        // subtree comes out first. Parents are listed before their children.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    // Two separate loops: every OnDisable in the subtree is sent before the first OnDestroy.
    for (GameObject* g : list)
        for (auto& cp : g->components_) {
            Component* c = cp.get();
            if (c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                Guard(c, "OnDisable", [c] { c->OnDisable(); });
            }
        }
    for (GameObject* g : list)
        for (auto& cp : g->components_) {
            Component* c = cp.get();
            if (c->awoken_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
            ForgetComponent(c);
        }
    // Hooks run while the objects still exist and their parent links are intact, though the engine
    // has already forgotten their components.
    for (auto hooks = destroyHooks_; auto& [id, fn] : hooks)
        if (HookLive(destroyHooks_, id))
            for (GameObject* g : list) fn(g);
    // Only the root needs unlinking. A parent outside the subtree lives on and would otherwise
    // keep a pointer to a freed transform; links inside the subtree go with it.
    if (Transform* p = root->transform_->parent_) {
        auto& ch = p->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), root->transform_), ch.end());
        root->transform_->parent_ = nullptr;
    }
    doomed.insert(list.begin(), list.end());
}

// Only queues the roots; the caller has to run DestroyPending while the scene is still one of
// those it sweeps.
void Engine::UnloadScene(Scene* s) {
    for (GameObject* r : s->GetRootGameObjects()) ScheduleDestroy(r);
}

std::vector<Scene*> Engine::liveScenes() const {
    return {persistent_.get(), active_.get()};
}

Scene* Engine::ResetActiveScene(const std::string& name) {
    UnloadScene(active_.get());
    DestroyPending();
    RunSceneStartResets();
    active_ = std::make_unique<Scene>();
    active_->name_ = name;
    active_->loaded_ = true;
    return active_.get();
}

// ---- scenes ----------------------------------------------------------------------------

bool Engine::LoadBuildList(const std::string& file) {
    std::string text, err;
    if (!ReadContentFile(file, text, err)) {
        Debug::Log("Build list: " + file + ": " + err);
        return false;
    }
    json doc;
    if (!ParseContentJson(file, text, doc, err)) {
        Debug::Log("Build list: " + err);
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        Debug::Log("Build list: " + file + ": expected {\"scenes\": [...]}");
        return false;
    }
    // Filled on the side, so a malformed entry returns false and leaves the previous build list in
    // place.
    std::vector<BuildEntry> list;
    for (auto& e : doc["scenes"]) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
            !e.contains("file") || !e["file"].is_string()) {
            Debug::Log("Build list: " + file + ": entry " + std::to_string(list.size()) +
                       " needs \"name\" and \"file\"");
            return false;
        }
        // The build index is the position in the array, starting at 0.
        list.push_back({static_cast<int>(list.size()), e["name"].get<std::string>(),
                        e["file"].get<std::string>()});
    }
    // A scene file that is not there is told now, naming the list and its
    // entry; the list is kept, so every other scene still loads.
    for (const BuildEntry& b : list) {
        auto path = ContentPath(contentDir(), b.file);
        struct stat st {};
        if (!path || ::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            Debug::Log("Build list: " + file + ": entry " + std::to_string(b.index) + " '" +
                       b.name + "': no scene file '" + b.file + "'");
    }
    buildList_ = std::move(list);
    return true;
}

// Only records the request; AdvanceSceneLoad does the work at the end of a frame. There is one job
// at a time and the latest request wins, with the earlier operation finished as failed so that
// code waiting on it does not wait for ever. The entry is copied into the job.
bool Engine::RequestSceneLoad(const BuildEntry& entry) {
    if (loadJob_ && loadJob_->op) {
        loadJob_->op->failed = true;
        loadJob_->op->error = "replaced by a later load";
        loadJob_->op->isDone = true;
    }
    loadJob_ = std::make_unique<SceneLoadJob>();
    loadJob_->entry = entry;
    return true;
}

std::shared_ptr<AsyncOperation> Engine::RequestSceneLoadAsync(const BuildEntry& entry) {
    RequestSceneLoad(entry);
    loadJob_->op = std::make_shared<AsyncOperation>();
    return loadJob_->op;
}

// Takes the job through reading, building and switching. An at-once load passes through all of
// them in one call. A background load spends one frame reading, then builds in chunks: 600 objects
// take three frames, as 250, 250 and 100.
void Engine::AdvanceSceneLoad() {
    if (!loadJob_) return;
    SceneLoadJob& job = *loadJob_;
    // The active scene is untouched by a failure, since it is unloaded only in SwitchToLoaded. The
    // reset comes last because `job` refers into loadJob_ and DestroyPending still has to sweep
    // the job's scene; callers must return right after.
    auto fail = [&](const std::string& why) {
        Debug::Log("Scene load failed: " + why);
        if (job.builder) job.builder->Discard();
        DestroyPending();
        if (job.op) {
            job.op->failed = true;
            job.op->error = why;
            job.op->isDone = true;
        }
        loadJob_.reset();
    };
    if (!job.scene) {
        std::string text, err;
        if (!ReadContentFile(job.entry.file, text, err)) return fail(job.entry.name + ": " + err);
        json doc;
        if (!ParseSceneText(job.entry.file, text, doc, err)) return fail(err);
        job.scene = std::make_unique<Scene>();
        job.scene->name_ = job.entry.name;
        job.scene->buildIndex_ = job.entry.index;
        job.builder =
            std::make_unique<SceneBuilder>(job.entry.file, std::move(doc), job.scene.get());
        if (job.op) {
            job.op->progress = 0.1f;
            return;  // build from the next frame on
        }
    }
    if (!job.built) {
        // An at-once load builds everything now; a background one a chunk per frame.
        int chunk = job.op ? kObjectsPerLoadFrame : (1 << 30);
        BeginDeferAwake();
        bool ok = job.builder->Step(chunk);
        EndDeferAwake();
        if (!ok) return fail(job.builder->error());
        // Reading counts for 0.1 and building for 0.8, so a half-built scene shows 0.5. A finished
        // one shows 0.9 until it is switched in.
        if (job.op) job.op->progress = 0.1f + 0.8f * job.builder->fraction();
        if (!job.builder->done()) return;
        if (!job.builder->Finish()) return fail(job.builder->error());
        job.built = true;
        if (job.op) job.op->progress = 0.9f;
    }
    // With `built` set, each later frame comes straight back to this test until activation is
    // allowed.
    if (job.op && !job.op->allowSceneActivation) return;
    // Scene and operation are taken out and the job is cleared before the switch, because an Awake
    // in the new scene may request another load. Clearing afterwards would throw that request
    // away.
    std::unique_ptr<Scene> scene = std::move(job.scene);
    std::shared_ptr<AsyncOperation> op = job.op;
    loadJob_.reset();
    SwitchToLoaded(std::move(scene));
    if (op) {
        op->progress = 1.f;
        op->isDone = true;
    }
}

void Engine::SwitchToLoaded(std::unique_ptr<Scene> scene) {
    UnloadScene(active_.get());
    DestroyPending();
    RunSceneStartResets();
    // The new scene must be active before the loop below: RunAwakeAndEnable ignores objects whose
    // scene is not live.
    active_ = std::move(scene);
    active_->loaded_ = true;
    for (GameObject* r : active_->GetRootGameObjects()) RunAwakeAndEnable(r);
}

// ---- Time -------------------------------------------------------------------------------

float Time::timeScale() {
    return g_current ? g_current->clock().timeScale : 1.f;
}
void Time::setTimeScale(float s) {
    if (g_current) g_current->clock().timeScale = s > 0 ? s : 0;
}
float Time::deltaTime() {
    return g_current ? g_current->clock().deltaTime : 0.f;
}
float Time::unscaledDeltaTime() {
    return g_current ? g_current->clock().unscaledDeltaTime : 0.f;
}
float Time::fixedDeltaTime() {
    return g_current ? g_current->clock().fixedDeltaTime : 0.02f;
}
void Time::setFixedDeltaTime(float s) {
    // The floor keeps FixedSteps finite: with a step of zero its accumulator would never fall
    // below the step.
    if (g_current) g_current->clock().fixedDeltaTime = s > 0.0001f ? s : 0.0001f;
}
float Time::time() {
    // The clock is kept as a double, and a float grows coarse in long sessions: from 131072 s,
    // about 36 hours, neighbouring values are 1/64 s apart. timeAsDouble keeps the precision.
    return g_current ? static_cast<float>(g_current->clock().time) : 0.f;
}
float Time::unscaledTime() {
    return g_current ? static_cast<float>(g_current->clock().unscaledTime) : 0.f;
}
double Time::timeAsDouble() {
    return g_current ? g_current->clock().time : 0.0;
}
int Time::frameCount() {
    return g_current ? g_current->clock().frameCount : 0;
}

// ---- SceneManager -------------------------------------------------------------------------

const BuildEntry* SceneManager::FindInBuildList(const std::string& name) {
    if (!g_current) return nullptr;
    // If two entries share a name, the first in the list is found.
    for (auto& e : g_current->buildList())
        if (e.name == name) return &e;
    return nullptr;
}

const BuildEntry* SceneManager::FindInBuildList(int index) {
    if (!g_current) return nullptr;
    for (auto& e : g_current->buildList())
        if (e.index == index) return &e;
    return nullptr;
}

bool SceneManager::LoadScene(int buildIndex) {
    const BuildEntry* e = FindInBuildList(buildIndex);
    // This also covers having no engine, as the lookup gives null then, so g_current is not used
    // below.
    if (!e) {
        Debug::Log("Scene with build index " + std::to_string(buildIndex) +
                   " is not in the build list");
        return false;
    }
    // True means the request was accepted, not that the scene loaded; a missing or broken file is
    // logged later by AdvanceSceneLoad.
    return g_current->RequestSceneLoad(*e);
}

bool SceneManager::LoadScene(const std::string& name) {
    const BuildEntry* e = FindInBuildList(name);
    if (!e) {
        Debug::Log("Scene '" + name + "' is not in the build list");
        return false;
    }
    return g_current->RequestSceneLoad(*e);
}

// Gives the caller an operation that is already finished, so code polling `isDone` works the same
// for an unknown scene and needs no null check.
static std::shared_ptr<AsyncOperation> FailedOp(const std::string& why) {
    Debug::Log(why);
    auto op = std::make_shared<AsyncOperation>();
    op->failed = true;
    op->isDone = true;
    op->error = why;
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    const BuildEntry* e = FindInBuildList(buildIndex);
    if (!e)
        return FailedOp("Scene with build index " + std::to_string(buildIndex) +
                        " is not in the build list");
    return g_current->RequestSceneLoadAsync(*e);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    const BuildEntry* e = FindInBuildList(name);
    if (!e) return FailedOp("Scene '" + name + "' is not in the build list");
    return g_current->RequestSceneLoadAsync(*e);
}

Scene* SceneManager::GetActiveScene() {
    return g_current ? g_current->activeScene() : nullptr;
}

int SceneManager::sceneCountInBuildSettings() {
    return g_current ? static_cast<int>(g_current->buildList().size()) : 0;
}

}  // namespace kb
