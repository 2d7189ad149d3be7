/*
 * Looks up types by name and moves their fields between objects and JSON. Types register a getter
 * function, which is held back until the first lookup; Find and Names then move the held getters
 * into a map. FindField, FindOp and IsA walk from a type up through its bases, so the most derived
 * match wins. ReadFields, WriteFields and CallOperation rest on this description of the type.
 */
#include "platform/reflect.h"

#include <algorithm>
#include <map>

namespace kb {

namespace {
std::map<std::string, const TypeInfo* (*)()>& Registry() {
    static std::map<std::string, const TypeInfo* (*)()> r;
    return r;
}
// Registration happens before main from static registrars; names are resolved
// lazily because a registrar may run before its type's info is first built.
std::vector<const TypeInfo* (*)()>& Pending() {
    static std::vector<const TypeInfo* (*)()> p;
    return p;
}
void Flush() {
    auto& p = Pending();
    // Calling get() makes the type's info available. A name registered twice keeps the later
    // getter.
    for (auto get : p) Registry()[get()->name] = get;
    p.clear();
}
}  // namespace

void TypeRegistry::Register(const TypeInfo* (*get)()) {
    Pending().push_back(get);
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    Flush();
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second();
}

std::vector<std::string> TypeRegistry::Names() {
    Flush();
    std::vector<std::string> out;
    for (auto& [k, v] : Registry()) out.push_back(k);
    return out;
}

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base ? t->base() : nullptr)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base ? t->base() : nullptr)
        for (auto& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

bool TypeInfo::IsA(const std::string& typeName) const {
    for (const TypeInfo* t = this; t; t = t->base ? t->base() : nullptr)
        if (t->name == typeName) return true;
    return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base ? t->base() : nullptr) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // The chain was collected from derived to base and is walked backwards, so base fields come
    // first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

bool ReadFields(const TypeInfo& type, void* obj, const json& j, RefContext* ctx, std::string& err,
                bool allowUnknown) {
    // Fields are set one by one, so when a later one fails, those read before it keep their new
    // values.
    if (!j.is_object()) {
        err = type.name + ": expected an object";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = type.FindField(it.key());
        if (!f) {
            if (allowUnknown) continue;
            err = type.name + ": unknown field '" + it.key() + "'";
            return false;
        }
        std::string why;
        if (!f->read(obj, it.value(), ctx, why)) {
            err = type.name + "." + f->name + ": " + why;
            return false;
        }
    }
    return true;
}

json WriteFields(const TypeInfo& type, const void* obj, RefContext* ctx) {
    json j = json::object();
    // A derived field that shares a base field's name is written last and replaces it, matching
    // what FindField returns.
    for (const FieldInfo* f : type.AllFields()) j[f->name] = f->write(obj, ctx);
    return j;
}

bool CallOperation(Object& obj, const std::string& op, const Value& arg) {
    const TypeInfo* t = obj.typeInfo();
    if (!t) return false;
    const OpInfo* o = t->FindOp(op);
    if (!o) return false;
    // The stored call takes an untyped pointer, so the object is first converted to the address
    // its own type expects.
    void* self = t->fromObject ? t->fromObject(&obj) : &obj;
    if (!self) return false;
    o->call(self, arg);
    return true;
}

json ShortestFloat(float f) {
    if (!std::isfinite(f)) return 0.0;  // JSON has no infinities; never write an invalid text
    // The shortest decimal that reads back as this float, held as the double of
    // that decimal, so the JSON writer prints "0.4" rather than the float's
    // exact binary value widened to double.
    char buf[32];
    // For 0.4f the buffer holds "0.4", which is read back as the double 0.4; a direct cast would
    // give about 0.400000006.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

namespace detail {
bool ReadFloats(const json& j, float* out, int n, std::string& err) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        err = "expected a list of " + std::to_string(n) + " numbers";
        return false;
    }
    // Filled first so that out stays untouched when a later element is bad. It holds four floats,
    // so n must not exceed 4.
    float tmp[4];
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) {
            err = "expected a list of " + std::to_string(n) + " numbers";
            return false;
        }
        tmp[i] = j[i].get<float>();
    }
    std::copy(tmp, tmp + n, out);
    return true;
}
}  // namespace detail

}  // namespace kb
