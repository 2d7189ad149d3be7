// What a clip and a controller turn into once their content has been checked,
// and the time rules the Animation and Animator components share.
//
// What must stay true: a compiled clip holds only curves whose property and key
// sizes were valid, with keys sorted by time; a compiled controller holds only
// transitions whose states and parameters exist with a fitting condition mode.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/animation.h"

namespace kb {

enum PoseKind { kLocalPosition, kLocalEuler, kLocalScale, kLocalRotation, kActive, kField };

struct AnimationClip::Compiled {
    struct Curve {
        std::string path;
        int kind = kLocalPosition;
        int component = -1;
        std::string typeName, fieldName;  // kField
        bool constant = false;
        int width = 3;
        std::vector<float> times;
        std::vector<float> values;  // width values per key
    };
    std::vector<Curve> curves;
    std::vector<ClipEvent> events;  // sorted by time
    float length = 0;
    WrapMode wrap = WrapMode::Once;
    std::string name;
    // Paths reported missing, so each is reported once per clip.
    mutable std::set<std::string> warned;
};

struct AnimatorController::Compiled {
    struct Condition {
        std::string parameter;
        AnimatorParameterType type = AnimatorParameterType::Float;
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        float threshold = 0;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;
        float duration = 0;
        bool canTransitionToSelf = false;
    };
    std::vector<Transition> transitions;  // "Any" first, then in file order
    int defaultState = 0;
};

// True for wrap modes that repeat.
inline bool Repeats(WrapMode w) {
    return w == WrapMode::Loop || w == WrapMode::PingPong;
}
// Clip seconds for a playback time under a wrap mode.
float WrapClipTime(float time, float length, WrapMode wrap);
// The events whose time playback passed going from `from` to `to` (clip play
// time, not wrapped); `fresh` counts an event at the very start as passed.
void CollectEvents(const AnimationClip::Compiled& c, WrapMode wrap, float from, float to,
                   bool fresh, std::vector<const ClipEvent*>& out);

}  // namespace kb
