// Lists of flags (levels unlocked, vehicles owned) as JSON arrays of booleans.
// std::vector<bool> hands out proxies rather than bool&, so the general list
// codec cannot read into it; this one reads into a plain buffer first and, like
// the general one, leaves the field as it was when any element is not a boolean.
#pragma once

#include <string>
#include <vector>

#include "platform/reflect.h"

namespace kb {

template <>
struct FieldCodec<std::vector<bool>> {
    static std::string Name() { return "list<bool>"; }
    static bool Read(std::vector<bool>& v, const json& j, RefContext*, std::string& err) {
        if (!j.is_array()) {
            err = "expected a list";
            return false;
        }
        std::vector<bool> out;
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_boolean()) {
                err = "element " + std::to_string(i) + ": expected a boolean";
                return false;
            }
            out.push_back(j[i].get<bool>());
        }
        v = std::move(out);
        return true;
    }
    static json Write(const std::vector<bool>& v, RefContext*) {
        json a = json::array();
        for (bool b : v) a.push_back(b);
        return a;
    }
};

}  // namespace kb
