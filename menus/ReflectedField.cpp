/*
 * Finds components and the objects they refer to through runtime type information.
 */
#include "menus/ReflectedField.h"

namespace kb {

Component* FindComponentByTypeName(const std::string& typeName) {
    auto found = FindAllComponents(
        [&](Component* c) { return c->typeInfo() && c->typeInfo()->IsA(typeName); }, false);
    return found.empty() ? nullptr : found.front();
}

GameObject* ObjectField(Component* c, const std::string& field) {
    if (!c || !c->typeInfo()) return nullptr;
    const TypeInfo* t = c->typeInfo();
    const FieldInfo* f = t->FindField(field);
    if (!f) return nullptr;
    // Writing the field makes it ask the context for the id of its object. IdOf keeps that pointer
    // and returns a dummy id.
    struct Capture : RefContext {
        const GameObject* got = nullptr;
        void Defer(const std::string&, std::function<void(GameObject*)>) override {}
        std::string IdOf(const GameObject* o) override {
            got = o;
            return "x";
        }
    } cap;
    f->write(t->fromObject(c), &cap);
    return const_cast<GameObject*>(cap.got);
}

}  // namespace kb
