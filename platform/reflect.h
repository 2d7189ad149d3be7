// Reflection: each type registers its fields and named operations in one block,
//
//   // in the class:   KB_TYPE(GameplayController, kb::Component)
//   // in the .cpp:
//   KB_REFLECT(GameplayController) {
//       t.field("levelComplete", &GameplayController::levelComplete)
//        .op("CompleteLevell", &GameplayController::CompleteLevell);
//   }
//
// That one table serves scene and prefab files, UI and animation bindings, named
// scheduled calls, messages by name and the headless inspector. Plain records
// (saved state, data assets) use KB_RECORD in the class and the same KB_REFLECT.
//
// Field encoding in JSON: bool, int, float (shortest decimal form), string, enums
// as their integer, Vec2/Vec3/Quat(euler degrees)/Color as arrays, vectors as
// arrays, nested records as objects, Ref<T> to scene objects as {"ref": "<id>"},
// Ref<T> to assets as {"asset": "<resource name>"}. Reading is defensive: a value
// of the wrong JSON type is an error naming the field; the field keeps its value.
#pragma once

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/object.h"

namespace kb {

using json = nlohmann::ordered_json;

// Where an object reference read from a file is resolved, and how one is written.
class RefContext {
  public:
    virtual ~RefContext() = default;
    // Reading: the id names an object of the file being loaded. The setter is
    // called once every object of the file exists (references may point forward).
    virtual void Defer(const std::string& id, std::function<void(GameObject*)> set) = 0;
    // Writing: the id under which `obj` is written, or empty when it lies outside
    // what is being written (then the reference is written as null).
    virtual std::string IdOf(const GameObject* obj) = 0;
};

// Resolves {"asset": name} for asset-typed references (filled by the asset module).
Asset* LoadAssetForField(const std::string& name, const std::string& typeName);

struct ReadError {
    std::string message;
};

template <class T, class Enable = void>
struct FieldCodec;

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<bool(void* obj, const json& j, RefContext* ctx, std::string& err)> read;
    std::function<json(const void* obj, RefContext* ctx)> write;
};

enum class ArgKind { None, Bool, Int, Float, String, Object };

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(void* obj, const Value& v)> call;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* (*base)() = nullptr;
    std::function<std::unique_ptr<Object>()> create;  // empty for abstract types and records
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Upcast from the registered type's Object* to the pointer the field accessors
    // expect (they all take the most derived registered type's address).
    std::function<void*(Object*)> fromObject;

    const FieldInfo* FindField(const std::string& n) const;  // own and inherited
    const OpInfo* FindOp(const std::string& n) const;        // own and inherited
    bool IsA(const std::string& typeName) const;
    // Every field, base-first.
    std::vector<const FieldInfo*> AllFields() const;
};

