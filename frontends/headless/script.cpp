/*
 * Turns a JSON text of timed actions into a checked list and runs each one when its time comes,
 * feeding input, object calls, dumps and log lines into the running game. Parse does the checking
 * and fills the list; RunDue, called once per frame, takes due actions from it and passes them to
 * Run, holding at a wait until its condition is met or its time is out. Extra action kinds and
 * wait conditions live in registries shared by all scripts, and must be registered before a script
 * that uses them is parsed. Script touches are kept across frames and added to the input's own
 * touches at the end of RunDue.
 */
#include "frontends/headless/script.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "platform/input.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace kb {

namespace {
// The map is built at the first call, so code that registers actions during static initialisation
// in another source file still finds it ready.
std::map<std::string, Script::Handler>& Handlers() {
    static std::map<std::string, Script::Handler> h;
    return h;
}
std::map<std::string, Script::Condition>& Conditions() {
    static std::map<std::string, Script::Condition> c;
    return c;
}
// Seconds a wait holds when it has no "for". Run's failure message spells the same 60 out as text,
// so the two must change together.
constexpr double kDefaultWait = 60;

// The members each built-in action reads, and what each must hold. Every one is
// checked when the script is parsed, so running an action never meets a value
// of the wrong kind (a JSON type error there would end the run).
enum class Want { Text, Number, Finger, Phase, Flag, Argument };
struct Need {
    const char* member;
    Want want;
    bool required = true;
};
// A kind listed here also needs its own branch in Run: without one, Run falls through to the
// registered handlers, where at() throws for a kind nobody registered. Since the built-in branches
// come first, a handler registered under one of these names is not reached.
const std::map<std::string, std::vector<Need>>& BuiltIns() {
    static const std::map<std::string, std::vector<Need>> m = {
        {"press", {{"button", Want::Text}}},
        {"release", {{"button", Want::Text}}},
        {"call", {{"op", Want::Text}, {"arg", Want::Argument, false}}},
        {"touch",
         {{"x", Want::Number},
          {"y", Want::Number},
          {"finger", Want::Finger, false},
          {"phase", Want::Phase, false}}},
        {"tilt", {{"x", Want::Number}, {"y", Want::Number, false}, {"z", Want::Number, false}}},
        {"axis", {{"name", Want::Text}, {"value", Want::Number}}},
        {"dump", {{"includeInactive", Want::Flag, false}}},
        {"dump_settings", {}},
        {"log", {{"text", Want::Text}}},
        {"wait", {{"for", Want::Number, false}}},
        {"quit", {}},
    };
    return m;
}
// Both the check in Unsuited and the lookup in Run use this map, so a phase added here is accepted
// by both; the message in Unsuited lists the names by hand.
const std::map<std::string, Touch::Phase>& Phases() {
    static const std::map<std::string, Touch::Phase> phases = {
        {"began", Touch::Phase::Began},
        {"moved", Touch::Phase::Moved},
        {"stationary", Touch::Phase::Stationary},
        {"ended", Touch::Phase::Ended},
        {"canceled", Touch::Phase::Canceled}};
    return phases;
}
// Script fingers are numbered apart from the devices' own, from this base up.
constexpr int kScriptFingerBase = 1000;
// With the base above, script fingers get ids 1000 to 1099.
constexpr int kMaxScriptFinger = 99;
// A number a float can hold: a larger one would become infinity on the way in.
bool FloatNumber(const json& v) {
    return v.is_number() && std::abs(v.get<double>()) <= 1e30;
}
// Empty when the value suits; otherwise what the member must be.
std::string Unsuited(const json& v, Want want) {
    switch (want) {
        case Want::Text:
            return v.is_string() ? "" : "a text";
        case Want::Number:
            return FloatNumber(v) ? "" : "a number";
        case Want::Finger:
            return v.is_number_integer() && v.get<int64_t>() >= 0 &&
                           v.get<int64_t>() <= kMaxScriptFinger
                       ? ""
                       : "a whole number from 0 to " + std::to_string(kMaxScriptFinger);
        case Want::Phase:
            return v.is_string() && Phases().count(v.get<std::string>())
                       ? ""
                       : "one of began, moved, stationary, ended, canceled";
        case Want::Flag:
            return v.is_boolean() ? "" : "true or false";
        case Want::Argument:
            // Whole numbers are tested apart because ScriptValue reads them as int: 3000000000 is
            // refused here, though it would pass as a float.
            if (v.is_number_integer())
                return v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX
                           ? ""
                           : "a 32-bit whole number";
            return v.is_boolean() || v.is_string() || FloatNumber(v)
                       ? ""
                       : "a boolean, a number or a text";
    }
    // Not empty, so a Want without a case above would be refused rather than let through.
    return "valid";
}
// "call" and "dump" name their object by its path or by a component type it
// carries (the first active one), so scenarios need not know object names.
bool NamesObject(const json& a) {
    // True for exactly one of the two, and that one a text; neither or both gives false.
    const bool path = a.contains("path"), type = a.contains("type");
    if ((path && !a["path"].is_string()) || (type && !a["type"].is_string())) return false;
    return path != type;
}
// Expects an action that passed NamesObject, as "type" is read unchecked when there is no "path".
// The key is set even when nothing is found, so callers can name the missing object in their
// message.
GameObject* FindNamed(const json& a, std::string& key) {
    if (a.contains("path")) {
        key = a["path"].get<std::string>();
        return GameObject::Find(key);
    }
    key = a["type"].get<std::string>();
    GameObject* found = nullptr;
    FindAllComponents(
        [&](Component* c) {
            // The test on found keeps the first match if the walk goes on to later components.
            if (!found && c->typeInfo() && c->typeInfo()->IsA(key) && c->isActiveAndEnabled())
                found = c->gameObject();
            return false;
        },
        false);
    return found;
}
// An object by its full path from a scene root, active or not: a dump with
// "includeInactive" shows hidden panels too (with "active": false), where a
// call needs an active one.
GameObject* FindByPathIncludingInactive(const std::string& path) {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    for (Scene* sc : e->liveScenes()) {
        if (!sc) continue;
        for (GameObject* root : sc->GetRootGameObjects()) {
            const std::string& n = root->name();
            if (path == n) return root;
            // The slash test stops a root matching on part of a name: for "Canvas/Panel", root
            // "Canvas" matches and looks up "Panel", while root "Can" does not. When the lookup
            // under one root fails the loop goes on, so a second root of the same name is tried
            // too.
            if (path.size() > n.size() && path.compare(0, n.size(), n) == 0 &&
                path[n.size()] == '/')
                if (Transform* t = root->transform()->Find(path.substr(n.size() + 1)))
                    return t->gameObject();
        }
    }
    return nullptr;
}
}  // namespace

