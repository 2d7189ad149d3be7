/*
 * Turns the bindings JSON into InputBindings and also supplies a built-in mapping.
 * LoadInputBindings reads the content file and passes its text to ParseInputBindings, which hands
 * each section to a helper for buttons, axes or tilt; these share Strings and Number for the
 * values. Every helper receives the path of its member and puts it in front of the error, and the
 * first error stops the parse. Results gather in a fresh InputBindings that replaces the caller's
 * only at the end, so helpers may leave partly filled bindings behind when they fail.
 */
#include "engine/device/input_bindings.h"

#include <cmath>

#include "engine/core/content_path.h"
#include "platform/json_text.h"

namespace kb {

namespace {

// Appends to out without clearing it, so callers pass a list that is still empty. An empty array
// is accepted here; whether a binding may end up with no inputs is for the caller to decide. The
// error gives the index from 0, as in "buttons.Gas.keys[1]: expected a non-empty name".
bool Strings(const json& j, const std::string& where, std::vector<std::string>& out,
             std::string& err) {
    if (!j.is_array()) {
        err = where + ": expected an array of names";
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string() || j[i].get<std::string>().empty()) {
            err = where + "[" + std::to_string(i) + "]: expected a non-empty name";
            return false;
        }
        out.push_back(j[i].get<std::string>());
    }
    return true;
}

// Both limits are inclusive. The value is tested as a double before it is narrowed to float, and
// out is written only when the test passes.
bool Number(const json& j, const std::string& where, float lo, float hi, float& out,
            std::string& err) {
    if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < lo ||
        j.get<double>() > hi) {
        err =
            where + ": expected a number from " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    out = j.get<float>();
    return true;
}

// Either list may be left out, but not both. Unknown members are errors, so a misspelt "key" is
// reported instead of silently leaving the button without keys.
bool Button(const std::string& name, const json& j, ButtonBinding& b, std::string& err) {
    std::string where = "buttons." + name;
    if (!j.is_object()) {
        err = where + ": expected an object with \"keys\" and/or \"pad\"";
        return false;
    }
    b.name = name;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "keys") {
            if (!Strings(it.value(), where + ".keys", b.keys, err)) return false;
        } else if (it.key() == "pad") {
            if (!Strings(it.value(), where + ".pad", b.pad, err)) return false;
        } else {
            err = where + ": unknown member \"" + it.key() + "\"";
            return false;
        }
    }
    // Checked after the loop because the lists can also be present and empty: {"keys": []} passes
    // Strings but would give a button that can never be pressed.
    if (b.keys.empty() && b.pad.empty()) {
        err = where + ": binds nothing";
        return false;
    }
    return true;
}

// Unlike Button, this accepts an end with no inputs. Only Axis can see both ends and the stick, so
// it makes that check for the whole axis.
bool End(const json& j, const std::string& where, AxisEnd& e, std::string& err) {
    if (!j.is_object()) {
        err = where + ": expected an object with \"keys\" and/or \"pad\"";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "keys") {
            if (!Strings(it.value(), where + ".keys", e.keys, err)) return false;
        } else if (it.key() == "pad") {
            if (!Strings(it.value(), where + ".pad", e.pad, err)) return false;
        } else {
            err = where + ": unknown member \"" + it.key() + "\"";
            return false;
        }
    }
    return true;
}

// The ends get their own paths, so a bad key name is reported under
// "axes.Horizontal.negative.keys[0]".
bool Axis(const std::string& name, const json& j, AxisBinding& a, std::string& err) {
    std::string where = "axes." + name;
    if (!j.is_object()) {
        err = where + ": expected an object with \"negative\", \"positive\" and/or \"stick\"";
        return false;
    }
    a.name = name;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "negative") {
            if (!End(it.value(), where + ".negative", a.negative, err)) return false;
        } else if (it.key() == "positive") {
            if (!End(it.value(), where + ".positive", a.positive, err)) return false;
        } else if (it.key() == "stick") {
            if (!Strings(it.value(), where + ".stick", a.stick, err)) return false;
        } else {
            err = where + ": unknown member \"" + it.key() + "\"";
            return false;
        }
    }
    // One input anywhere is enough: an axis with only a stick, or with only a positive end, is
    // valid.
    bool anyEnd = !a.negative.keys.empty() || !a.negative.pad.empty() || !a.positive.keys.empty() ||
                  !a.positive.pad.empty();
    if (!anyEnd && a.stick.empty()) {
        err = where + ": binds nothing";
        return false;
    }
    return true;
}