// Name -> type, filled by static registrars before main.
class TypeRegistry {
  public:
    static void Register(const TypeInfo* (*get)());
    static const TypeInfo* Find(const std::string& name);
    static std::vector<std::string> Names();
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& field(const std::string& name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<F>::Name();
        f.read = [member](void* obj, const json& j, RefContext* ctx, std::string& err) {
            return FieldCodec<F>::Read(static_cast<T*>(obj)->*member, j, ctx, err);
        };
        f.write = [member](const void* obj, RefContext* ctx) {
            return FieldCodec<F>::Write(static_cast<const T*>(obj)->*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R>
    TypeBuilder& op(const std::string& name, R (T::*fn)()) {
        info_.ops.push_back(
            {name, ArgKind::None, [fn](void* o, const Value&) { (static_cast<T*>(o)->*fn)(); }});
        return *this;
    }
    template <class R, class A>
    TypeBuilder& op(const std::string& name, R (T::*fn)(A)) {
        using Arg = std::remove_cv_t<std::remove_reference_t<A>>;
        OpInfo info{name, KindOf<Arg>(), {}};
        info.call = [fn](void* o, const Value& v) { (static_cast<T*>(o)->*fn)(Convert<Arg>(v)); };
        info_.ops.push_back(std::move(info));
        return *this;
    }

  private:
    template <class Arg>
    static constexpr ArgKind KindOf() {
        if constexpr (std::is_same_v<Arg, bool>)
            return ArgKind::Bool;
        else if constexpr (std::is_integral_v<Arg> || std::is_enum_v<Arg>)
            return ArgKind::Int;
        else if constexpr (std::is_floating_point_v<Arg>)
            return ArgKind::Float;
        else if constexpr (std::is_same_v<Arg, std::string>)
            return ArgKind::String;
        else
            return ArgKind::Object;
    }
    template <class Arg>
    static Arg Convert(const Value& v) {
        if constexpr (std::is_same_v<Arg, bool>)
            return ValueToBool(v);
        else if constexpr (std::is_enum_v<Arg>)
            return static_cast<Arg>(ValueToInt(v));
        else if constexpr (std::is_integral_v<Arg>)
            return static_cast<Arg>(ValueToInt(v));
        else if constexpr (std::is_floating_point_v<Arg>)
            return static_cast<Arg>(ValueToFloat(v));
        else if constexpr (std::is_same_v<Arg, std::string>)
            return ValueToString(v);
        else {
            static_assert(std::is_pointer_v<Arg>, "operation argument must be a value or pointer");
            using P = std::remove_pointer_t<Arg>;
            Object* o = ValueToObject(v);
            if constexpr (std::is_same_v<P, GameObject>) {
                if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
                return dynamic_cast<GameObject*>(o);
            } else if constexpr (std::is_base_of_v<Component, P>) {
                if (auto* g = dynamic_cast<GameObject*>(o)) return g->GetComponent<P>();
                return dynamic_cast<P*>(o);
            } else {
                return dynamic_cast<P*>(o);
            }
        }
    }
    TypeInfo& info_;
};

template <class T>
const TypeInfo& BuildType(const char* name, const TypeInfo* (*base)(),
                          void (*body)(TypeBuilder<T>&)) {
    auto* info = new TypeInfo();  // lives for the process, like the type itself
    info->name = name;
    info->base = base;
    if constexpr (std::is_base_of_v<Object, T>) {
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info->create = [] { return std::unique_ptr<Object>(new T()); };
        info->fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    }
    TypeBuilder<T> b(*info);
    body(b);
    return *info;
}

struct TypeRegistrar {
    explicit TypeRegistrar(const TypeInfo* (*get)()) { TypeRegistry::Register(get); }
};

// Reads the fields present in `j` into `obj`; unknown members are errors (named),
// missing members keep their values. Returns false on the first error.
bool ReadFields(const TypeInfo& type, void* obj, const json& j, RefContext* ctx, std::string& err,
                bool allowUnknown = false);
json WriteFields(const TypeInfo& type, const void* obj, RefContext* ctx);

// Records: typed helpers over ReadFields/WriteFields.
template <class T>
json ToJsonValue(const T& rec) {
    return WriteFields(T::StaticType(), &rec, nullptr);
}
template <class T>
bool FromJsonValue(T& rec, const json& j, std::string& err, bool allowUnknown = true) {
    return ReadFields(T::StaticType(), &rec, j, nullptr, err, allowUnknown);
}

// Calls the named operation on an object (its registered type and bases). False
// when the type has no such operation.
bool CallOperation(Object& obj, const std::string& op, const Value& arg);

// ---- field codecs ----------------------------------------------------------

json ShortestFloat(float f);

template <>
struct FieldCodec<bool> {
    static const char* Name() { return "bool"; }
    static bool Read(bool& v, const json& j, RefContext*, std::string& err) {
        if (j.is_boolean()) return v = j.get<bool>(), true;
        err = "expected a boolean";
        return false;
    }
    static json Write(bool v, RefContext*) { return v; }
};

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static const char* Name() { return "int"; }
    static bool Read(I& v, const json& j, RefContext*, std::string& err) {
        if (j.is_number_integer()) {
            auto n = j.get<long long>();
            if (n >= static_cast<long long>(std::numeric_limits<I>::min()) &&
                n <= static_cast<long long>(std::numeric_limits<I>::max()))
                return v = static_cast<I>(n), true;
            err = "integer out of range";
            return false;
        }
        if (j.is_number_unsigned()) {
            err = "integer out of range";
            return false;
        }
        err = "expected an integer";
        return false;
    }
    static json Write(I v, RefContext*) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* Name() { return "enum"; }
    static bool Read(E& v, const json& j, RefContext* c, std::string& err) {
        int n = 0;
        if (!FieldCodec<int>::Read(n, j, c, err)) return false;
        v = static_cast<E>(n);
        return true;
    }
    static json Write(E v, RefContext*) { return static_cast<int>(v); }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static const char* Name() { return "float"; }
    static bool Read(F& v, const json& j, RefContext*, std::string& err) {
        if (j.is_number()) {
            double d = j.get<double>();
            // A number the field cannot hold is refused, not turned into infinity.
            if (std::isfinite(d) &&
                std::fabs(d) <= static_cast<double>(std::numeric_limits<F>::max()))
                return v = static_cast<F>(d), true;
        }
        err = "expected a finite number within range";
        return false;
    }
    static json Write(F v, RefContext*) {
        if constexpr (std::is_same_v<F, float>)
            return ShortestFloat(v);
        else
            return v;
    }
};

template <>
struct FieldCodec<std::string> {
    static const char* Name() { return "string"; }
    static bool Read(std::string& v, const json& j, RefContext*, std::string& err) {
        if (j.is_string()) return v = j.get<std::string>(), true;
        err = "expected a string";
        return false;
    }
    static json Write(const std::string& v, RefContext*) { return v; }
};

namespace detail {
bool ReadFloats(const json& j, float* out, int n, std::string& err);
}

template <>
struct FieldCodec<Vec2> {
    static const char* Name() { return "Vec2"; }
    static bool Read(Vec2& v, const json& j, RefContext*, std::string& e) {
        return detail::ReadFloats(j, &v.x, 2, e);
    }
    static json Write(Vec2 v, RefContext*) { return {ShortestFloat(v.x), ShortestFloat(v.y)}; }
};
template <>
struct FieldCodec<Vec3> {
    static const char* Name() { return "Vec3"; }
    static bool Read(Vec3& v, const json& j, RefContext*, std::string& e) {
        return detail::ReadFloats(j, &v.x, 3, e);
    }
    static json Write(Vec3 v, RefContext*) {
        return {ShortestFloat(v.x), ShortestFloat(v.y), ShortestFloat(v.z)};
    }
};
template <>
struct FieldCodec<Quat> {
    static const char* Name() { return "Quat"; }
    static bool Read(Quat& q, const json& j, RefContext*, std::string& e) {
        Vec3 eu;
        if (!detail::ReadFloats(j, &eu.x, 3, e)) return false;
        q = Quat::Euler(eu);
        return true;
    }
    static json Write(Quat q, RefContext* c) { return FieldCodec<Vec3>::Write(q.eulerAngles(), c); }
};
template <>
struct FieldCodec<Color> {
    static const char* Name() { return "Color"; }
    static bool Read(Color& v, const json& j, RefContext*, std::string& e) {
        if (j.is_array() && j.size() == 3) {
            v.a = 1;
            return detail::ReadFloats(j, &v.r, 3, e);
        }
        return detail::ReadFloats(j, &v.r, 4, e);
    }
    static json Write(Color v, RefContext*) {
        return {ShortestFloat(v.r), ShortestFloat(v.g), ShortestFloat(v.b), ShortestFloat(v.a)};
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string Name() { return std::string("list<") + FieldCodec<T>::Name() + ">"; }
    static bool Read(std::vector<T>& v, const json& j, RefContext* ctx, std::string& err) {
        if (!j.is_array()) {
            err = "expected a list";
            return false;
        }
        // Read into a fresh list so a bad element leaves the field as it was; a
        // reference element is resolved later into the list that ends up stored.
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            bool ok;
            if constexpr (std::is_same_v<T, bool>) {
                // A list of bools hands out proxies, not references.
                bool item = false;
                ok = FieldCodec<bool>::Read(item, j[i], ctx, err);
                out[i] = item;
            } else {
                ok = FieldCodec<T>::Read(out[i], j[i], ctx, err);
            }
            if (!ok) {
                err = "element " + std::to_string(i) + ": " + err;
                return false;
            }
        }
        v = std::move(out);
        return true;
    }
    static json Write(const std::vector<T>& v, RefContext* ctx) {
        json a = json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e, ctx));
        return a;
    }
};

