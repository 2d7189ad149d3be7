/*
 * Implements the object tree: game objects own components, and transforms link the objects into
 * parents and children. World-space values are worked out by walking up the parents at each call,
 * while the effective active state is stored and pushed down the tree by RefreshActive.
 * Destruction, timed calls and coroutines are handed to the current engine. Create, Invoke and
 * coroutine starts throw when no engine runs, while stops, queries and notifications then do
 * nothing. The searches at the end walk the live objects of the live scenes.
 */
#include "platform/object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace kb {

namespace {
Engine& Eng() {
    Engine* e = Engine::current();
    if (!e) throw std::logic_error("no engine running");
    return *e;
}
}  // namespace

// ---- Object ------------------------------------------------------------------

Object::Object() : token_(std::make_shared<char>(0)) {}
Object::~Object() = default;

// Leaves the deletion to the engine's schedule. Null, or a call with no engine running, does
// nothing.
void Object::Destroy(Object* obj) {
    if (obj && Engine::current()) Engine::current()->ScheduleDestroy(obj);
}

namespace {
// Carries out a delayed Destroy; lives on the persistent scene so that it
// outlasts the object's own scene only as long as needed.
class DelayedDestroy : public Component {
    KB_TYPE(DelayedDestroy, Component)
    Ref<Object> target;
    // The target may be gone before the timer runs out. Destroy ignores null, so an emptied Ref is
    // skipped and the timer object still removes itself.
    void Fire() {
        Destroy(target.get());
        Destroy(gameObject());
    }
};
}  // namespace
KB_REFLECT(DelayedDestroy) {
    t.op("Fire", &DelayedDestroy::Fire);
}

// A delay of zero or less goes to the plain Destroy. Otherwise a helper object carries the timer
// and holds the target by Ref, because the target may be destroyed by other means in the meantime.
void Object::Destroy(Object* obj, float delaySeconds) {
    if (!obj) return;
    if (delaySeconds <= 0) return Destroy(obj);
    GameObject* timer = GameObject::Create("(destroy timer)");
    timer->SetActive(true);
    auto* d = timer->AddComponent<DelayedDestroy>();
    d->target = obj;
    d->Invoke("Fire", delaySeconds);
}

// Takes a game object or a component, whose object is then used. Anything else, null included,
// fails both casts and is ignored.
void Object::DontDestroyOnLoad(Object* obj) {
    GameObject* g = dynamic_cast<GameObject*>(obj);
    if (auto* c = dynamic_cast<Component*>(obj)) g = c->gameObject();
    if (!g) return;
    // Only roots can move; a child is moved with its root, as players expect.
    GameObject* root = g->transform()->root()->gameObject();
    Eng().MoveToScene(root, Eng().persistentScene());
}

// ---- Component ---------------------------------------------------------------

Component::Component() = default;
// The base version only sets a bit in noPass_, and an override that does not call it leaves the
// bit clear. After a call the flag thus tells whether the class has its own FixedUpdate. Update
// and LateUpdate use bits 2 and 4 likewise.
void Component::FixedUpdate() {
    noPass_ |= 1;
}
void Component::Update() {
    noPass_ |= 2;
}
void Component::LateUpdate() {
    noPass_ |= 4;
}
void Component::OnTriggerStay(Collider&) {
    noPass_ |= kNoTriggerStay;
}
void Component::OnCollisionStay(const Collision&) {
    noPass_ |= kNoCollisionStay;
}
Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::tag() const {
    static const std::string none;
    return gameObject_ ? gameObject_->tag() : none;
}

bool Component::CompareTag(const std::string& t) const {
    return gameObject_ && gameObject_->CompareTag(t);
}

// The flag is stored before the engine hears of it, so isActiveAndEnabled already gives the new
// state during the notification. An unchanged value sends nothing.
void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (Engine::current()) Engine::current()->OnComponentEnabledChanged(this, on);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

// Turns the delay into a due time on the engine clock: at time 10 a delay of 2 is due at 12, and a
// negative delay counts as 0. The period -1 sets this apart from InvokeRepeating, which clamps its
// period to 0 or more.
void Component::Invoke(const std::string& op, float delaySeconds) {
    Engine& e = Eng();
    e.scheduler().Add(this, op, e.clock().time + std::max(0.f, delaySeconds), -1);
}

void Component::InvokeRepeating(const std::string& op, float delaySeconds, float periodSeconds) {
    Engine& e = Eng();
    e.scheduler().Add(this, op, e.clock().time + std::max(0.f, delaySeconds),
                      std::max(0.f, periodSeconds));
}

void Component::CancelInvoke(const std::string& op) {
    if (Engine::current()) Engine::current()->scheduler().Cancel(this, op);
}

void Component::CancelInvoke() {
    if (Engine::current()) Engine::current()->scheduler().CancelAll(this);
}

bool Component::IsInvoking(const std::string& op) const {
    return Engine::current() && Engine::current()->scheduler().IsPending(this, op);
}