// Every member is optional, and those left out keep TiltBinding's initial values: no keys, an
// amount of 0.5 and the controller sensor on. A tilt without keys is therefore accepted.
bool Tilt(const json& j, TiltBinding& t, std::string& err) {
    if (!j.is_object()) {
        err = "tilt: expected an object";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "leftKeys") {
            if (!Strings(it.value(), "tilt.leftKeys", t.leftKeys, err)) return false;
        } else if (k == "rightKeys") {
            if (!Strings(it.value(), "tilt.rightKeys", t.rightKeys, err)) return false;
        } else if (k == "amount") {
            if (!Number(it.value(), "tilt.amount", 0, 1, t.amount, err)) return false;
        } else if (k == "controllerSensor") {
            if (!it.value().is_boolean()) {
                err = "tilt.controllerSensor: expected true or false";
                return false;
            }
            t.controllerSensor = it.value().get<bool>();
        } else {
            err = "tilt: unknown member \"" + k + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

// Returns the first exact match, with case significant, or null. The pointer refers to an element
// of buttons, so it must not be kept across a change to that vector or the end of this object.
const ButtonBinding* InputBindings::Find(const std::string& name) const {
    for (const auto& b : buttons)
        if (b.name == name) return &b;
    return nullptr;
}

// Follows the same rules as Find, with the pointer tied to axes.
const AxisBinding* InputBindings::FindAxis(const std::string& name) const {
    for (const auto& a : axes)
        if (a.name == name) return &a;
    return nullptr;
}

// This mapping is returned whole and is never merged with a parsed file. The caller has to choose
// it, since LoadInputBindings does not fall back to it.
InputBindings InputBindings::Defaults() {
    InputBindings d;
    // Each row is name, keys, pad. Inputs may be shared between buttons: "Space" serves both
    // Handbrake and Submit, and pad "a" both Gas and Submit, so one press can set several names.
    d.buttons = {
        {"Gas", {"W", "Up"}, {"righttrigger", "a"}},
        {"Brake", {"S", "Down"}, {"lefttrigger", "b"}},
        {"Left", {"A", "Left"}, {"leftx-", "dpleft"}},
        {"Right", {"D", "Right"}, {"leftx+", "dpright"}},
        {"Handbrake", {"Space"}, {"x"}},
        {"Boost", {"Left Shift", "Right Shift"}, {"y"}},
        {"Horn", {"H"}, {"rightstick"}},
        {"Engine", {"I"}, {"leftstick"}},
        {"LeftIndicator", {"Z"}, {"leftshoulder"}},
        {"RightIndicator", {"X"}, {"rightshoulder"}},
        {"Pause", {"P"}, {"start"}},
        {"Back", {"Escape", "AC Back"}, {"back"}},
        {"Submit", {"Return", "Keypad Enter", "Space"}, {"a"}},
        {"Cancel", {"Escape", "P"}, {"b", "start"}},
        {"Fire1", {"Left Ctrl", "Right Ctrl"}, {"x"}},
    };
    // The same keys also drive the Left and Right buttons above. The stick is named "leftx"
    // without a sign because the axis uses its whole range, while the buttons name one direction
    // each.
    AxisBinding h;
    h.name = "Horizontal";
    h.negative = {{"A", "Left"}, {"dpleft"}};
    h.positive = {{"D", "Right"}, {"dpright"}};
    h.stick = {"leftx"};
    d.axes = {h};
    // The tilt amount, the controller sensor and axisThreshold are not set here and keep their
    // initial values from the structs.
    d.tilt.leftKeys = {"Q"};
    d.tilt.rightKeys = {"E"};
    return d;
}

bool ParseInputBindings(const std::string& text, InputBindings& out, std::string& err) {
    json j;
    if (!ParseJsonText(text, j, err, JsonLimits{256 * 1024, 16})) return false;
    if (!j.is_object()) {
        err = "expected a JSON object";
        return false;
    }
    // Starts from an empty mapping, not from Defaults(), so a file must list every button it
    // wants. A file that names only "Gas" leaves "Brake" unbound, and Find then returns null for
    // it.
    InputBindings b;
    bool haveButtons = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "buttons") {
            // At least one button is required, while "axes" below may be an empty object.
            if (!it.value().is_object() || it.value().empty()) {
                err = "buttons: expected an object naming at least one button";
                return false;
            }
            for (auto bi = it.value().begin(); bi != it.value().end(); ++bi) {
                if (bi.key().empty()) {
                    err = "buttons: a button has an empty name";
                    return false;
                }
                ButtonBinding one;
                if (!Button(bi.key(), bi.value(), one, err)) return false;
                b.buttons.push_back(std::move(one));
            }
            haveButtons = true;
        } else if (k == "axes") {
            if (!it.value().is_object()) {
                err = "axes: expected an object of named axes";
                return false;
            }
            for (auto ai = it.value().begin(); ai != it.value().end(); ++ai) {
                if (ai.key().empty()) {
                    err = "axes: an axis has an empty name";
                    return false;
                }
                AxisBinding one;
                if (!Axis(ai.key(), ai.value(), one, err)) return false;
                b.axes.push_back(std::move(one));
            }
        } else if (k == "tilt") {
            if (!Tilt(it.value(), b.tilt, err)) return false;
        } else if (k == "axisThreshold") {
            if (!Number(it.value(), "axisThreshold", 0.05f, 0.95f, b.axisThreshold, err))
                return false;
        } else if (k != "comment") {
            err = "unknown member \"" + k + "\"";
            return false;
        }
    }
    // "buttons" is the only required section; without "axes", "tilt" or "axisThreshold" the
    // initial values stand.
    if (!haveButtons) {
        err = "no \"buttons\" member";
        return false;
    }
    out = std::move(b);
    return true;
}

// Parse errors get the resource name in front, as in "input/bindings.json: buttons.Horn: binds
// nothing". A read error is passed on as ReadContentFile reported it. In both cases out keeps its
// old contents.
bool LoadInputBindings(const std::string& resource, InputBindings& out, std::string& err) {
    std::string text;
    if (!ReadContentFile(resource, text, err)) return false;
    if (!ParseInputBindings(text, out, err)) {
        err = resource + ": " + err;
        return false;
    }
    return true;
}

}  // namespace kb
