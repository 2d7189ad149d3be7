#include "engine/ads/ad_input_guard.h"

#include <algorithm>

namespace kb {

namespace {
bool Has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
bool Lifted(Touch::Phase p) {
    return p == Touch::Phase::Ended || p == Touch::Phase::Canceled;
}
}  // namespace

bool AdInputGuard::IsCloseButton(const std::string& name) {
    return name == "UISubmit" || name == "Submit";
}

InputState AdInputGuard::Filter(const InputState& real, bool cardUp,
                                const std::function<bool(Vec2)>& overClose, bool& closePressed) {
    closePressed = false;
    InputState out = cardUp ? WhileUp(real, overClose, closePressed) : AfterCard(real);
    wasUp_ = cardUp;
    seenHeld_ = {out.held.begin(), out.held.end()};
    return out;
}

InputState AdInputGuard::WhileUp(const InputState& real, const std::function<bool(Vec2)>& overClose,
                                 bool& closePressed) {
    InputState out;
    // What the game held goes up once; from here on it sees nothing held.
    out.up.assign(seenHeld_.begin(), seenHeld_.end());
    if (!wasUp_) resume_ = seenHeld_;
    for (auto it = resume_.begin(); it != resume_.end();) {
        bool kept = Has(real.held, *it) && !Has(real.down, *it);
        it = kept ? std::next(it) : resume_.erase(it);
    }
    for (const std::string& b : real.held)
        if (!resume_.count(b)) swallowed_.insert(b);
    for (const std::string& b : real.down)
        if (IsCloseButton(b)) closePressed = true;
    for (const auto& [name, value] : real.axes) out.axes.emplace_back(name, 0.f);
    // out.acceleration keeps the flat device it starts as.
    for (const Touch& t : real.touches) {
        if (!Lifted(t.phase)) swallowedFingers_.insert(t.fingerId);
        if (t.phase == Touch::Phase::Began && overClose && overClose(t.position))
            closeFingers_.insert(t.fingerId);
        if (Lifted(t.phase)) {
            // A tap is a finger that went down and came up on the button.
            bool tapped = t.phase == Touch::Phase::Ended && closeFingers_.count(t.fingerId) &&
                          overClose && overClose(t.position);
            if (tapped) closePressed = true;
            closeFingers_.erase(t.fingerId);
            swallowedFingers_.erase(t.fingerId);
        }
    }
    // A finger the devices no longer report has lifted.
    std::erase_if(closeFingers_, [&](int id) {
        return std::none_of(real.touches.begin(), real.touches.end(),
                            [id](const Touch& t) { return t.fingerId == id; });
    });
    return out;
}

InputState AdInputGuard::AfterCard(const InputState& real) {
    closeFingers_.clear();
    // A swallowed button released, or pressed afresh, belongs to the game again;
    // its release is the card's and is not shown.
    std::set<std::string> hiddenUp;
    for (auto it = swallowed_.begin(); it != swallowed_.end();) {
        if (!Has(real.held, *it) || Has(real.down, *it)) {
            hiddenUp.insert(*it);
            it = swallowed_.erase(it);
        } else {
            ++it;
        }
    }
    // A button held from before the card and still held is pressed again; one
    // let go just now went up for the game when the card came.
    std::set<std::string> down(real.down.begin(), real.down.end());
    for (const std::string& b : resume_) (Has(real.held, b) ? down : hiddenUp).insert(b);
    resume_.clear();
    InputState out;
    for (const std::string& b : real.held)
        if (!swallowed_.count(b)) out.held.push_back(b);
    for (const std::string& b : down)
        if (!swallowed_.count(b)) out.down.push_back(b);
    for (const std::string& b : real.up)
        if (!swallowed_.count(b) && !hiddenUp.count(b)) out.up.push_back(b);
    out.axes = real.axes;
    out.acceleration = real.acceleration;
    for (const Touch& t : real.touches) {
        if (!swallowedFingers_.count(t.fingerId)) {
            out.touches.push_back(t);
            continue;
        }
        if (Lifted(t.phase)) swallowedFingers_.erase(t.fingerId);
    }
    std::erase_if(swallowedFingers_, [&](int id) {
        return std::none_of(real.touches.begin(), real.touches.end(),
                            [id](const Touch& t) { return t.fingerId == id; });
    });
    return out;
}

}  // namespace kb