bool Component::IsInvoking() const {
    return Engine::current() && Engine::current()->scheduler().IsPending(this);
}

RoutineHandle Component::StartCoroutine(Routine r) {
    return StartCoroutine("", std::move(r));
}

// While the object is inactive or missing, the start is refused with a log line and an empty
// handle. Otherwise the routine runs up to its first wait inside this call.
RoutineHandle Component::StartCoroutine(const std::string& name, Routine r) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Debug::Log("Coroutine '" + name + "' couldn't be started because the game object '" +
                   (gameObject_ ? gameObject_->name() : std::string("?")) + "' is inactive!");
        return {};
    }
    return Eng().routines().Start(this, name, std::move(r));
}

void Component::StopCoroutine(const std::string& name) {
    if (Engine::current()) Engine::current()->routines().Stop(this, name);
}

void Component::StopCoroutine(RoutineHandle h) {
    if (Engine::current()) Engine::current()->routines().Stop(h);
}

void Component::StopAllCoroutines() {
    if (Engine::current()) Engine::current()->routines().StopAll(this);
}

// The kb:: is needed, because inside the class the plain name finds this member and hides the free
// function.
bool Component::CallOperation(const std::string& op, const Value& arg) {
    return kb::CallOperation(*this, op, arg);
}

// ---- Transform ---------------------------------------------------------------

Mat4 Transform::localToWorld() const {
    // The parent matrix stands on the left, so a point goes through the local transform first and
    // then up through the ancestors. Nothing is cached, so a change to an ancestor shows at once.
    Mat4 m = Mat4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorld() * m : m;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

Vec3 Transform::lossyScale() const {
    return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

// Solves parent * local = q for local. Under a parent whose rotation is also q, the result is the
// identity.
void Transform::setRotation(Quat q) {
    localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return localToWorld().MultiplyPoint(local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return localToWorld().inverseAffine().MultiplyPoint(world);
}

void Transform::Rotate(Vec3 e) {
    localRotation_ = (localRotation_ * Quat::Euler(e)).normalized();
}

void Transform::LookAt(Vec3 target) {
    Vec3 d = target - position();
    if (d.sqrLength() > 0) setRotation(Quat::LookRotation(d));
}

// The order matters: world values and active state are read under the old parent, then the links
// change, activity is refreshed, the world pose is restored and the engine is told last. With
// worldPositionStays false the local values are kept, so the object moves along with its new
// parent.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    // Such a link would close a loop, and the walks up the parents in root(), position() and
    // IsChildOf would not end.
    if (newParent && newParent->IsChildOf(this)) {
        Debug::Log("SetParent refused: '" + gameObject()->name() +
                   "' cannot become a child of its own descendant");
        return;
    }
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = gameObject()->activeInHierarchy();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    gameObject()->RefreshActive();
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        // The old world scale is divided by the parent's on each axis: 6 under a parent of 2 gives
        // 3. Where the parent's scale is 0 the world value is used instead of dividing by zero.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    Engine* e = Engine::current();
    if (e) {
        if (parent_ && parent_->gameObject()->scene() != gameObject()->scene())
            e->MoveToScene(gameObject(), parent_->gameObject()->scene());
        bool nowActive = gameObject()->activeInHierarchy();
        if (nowActive != wasActive) e->OnActiveChanged(gameObject(), nowActive);
    }
}

Transform* Transform::GetChild(int i) const {
    return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
}

// Follows direct children, one name per part: "a/b" takes the first live child a, then its first
// live child b. There is no backtracking, so if two children are called a and only the second has
// a b, the result is null. Inactive children are found too.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (!c->gameObject()->destroyed() && c->gameObject()->name() == part) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    c.push_back(this);
}

void Transform::SetAsFirstSibling() {
    if (!parent_) return;
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    c.insert(c.begin(), this);
}

// The walk starts at this, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// ---- GameObject --------------------------------------------------------------

GameObject* GameObject::Create(const std::string& name) {
    auto* g = new GameObject(name);
    Eng().Adopt(Eng().sceneForNewObjects(), g);
    // The transform is put in directly and not through Attach, so no ComponentAttached call is
    // made for it. components_ owns it, and transform_ is a plain pointer to the same object.
    auto t = std::make_unique<Transform>();
    t->gameObject_ = g;
    g->transform_ = t.get();
    g->components_.push_back(std::move(t));
    return g;
}

GameObject::GameObject(std::string name) {
    name_ = std::move(name);
}
GameObject::~GameObject() = default;

// Parents are handled before their children, because a child reads its parent's fresh
// activeInHierarchy_. With the parent off, a child whose activeSelf_ is true still comes out
// inactive. Must run after a change of activeSelf_ or parent; notifying the engine is left to the
// caller.
void GameObject::RefreshActive() {
    for (std::vector<GameObject*> stack{this}; !stack.empty();) {
        GameObject* g = stack.back();
        stack.pop_back();
        Transform* p = g->transform_->parent_;
        g->activeInHierarchy_ = g->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
        for (auto& c : g->components_) c->objectActive_ = g->activeInHierarchy_;
        for (Transform* c : g->transform_->children_) stack.push_back(c->gameObject());
    }
}

// Under an inactive parent only activeSelf_ changes: was and now are both false, and the engine
// hears nothing.
void GameObject::SetActive(bool on) {
    if (on == activeSelf_) return;
    bool was = activeInHierarchy();
    activeSelf_ = on;
    RefreshActive();
    bool now = activeInHierarchy();
    if (was != now && Engine::current()) Engine::current()->OnActiveChanged(this, now);
}

bool GameObject::persistent() const {
    return Engine::current() && scene_ == Engine::current()->persistentScene();
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_->parent(); t; t = t->parent())
        p = t->gameObject()->name() + "/" + p;
    return p;
}