// Nested plain records (types with KB_RECORD).
template <class R>
struct FieldCodec<
    R, std::void_t<decltype(&R::StaticType), std::enable_if_t<!std::is_base_of_v<Object, R>>>> {
    static std::string Name() { return R::StaticType().name; }
    static bool Read(R& v, const json& j, RefContext* ctx, std::string& err) {
        if (!j.is_object()) {
            err = "expected an object";
            return false;
        }
        // Read in place: a deferred reference inside the record must point at
        // the record that stays, not at a temporary.
        return ReadFields(R::StaticType(), &v, j, ctx, err, true);
    }
    static json Write(const R& v, RefContext* ctx) { return WriteFields(R::StaticType(), &v, ctx); }
};

// References: scene objects as {"ref": id}, assets as {"asset": name}, null as null.
template <class T>
struct FieldCodec<Ref<T>> {
    static std::string Name() { return std::string("ref"); }
    static bool Read(Ref<T>& v, const json& j, RefContext* ctx, std::string& err) {
        if (j.is_null()) return v = nullptr, true;
        if (!j.is_object()) {
            err = "expected {\"ref\": id}, {\"asset\": name} or null";
            return false;
        }
        if constexpr (std::is_base_of_v<Asset, T>) {
            if (!j.contains("asset") || !j["asset"].is_string()) {
                err = "expected {\"asset\": name}";
                return false;
            }
            Asset* a = LoadAssetForField(j["asset"].get<std::string>(), "");
            T* t = dynamic_cast<T*>(a);
            if (!t) {
                err = "asset '" + j["asset"].get<std::string>() + "' not found or of another type";
                return false;
            }
            v = t;
            return true;
        } else {
            if (!j.contains("ref") || !j["ref"].is_string() || !ctx) {
                err = "expected {\"ref\": id}";
                return false;
            }
            Ref<T>* slot = &v;
            std::string id = j["ref"].get<std::string>();
            ctx->Defer(id, [slot](GameObject* g) {
                if constexpr (std::is_same_v<T, GameObject>)
                    *slot = g;
                else
                    *slot = g ? g->GetComponent<T>() : nullptr;
            });
            return true;
        }
    }
    static json Write(const Ref<T>& v, RefContext* ctx);
};

