// Event bindings: stored calls of named operations, and code listeners.
//
// What must stay true: one failing binding (missing target, unknown operation,
// an argument that is not of the operation's kind, an exception inside the
// operation) is logged and skipped; the rest of the event still runs.
#include <charconv>

#include "engine/core/engine.h"
#include "engine/ui/ui_internal.h"
#include "platform/log.h"

namespace kb {

namespace {
// Names the source of an event for log lines; an event invoked from code without a source object
// shows as (code).
std::string Describe(const GameObject* g) {
    return g ? "'" + g->path() + "'" : "(code)";
}

// The operation on `target` that a binding names, or null.
Component* ResolveComponent(GameObject* target, const PersistentCall& call) {
    // A named component is binding: if it is absent or lacks the operation, the result is null and
    // no other component is tried. Without a name the first component with the operation wins, so
    // a binding must name one when several on the object share it.
    if (!call.component.empty()) {
        Component* c = target->GetComponent(call.component);
        return (c && c->typeInfo() && c->typeInfo()->FindOp(call.operation)) ? c : nullptr;
    }
    for (auto& c : target->components())
        if (c->typeInfo() && c->typeInfo()->FindOp(call.operation)) return c.get();
    return nullptr;
}

// A stored text argument must read as the parameter's kind; a designer's typo
// should be reported, not turned into a silent 0.
bool ArgumentFits(const std::string& s, ArgKind kind) {
    // An empty text means that no argument was given, which suits every kind.
    if (s.empty()) return true;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    switch (kind) {
        case ArgKind::Int: {
            int v = 0;
            auto r = std::from_chars(b, e, v);
            // The whole text must be consumed: "12px" and "1.5" stop early and are refused, and a
            // number too large for an int sets an error code. Leading spaces or a '+' are refused
            // as well.
            return r.ec == std::errc() && r.ptr == e;
        }
        case ArgKind::Float: {
            float v = 0;
            auto r = std::from_chars(b, e, v);
            return r.ec == std::errc() && r.ptr == e;
        }
        case ArgKind::Bool:
            return s == "true" || s == "false" || s == "True" || s == "False" || s == "1" ||
                   s == "0";
        default:
            return true;
    }
}
}  // namespace

int UIEvent::AddListener(std::function<void()> fn) {
    // Wraps the callback so that both forms share one list and one run of ids; the event's value
    // is dropped.
    return AddListener(
        std::function<void(const Value&)>([f = std::move(fn)](const Value&) { f(); }));
}

int UIEvent::AddListener(std::function<void(const Value&)> fn) {
    int id = nextId_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
}

void UIEvent::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void UIEvent::RemoveAllListeners() {
    // Only code listeners go; the stored calls stay. nextId_ is left alone, so an id handed out
    // earlier cannot remove a listener added later.
    listeners_.clear();
}

// Nothing is checked here. The component is left empty, so the operation is looked up among the
// target's components on each Invoke, and a wrong name shows up only then, in the log.
void UIEvent::AddPersistent(GameObject* target, const std::string& operation,
                            const std::string& argument) {
    PersistentCall c;
    c.target = target;
    c.operation = operation;
    c.argument = argument;
    calls.push_back(std::move(c));
}

// Runs the stored calls in order, then the code listeners. False means that at least one binding
// could not be resolved or had an unfit argument; a listener that throws is logged but does not
// change the result.
bool UIEvent::Invoke(const Value& eventValue, const GameObject* source) const {
    bool ok = true;
    // Copies: a call may change this event (a button that rebinds itself).
    std::vector<PersistentCall> stored = calls;
    for (const PersistentCall& call : stored) {
        GameObject* target = call.target.get();
        // The direct reference comes first, the path is the fallback. What the path finds is not
        // stored, so the next Invoke searches again and can pick up an object created since.
        if (!target && !call.targetPath.empty()) target = GameObject::Find(call.targetPath);
        if (!target) {
            Debug::Log(
                "UI: " + Describe(source) + ": target " +
                (call.targetPath.empty() ? std::string("(none)") : "'" + call.targetPath + "'") +
                " of '" + call.operation + "' not found");
            ok = false;
            continue;
        }
        Component* comp = ResolveComponent(target, call);
        if (!comp) {
            Debug::Log("UI: " + Describe(source) + ": no operation '" + call.operation + "' on " +
                       (call.component.empty() ? std::string() : call.component + " of ") + "'" +
                       target->path() + "'");
            ok = false;
            continue;
        }
        const OpInfo* op = comp->typeInfo()->FindOp(call.operation);
        Value arg;
        // The sources have a fixed order: the event's own value, then a live object argument, then
        // the stored text. With none of them the operation gets an empty Value.
        if (call.dynamic) {
            arg = eventValue;
        } else if (call.objectArgument.get()) {
            arg = static_cast<Object*>(call.objectArgument.get());
        } else if (!call.argument.empty()) {
            if (!ArgumentFits(call.argument, op->arg)) {
                Debug::Log("UI: " + Describe(source) + ": argument '" + call.argument + "' of '" +
                           call.operation + "' on '" + target->path() +
                           "' is not of the operation's kind");
                ok = false;
                continue;
            }
            // ArgumentFits only tests the text; the operation still receives it as a string.
            arg = call.argument;
        }
        Engine::Guard(comp, call.operation.c_str(),
                      [&] { comp->CallOperation(call.operation, arg); });
    }
    // Copied after the stored calls have run, so a listener added by one of them is called this
    // time. One added by another listener waits for the next Invoke, and one removed meanwhile
    // still runs once more.
    std::vector<Listener> ls = listeners_;
    for (const Listener& l : ls) {
        try {
            l.fn(eventValue);
        } catch (const std::exception& e) {
            Debug::Log("UI: " + Describe(source) + ": listener failed: " + e.what());
        }
    }
    return ok;
}

KB_REFLECT(PersistentCall) {
    t.field("target", &PersistentCall::target)
        .field("targetPath", &PersistentCall::targetPath)
        .field("component", &PersistentCall::component)
        .field("operation", &PersistentCall::operation)
        .field("argument", &PersistentCall::argument)
        .field("objectArgument", &PersistentCall::objectArgument)
        .field("dynamic", &PersistentCall::dynamic);
}

KB_REFLECT(UIEvent) {
    t.field("calls", &UIEvent::calls);
}

}  // namespace kb