// Takes ownership. The back pointer and active flag are set before ComponentAttached, so the
// engine is given a component that already knows its object.
void GameObject::Attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    c->objectActive_ = activeInHierarchy_;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (Engine::current()) Engine::current()->ComponentAttached(raw);
}

// Gives null when the name is unknown, the type has no create function, or the created object is
// no component; in the last case o deletes it.
Component* GameObject::AddComponent(const std::string& typeName) {
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t || !t->create) return nullptr;
    std::unique_ptr<Object> o = t->create();
    auto* c = dynamic_cast<Component*>(o.get());
    if (!c) return nullptr;
    // Ownership moves from `o` to the component pointer `c` (the same object).
    [[maybe_unused]] Object* handedOver = o.release();
    Attach(std::unique_ptr<Component>(c));
    return c;
}

// Base type names match too, so asking for a base gives the first attached component derived from
// it.
Component* GameObject::GetComponent(const std::string& typeName) const {
    for (auto& c : components_) {
        const TypeInfo* t = c->typeInfo();
        if (t && t->IsA(typeName)) return c.get();
    }
    return nullptr;
}

// True means that at least one component has the operation, not that the call went well.
// Components added meanwhile do not get the message.
bool GameObject::SendMessage(const std::string& op, const Value& arg) {
    bool any = false;
    // Copy: the operation may add components.
    std::vector<Component*> list;
    for (auto& c : components_) list.push_back(c.get());
    for (Component* c : list) {
        const TypeInfo* t = c->typeInfo();
        if (!t || !t->FindOp(op)) continue;
        any = true;
        Engine::Guard(c, op.c_str(), [&] { c->CallOperation(op, arg); });
    }
    return any;
}

void GameObject::CollectInChildren(const std::function<bool(GameObject*)>& visit,
                                   bool includeInactive) {
    // Depth-first, self first; `visit` returns false to stop.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->destroyed_) continue;
        if (!includeInactive && !g->activeInHierarchy()) continue;
        if (!visit(g)) return;
        // Read after the visit, so children that visit added are included. They are pushed in
        // reverse so that the first child is popped first.
        auto& ch = g->transform_->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
    }
}

namespace {
template <class F>
void ForEachLiveObject(F&& f) {
    Engine* e = Engine::current();
    if (!e) return;
    for (Scene* s : e->liveScenes())
        for (auto& o : s->allObjects())
            if (!o->destroyed() && !f(o.get())) return;
}
}  // namespace

// Gives the first active match. isPath is settled before the leading slash is cut, so "/Player" is
// compared with full paths and finds only a root called Player, while "Player" matches that name
// at any depth.
GameObject* GameObject::Find(const std::string& pathOrName) {
    GameObject* found = nullptr;
    bool isPath = pathOrName.find('/') != std::string::npos;
    std::string p = pathOrName;
    if (!p.empty() && p[0] == '/') p = p.substr(1);
    ForEachLiveObject([&](GameObject* g) {
        if (!g->activeInHierarchy()) return true;
        if (isPath ? g->path() == p : g->name() == p) {
            found = g;
            return false;
        }
        return true;
    });
    return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    GameObject* found = nullptr;
    ForEachLiveObject([&](GameObject* g) {
        if (g->activeInHierarchy() && g->tag_ == tag) {
            found = g;
            return false;
        }
        return true;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    ForEachLiveObject([&](GameObject* g) {
        if (g->activeInHierarchy() && g->tag_ == tag) out.push_back(g);
        return true;
    });
    return out;
}

bool GameObject::SendMessageToTag(const std::string& tag, const std::string& op, const Value& arg) {
    GameObject* g = FindWithTag(tag);
    return g && g->SendMessage(op, arg);
}

// Disabled components are included, since the activity test looks at the object and not at the
// component's enabled flag.
std::vector<Component*> FindAllComponents(const std::function<bool(Component*)>& match,
                                          bool includeInactive) {
    std::vector<Component*> out;
    ForEachLiveObject([&](GameObject* g) {
        if (!includeInactive && !g->activeInHierarchy()) return true;
        for (auto& c : g->components())
            if (match(c.get())) out.push_back(c.get());
        return true;
    });
    return out;
}

}  // namespace kb