void Script::RegisterAction(const std::string& kind, Handler h) {
    // A second registration of the same kind replaces the first.
    Handlers()[kind] = std::move(h);
}

void Script::RegisterCondition(const std::string& member, Condition c) {
    // A condition lacking either function removes the member instead, so Parse and WaitMet can
    // call both functions without testing them.
    if (!c.met || !c.unsuited)
        Conditions().erase(member);
    else
        Conditions()[member] = std::move(c);
}

namespace {
std::function<Vec2()>& ScreenSource() {
    static std::function<Vec2()> f;
    return f;
}
}  // namespace

void Script::SetScreenSizeSource(std::function<Vec2()> source) {
    ScreenSource() = std::move(source);
}

// The order matters: is_number is also true for whole numbers, so they are tested first and 3
// stays an int while 3.0 becomes a float. Null, arrays and objects give the empty value.
Value ScriptValue(const json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    return std::monostate{};
}

bool Script::Parse(const std::string& text, std::string& err) {
    json doc;
    if (!ParseJsonText(text, doc, err)) return false;
    if (!doc.is_object() || !doc.contains("actions") || !doc["actions"].is_array()) {
        err = "a script is {\"actions\": [...]}";
        return false;
    }
    // Actions gather here and replace the current list only at the end, so a refused text leaves
    // the earlier script and its progress as they were.
    std::vector<ScriptAction> out;
    double last = 0;
    for (size_t i = 0; i < doc["actions"].size(); ++i) {
        const json& a = doc["actions"][i];
        std::string where = "action " + std::to_string(i);
        if (!a.is_object() || !a.contains("at") || !a["at"].is_number() || !a.contains("do") ||
            !a["do"].is_string()) {
            err = where + ": needs a number \"at\" and a text \"do\"";
            return false;
        }
        double at = a["at"].get<double>();
        // Equal times are allowed and run in file order. RunDue stops at the first action not yet
        // due, so it relies on this ordering.
        if (!(at >= 0) || at < last) {
            err = where + ": \"at\" must not be negative nor earlier than the action before";
            return false;
        }
        last = at;
        std::string kind = a["do"].get<std::string>();
        auto b = BuiltIns().find(kind);
        if (b == BuiltIns().end() && !Handlers().count(kind)) {
            err = where + ": unknown action \"" + kind + "\"";
            return false;
        }
        // Only built-in kinds have their members checked here; a registered handler judges its own
        // when it runs and reports through its error text.
        if (b != BuiltIns().end())
            for (const Need& n : b->second) {
                if (!a.contains(n.member)) {
                    if (!n.required) continue;
                    err = where + " (" + kind + "): needs \"" + n.member + "\"";
                    return false;
                }
                if (std::string want = Unsuited(a[n.member], n.want); !want.empty()) {
                    err = where + " (" + kind + "): \"" + n.member + "\" must be " + want;
                    return false;
                }
            }
        if (kind == "wait") {
            if (a.contains("for") && !(a["for"].get<double>() > 0)) {
                err = where + " (wait): \"for\" must be more than 0 seconds";
                return false;
            }
            // A path and a type count as one name here, and NamesObject below refuses the pair. A
            // path together with a registered member makes two and is refused by the count.
            int named = (a.contains("path") || a.contains("type")) ? 1 : 0;
            for (const auto& [member, c] : Conditions()) {
                if (!a.contains(member)) continue;
                ++named;
                if (std::string want = c.unsuited(a[member]); !want.empty()) {
                    err = where + " (wait): \"" + member + "\" must be " + want;
                    return false;
                }
            }
            if (named != 1 || ((a.contains("path") || a.contains("type")) && !NamesObject(a))) {
                std::string names = "a text \"path\", a text \"type\"";
                for (const auto& [member, c] : Conditions()) names += ", \"" + member + "\"";
                err = where + " (wait): needs one of " + names;
                return false;
            }
        }
        if ((kind == "call" || kind == "dump") && !NamesObject(a)) {
            err = where + " (" + kind + "): needs a text \"path\" or a text \"type\", not both";
            return false;
        }
        // The whole JSON object is kept, since Run reads the members from it.
        out.push_back({at, kind, a});
    }
    actions_ = std::move(out);
    next_ = 0;
    lag_ = 0;
    waitingSince_ = -1;
    return true;
}

