/*
 * Keeps a map from reason to effect and works out the combined effect anew at each query, so no
 * total can go stale when a reason is released.
 */
#include "level/VehicleHold.h"

#include <algorithm>

namespace kb {

void VehicleHold::Hold(const std::string& reason, HoldEffect effect) {
    reasons_[reason] = effect;
}

void VehicleHold::Release(const std::string& reason) {
    reasons_.erase(reason);
}

void VehicleHold::ReleaseAll() {
    reasons_.clear();
}

bool VehicleHold::Holds(const std::string& reason) const {
    return reasons_.count(reason) != 0;
}

float VehicleHold::drag() const {
    float d = freeDrag;
    // With reasons asking for 5 and 2 the result is 5, and 2 once the first is released. The
    // default of -1 never wins against freeDrag, nor does any request below 0.01.
    for (const auto& [name, e] : reasons_) d = std::max(d, e.drag);
    return d;
}

bool VehicleHold::kinematic() const {
    // With no reasons any_of is false, which gives the free state without a special case.
    return std::any_of(reasons_.begin(), reasons_.end(),
                       [](const auto& r) { return r.second.kinematic; });
}

bool VehicleHold::controlsHidden() const {
    return std::any_of(reasons_.begin(), reasons_.end(),
                       [](const auto& r) { return r.second.hideControls; });
}

bool VehicleHold::pauseHidden() const {
    return std::any_of(reasons_.begin(), reasons_.end(),
                       [](const auto& r) { return r.second.hidePause; });
}

std::string VehicleHold::Describe() const {
    std::string out;
    for (const auto& [name, e] : reasons_) {
        if (!out.empty()) out += ",";
        out += name;
    }
    return out.empty() ? "none" : out;
}

}  // namespace kb