std::string AssetNameOf(const Asset* a);

template <class T>
json FieldCodec<Ref<T>>::Write(const Ref<T>& v, RefContext* ctx) {
    T* p = v.get();
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Asset, T>) {
        return json{{"asset", AssetNameOf(p)}};
    } else {
        const GameObject* g = nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            g = p;
        else
            g = p->gameObject();
        std::string id = ctx ? ctx->IdOf(g) : std::string();
        if (id.empty()) return nullptr;
        return json{{"ref", id}};
    }
}

}  // namespace kb

// In the class body of an Object-derived type (component or asset).
#define KB_TYPE(T, BASE)                              \
  public:                                             \
    using Super = BASE;                               \
    static const ::kb::TypeInfo& StaticType();        \
    const ::kb::TypeInfo* typeInfo() const override { \
        return &StaticType();                         \
    }

// In the class body of a plain record.
#define KB_RECORD(T) \
  public:            \
    static const ::kb::TypeInfo& StaticType();

namespace kb::detail {
template <class T, class = void>
struct BaseOf {
    static const TypeInfo* Get() { return nullptr; }
};
template <class T>
struct BaseOf<T, std::void_t<typename T::Super>> {
    static const TypeInfo* Get() {
        if constexpr (requires { T::Super::StaticType(); })
            return &T::Super::StaticType();
        else
            return nullptr;
    }
};
inline const TypeInfo* NoBase() {
    return nullptr;
}
}  // namespace kb::detail

#define KB_REFLECT(T)                                                                    \
    static void kb_reflect_body_##T(::kb::TypeBuilder<T>& t);                            \
    const ::kb::TypeInfo& T::StaticType() {                                              \
        static const ::kb::TypeInfo& info =                                              \
            ::kb::BuildType<T>(#T, &::kb::detail::BaseOf<T>::Get, &kb_reflect_body_##T); \
        return info;                                                                     \
    }                                                                                    \
    static const ::kb::TypeRegistrar kb_registrar_##T(                                   \
        []() -> const ::kb::TypeInfo* { return &T::StaticType(); });                     \
    static void kb_reflect_body_##T([[maybe_unused]] ::kb::TypeBuilder<T>& t)