// Call once per frame, after the devices' touches for that frame are in Input: the script's own
// are appended to whatever is there, so touches left from the last frame would appear twice.
bool Script::RunDue(double unscaledTime) {
    // Last frame's fingers: began and moved ones are now stationary, ended ones
    // gone.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled;
    });
    for (Touch& t : touches_) t.phase = Touch::Phase::Stationary;
    // lag_ shifts the schedule by the time lost to waits. The small tolerance keeps an action from
    // slipping a frame when summed steps land just under its time.
    while (!quit_ && next_ < actions_.size() && actions_[next_].at <= unscaledTime - lag_ + 1e-9) {
        const ScriptAction& a = actions_[next_];
        if (a.kind == "wait") {
            std::string what;
            // In the frame a wait ends its condition is asked twice, here and again in Run, so a
            // registered condition must not change its answer by being asked.
            const bool met = WaitMet(a.args, what);
            // Negative means no wait is in progress; the clock starts when the wait is first
            // reached, not at its "at".
            if (waitingSince_ < 0) waitingSince_ = unscaledTime;
            const double held = unscaledTime - waitingSince_;
            // next_ stays put, so the same wait is tested again next frame. A wait out of time
            // goes on to Run, which logs the failure, and the script continues.
            if (!met && held < a.args.value("for", kDefaultWait) - 1e-9) break;
            // The later actions count from now when this wait held them up.
            if (held > 0) lag_ = unscaledTime - a.at;
            waitingSince_ = -1;
        }
        // Told before the action runs, so failing actions are seen too, and a wait is seen only
        // once it is over.
        if (observer_) observer_(a);
        if (!Run(a)) {
            ++failures_;
        }
        ++next_;
    }
    if (!touches_.empty()) {
        std::vector<Touch> all = Input::touches();
        all.insert(all.end(), touches_.begin(), touches_.end());
        Input::SetTouches(std::move(all));
    }
    return !quit_;
}

