// The object model: objects in a tree, each with a transform and components.
//
// What must stay true:
// - An object is owned by its scene (roots) or its parent (children); components
//   are owned by their object. Game code holds plain pointers only for the length
//   of a call and Ref<T> across frames: a Ref reads as empty once its target is
//   destroyed, so a stale reference is a visible null, never a dangling pointer.
// - Destroy() is deferred to the end of the frame; until then the object still
//   answers but is no longer found by the Find functions.
// - Lifecycle: Awake once when the object first becomes active in the hierarchy,
//   OnEnable on each activation of an enabled component, Start once before the
//   component's first FixedUpdate/Update, OnDisable on each deactivation,
//   OnDestroy once when destroyed (only if Awake ran).
// - A callback that throws (a null Ref dereferenced, say) is caught by the
//   engine, logged with the type and callback name, and the frame goes on.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math.h"
#include "platform/routine.h"
#include "platform/value.h"

namespace kb {

class Engine;
class GameObject;
class Component;
class Transform;
class Scene;
struct TypeInfo;
class Collider;
struct Collision;
namespace physics_detail {
struct World;
}

// Raised when game code dereferences an empty Ref; the engine catches it per callback.
class NullReference : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// Base of everything that can be referenced across frames: objects, components, assets.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    virtual const TypeInfo* typeInfo() const { return nullptr; }

    // Liveness token shared with every Ref to this object; reset on destruction.
    const std::shared_ptr<char>& token() const { return token_; }

    static void Destroy(Object* obj);
    static void Destroy(Object* obj, float delaySeconds);
    static void DontDestroyOnLoad(Object* obj);

  protected:
    std::string name_;

  private:
    std::shared_ptr<char> token_;
};

// A reference that empties itself when the target is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) token_ = static_cast<const Object*>(p)->token();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const {
        T* p = get();
        if (!p) throw NullReference("empty reference dereferenced");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    void reset() { *this = Ref(); }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

// Loaded content (clips, materials, data records, templates) known by resource name.
class Asset : public Object {
  public:
    std::string resourceName;
};

class Component : public Object {
  public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    // The enabled switch; a disabled component gets no per-frame calls.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Lifecycle, overridden by components.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions of the three per-frame calls only tell the engine that
    // this type has none, so it stops calling them; overrides never call them.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    // Like the per-frame calls, the base versions of the two calls made every
    // step of a touch only tell the physics world that this type has none.
    virtual void OnTriggerStay(Collider& other);
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& c) {}
    virtual void OnCollisionStay(const Collision& c);
    virtual void OnCollisionExit(const Collision& c) {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool paused) {}

    // Named scheduled calls of this component's registered operations, on scaled time.
    void Invoke(const std::string& op, float delaySeconds);
    void InvokeRepeating(const std::string& op, float delaySeconds, float periodSeconds);
    void CancelInvoke(const std::string& op);
    void CancelInvoke();
    bool IsInvoking(const std::string& op) const;
    bool IsInvoking() const;

    // Step lists (coroutines). A named one can be stopped by name; all stop when
    // the object is deactivated or the component is destroyed.
    RoutineHandle StartCoroutine(Routine r);
    RoutineHandle StartCoroutine(const std::string& name, Routine r);
    void StopCoroutine(const std::string& name);
    void StopCoroutine(RoutineHandle h);
    void StopAllCoroutines();

    // Calls a registered operation on this component by name. Returns false when
    // this type has no such operation; the value is converted to the parameter type.
    bool CallOperation(const std::string& op, const Value& arg = {});

    template <class T>
    T* GetComponent() const;

  private:
    friend class GameObject;
    friend class Engine;
    friend class SceneBuilder;
    friend struct physics_detail::World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;
    bool destroyScheduled_ = false;
    int engineIndex_ = -1;  // slot in the engine's component list
    // Calls this type turned out not to have (bit 1 FixedUpdate, 2 Update, 4
    // LateUpdate, 8 OnTriggerStay, 16 OnCollisionStay), and this component's
    // slot in each per-frame pass's list.
    unsigned char noPass_ = 0;
    static constexpr unsigned char kNoTriggerStay = 8, kNoCollisionStay = 16;
    // A copy of the object's active-in-hierarchy flag, kept next to the other
    // flags so a frame's passes read one cache line per component.
    bool objectActive_ = true;
    int passSlot_[3] = {-1, -1, -1};
};

class Transform : public Component {
  public:
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    void setLocalRotation(Quat q) { localRotation_ = q; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    void setLocalEulerAngles(Vec3 e) { localRotation_ = Quat::Euler(e); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 e) { setRotation(Quat::Euler(e)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    void Translate(Vec3 delta) { setPosition(position() + delta); }
    void Rotate(Vec3 eulerDegrees);
    void LookAt(Vec3 worldTarget);
    Mat4 localToWorld() const;

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Child by relative path "a/b/c" (names), including inactive ones; null when absent.
    Transform* Find(const std::string& path) const;
    Transform* root();
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* other) const;

  private:
    friend class GameObject;
    friend class Engine;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

class GameObject : public Object {
  public:
    // Creates an empty active object in the active scene, which owns it; only
    // Destroy() ends it.
    static GameObject* Create(const std::string& name = "GameObject");
    ~GameObject() override;

    Transform* transform() { return transform_; }
    const Transform* transform() const { return transform_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer = 0;

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date on every SetActive and SetParent, so reading it is free.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    Scene* scene() const { return scene_; }
    bool destroyed() const { return destroyed_; }
    bool persistent() const;
    // Slash-separated names from the root, for finding and for error messages.
    std::string path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // By registered type name; null when unknown.
    Component* AddComponent(const std::string& typeName);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    Component* GetComponent(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named operation on every component that has it; false when none does.
    bool SendMessage(const std::string& op, const Value& arg = {});

    // Finding, in every loaded scene (persistent objects included). Inactive objects
    // are not found, except by Transform::Find.
    static GameObject* Find(const std::string& pathOrName);
    static GameObject* FindWithTag(const std::string& tag);
    static GameObject* FindGameObjectWithTag(const std::string& tag) { return FindWithTag(tag); }
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    // Sends an operation by name to the first active object with the tag; nothing
    // happens when no object or no operation matches.
    static bool SendMessageToTag(const std::string& tag, const std::string& op,
                                 const Value& arg = {});

  private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class Scene;
    friend class SceneBuilder;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> c);
    // Recomputes activeInHierarchy for this object and everything below it.
    void RefreshActive();
    void CollectInChildren(const std::function<bool(GameObject*)>& visit, bool includeInactive);
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    const_cast<GameObject*>(this)->CollectInChildren(
        [&](GameObject* g) {
            found = g->GetComponent<T>();
            return found == nullptr;
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<GameObject*>(this)->CollectInChildren(
        [&](GameObject* g) {
            for (T* t : g->GetComponents<T>()) out.push_back(t);
            return true;
        },
        includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

// Every live component of a type in all loaded scenes, in creation order.
std::vector<Component*> FindAllComponents(const std::function<bool(Component*)>& match,
                                          bool includeInactive);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* out = nullptr;
    FindAllComponents(
        [&](Component* c) {
            if (!out) out = dynamic_cast<T*>(c);
            return false;
        },
        includeInactive);
    return out;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    FindAllComponents(
        [&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            return false;
        },
        includeInactive);
    return out;
}

// Copies an object with its children and components (fields copied through
// reflection; references inside the copied tree point at the copies).
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);

}  // namespace kb
