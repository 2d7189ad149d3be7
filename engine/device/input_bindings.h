// The mapping of keys and game-controller inputs onto the named buttons that
// game logic reads (platform/input.h), and of two keys onto tilt. It lives in
// one content file, input/bindings.json:
//
//   { "buttons": { "Gas": { "keys": ["W", "Up"], "pad": ["righttrigger"] }, ... },
//     "tilt": { "leftKeys": ["Q"], "rightKeys": ["E"], "amount": 0.5,
//               "controllerSensor": true },
//     "axes": { "Horizontal": { "negative": { "keys": ["A"], "pad": ["dpleft"] },
//                               "positive": { "keys": ["D"], "pad": ["dpright"] },
//                               "stick": ["leftx"] } },
//     "axisThreshold": 0.5 }
//
// Key names are the desktop's key names ("W", "Up", "Escape", "Left Shift");
// pad names are controller buttons ("a", "back", "dpup", "leftshoulder") or
// axes with a direction ("leftx-", "leftx+", "righttrigger"). This loader
// checks the shape only; the front end resolves the names and logs the ones it
// does not know. An axis reads -1 or +1 while a key or pad input of that end
// is held (both ends held cancel out), otherwise the value of the first stick
// axis pushed beyond its dead zone.
#pragma once

#include <string>
#include <vector>

namespace kb {

struct ButtonBinding {
    std::string name;
    std::vector<std::string> keys;
    std::vector<std::string> pad;
};

// Keys and pad inputs of one end of an axis.
struct AxisEnd {
    std::vector<std::string> keys;
    std::vector<std::string> pad;
};

struct AxisBinding {
    std::string name;
    AxisEnd negative, positive;
    std::vector<std::string> stick;  // analog controller axes ("leftx")
};

struct TiltBinding {
    std::vector<std::string> leftKeys, rightKeys;
    float amount = 0.5f;  // sideways tilt while a key is held, in units of gravity
    bool controllerSensor = true;
};

struct InputBindings {
    std::vector<ButtonBinding> buttons;  // in file order
    std::vector<AxisBinding> axes;       // in file order
    TiltBinding tilt;
    float axisThreshold = 0.5f;  // an axis counts as pressed beyond this (0..1)

    const ButtonBinding* Find(const std::string& name) const;
    const AxisBinding* FindAxis(const std::string& name) const;
    // The built-in mapping used when the file cannot be read.
    static InputBindings Defaults();
};

// Parses the JSON text; on error `out` is untouched and `err` says where.
bool ParseInputBindings(const std::string& text, InputBindings& out, std::string& err);
// Reads the content resource (normally "input/bindings.json") and parses it.
bool LoadInputBindings(const std::string& resource, InputBindings& out, std::string& err);

}  // namespace kb