bool Script::WaitMet(const json& a, std::string& what) {
    if (a.contains("path") || a.contains("type")) {
        std::string key;
        GameObject* g = FindNamed(a, key);
        what = "\"" + key + "\" active";
        // An object that does not exist yet counts as not met, so a wait can be for something
        // still to appear.
        return g != nullptr && g->activeInHierarchy();
    }
    for (const auto& [member, c] : Conditions())
        if (a.contains(member)) {
            what = member + " " + a[member].dump();
            return c.met(a[member]);
        }
    // Reached when the condition a parsed wait names has since been removed; the wait then counts
    // as met instead of holding the script.
    what = "nothing to wait for";
    return true;
}

// Runs an action outside the schedule: next_ and the lag do not move, but a failure is counted.
// The action must hold what Parse would demand, since Run reads members unchecked. A touch run
// this way reaches Input at the next RunDue.
bool Script::RunOne(const ScriptAction& a) {
    if (Run(a)) return true;
    ++failures_;
    return false;
}

bool Script::Run(const ScriptAction& a) {
    const json& j = a.args;
    auto fail = [&](const std::string& why) {
        Debug::Log("Script: " + a.kind + ": " + why);
        return false;
    };
    if (a.kind == "press" || a.kind == "release") {
        Input::SetButton(j["button"].get<std::string>(), a.kind == "press");
        return true;
    }
    if (a.kind == "axis") {
        Input::SetAxis(j["name"].get<std::string>(), j["value"].get<float>());
        return true;
    }
    if (a.kind == "touch") {
        Touch t;
        t.fingerId = kScriptFingerBase + j.value("finger", 0);
        // Touch positions are written for a 1920 by 1080 screen and scaled to the real one: x 960
        // becomes 480 on a screen 960 wide. The source is asked at each touch, so a resized window
        // is followed.
        Vec2 screen = ScreenSource() ? ScreenSource()() : Vec2{1920, 1080};
        t.position = {j["x"].get<float>() * screen.x / 1920.f,
                      j["y"].get<float>() * screen.y / 1080.f};
        auto p = Phases().find(j.value("phase", std::string("began")));
        if (p == Phases().end()) return fail("unknown phase");
        t.phase = p->second;
        // One entry per finger: a later touch replaces the earlier one, so "began" and "ended" in
        // the same frame leave just the "ended". To be seen as a tap they need separate frames.
        std::erase_if(touches_, [&](const Touch& o) { return o.fingerId == t.fingerId; });
        touches_.push_back(t);
        return true;
    }
    if (a.kind == "tilt") {
        // The device held at a tilt: x sideways (right positive), lying flat
        // otherwise unless y and z say more.
        auto num = [&](const char* k, float d) {
            return j.contains(k) && j[k].is_number() ? j[k].get<float>() : d;
        };
        Input::SetAcceleration({j["x"].get<float>(), num("y", 0), num("z", -1)});
        return true;
    }
    if (a.kind == "call") {
        std::string path;
        GameObject* g = FindNamed(j, path);
        if (!g) return fail("no active object \"" + path + "\"");
        std::string op = j["op"].get<std::string>();
        if (!g->SendMessage(op, j.contains("arg") ? ScriptValue(j["arg"]) : Value{}))
            return fail("\"" + path + "\" has no operation \"" + op + "\"");
        return true;
    }
    if (a.kind == "dump") {
        std::string path;
        GameObject* g = FindNamed(j, path);
        // Only a path can reach hidden objects; a lookup by type finds active components alone.
        if (!g && j.contains("path") && j.value("includeInactive", false))
            g = FindByPathIncludingInactive(path);
        if (!g) return fail("no active object \"" + path + "\"");
        Debug::Log("dump " + path + " " + DumpObject(g).dump());
        return true;
    }
    if (a.kind == "dump_settings") {
        Debug::Log("settings " + Settings::DumpJson());
        return true;
    }
    if (a.kind == "log") {
        Debug::Log(j["text"].get<std::string>());
        return true;
    }
    if (a.kind == "quit") {
        // RunDue's loop ends after this action, so later ones do not run even if due, and its
        // false return tells the caller to stop.
        quit_ = true;
        return true;
    }
    if (a.kind == "wait") {
        // Run once its condition held or its time ran out (and at its recorded
        // frame in a replay, where the run stands exactly as it stood then).
        std::string what;
        if (WaitMet(j, what)) return true;
        return fail(what + " not met within " + (j.contains("for") ? j["for"].dump() : "60") +
                    " s");
    }
    std::string err;
    // at() throws for an unregistered kind; Parse has already refused those, so it matters for
    // actions given straight to RunOne.
    if (!Handlers().at(a.kind)(j, err)) return fail(err);
    return true;
}

}  // namespace kb
