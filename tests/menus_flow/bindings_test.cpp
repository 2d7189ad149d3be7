// Every control of every scene in the build list is wired to something that
// exists: each stored binding names an object of its file, an operation that
// one of that object's game components offers, and an argument of the kind the
// operation takes. A miswired button only shows up as a log line when pressed,
// so this reads the files instead of pressing every button.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/reflect.h"

namespace {

using json = nlohmann::json;

json ReadContent(const std::string& rel) {
    std::ifstream in(std::string(KB_CONTENT_SOURCE) + "/" + rel);
    return json::parse(in, nullptr, false);
}

void Collect(const json& o, std::map<std::string, const json*>& byId,
             std::vector<const json*>& all) {
    all.push_back(&o);
    if (o.contains("id")) byId[o["id"].get<std::string>()] = &o;
    if (o.contains("children"))
        for (const json& c : o["children"]) Collect(c, byId, all);
}

// The event value a control passes to a dynamic binding.
kb::ArgKind DynamicKind(const std::string& control) {
    if (control == "Slider") return kb::ArgKind::Float;
    if (control == "Toggle") return kb::ArgKind::Bool;
    return kb::ArgKind::None;
}

bool ArgumentFits(kb::ArgKind kind, const json& call, std::string& why) {
    std::string arg = call.value("argument", "");
    switch (kind) {
        case kb::ArgKind::None:
            if (arg.empty()) return true;
            why = "takes no argument";
            return false;
        case kb::ArgKind::Int:
            if (!arg.empty() && arg.find_first_not_of("-0123456789") == std::string::npos)
                return true;
            why = "wants a whole number";
            return false;
        case kb::ArgKind::Object:
            if (call.contains("objectArgument")) return true;
            why = "wants an object argument";
            return false;
        default:
            return true;
    }
}

TEST(SceneBindings, EveryControlOfEveryBuiltSceneCallsAnOperationThatExists) {
    json list = ReadContent("scenes/build_list.json");
    ASSERT_TRUE(list.is_object());
    int bindings = 0;
    for (const json& entry : list["scenes"]) {
        std::string file = entry["file"].get<std::string>();
        SCOPED_TRACE(file);
        json scene = ReadContent(file);
        ASSERT_TRUE(scene.is_object() && scene.contains("objects"));
        std::map<std::string, const json*> byId;
        std::vector<const json*> all;
        for (const json& o : scene["objects"]) Collect(o, byId, all);
        for (const json* o : all) {
            if (!o->contains("components")) continue;
            for (const json& comp : (*o)["components"]) {
                std::string control = comp.value("type", "");
                for (const char* ev : {"onClick", "onValueChanged", "OnStart"}) {
                    if (!comp.contains(ev)) continue;
                    for (const json& call : comp[ev]["calls"]) {
                        ++bindings;
                        std::string op = call["operation"].get<std::string>();
                        SCOPED_TRACE((*o)["name"].get<std::string>() + " " + ev + " -> " + op);
                        ASSERT_TRUE(call.contains("target")) << "binding without a target";
                        std::string ref = call["target"]["ref"].get<std::string>();
                        ASSERT_TRUE(byId.count(ref)) << "no object \"" << ref << "\"";
                        const kb::OpInfo* found = nullptr;
                        // A call naming its component goes to that one only, as the
                        // event system sends it (an AudioSource beside a controller
                        // has a Pause of its own).
                        const std::string only = call.value("component", "");
                        for (const json& tc : (*byId[ref])["components"])
                            if (!only.empty() && tc["type"].get<std::string>() != only)
                                continue;
                            else if (const kb::TypeInfo* t =
                                         kb::TypeRegistry::Find(tc["type"].get<std::string>()))
                                if (const kb::OpInfo* info = t->FindOp(op)) found = info;
                        ASSERT_NE(found, nullptr) << "\"" << ref << "\" has no operation " << op;
                        std::string why;
                        if (call.value("dynamic", false))
                            EXPECT_EQ(found->arg, DynamicKind(control))
                                << op << " does not take the " << control << "'s value";
                        else
                            EXPECT_TRUE(ArgumentFits(found->arg, call, why)) << op << " " << why;
                    }
                }
            }
        }
    }
    EXPECT_GT(bindings, 100);  // the menu alone has well over a hundred
}

}  // namespace
