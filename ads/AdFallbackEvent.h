// A tier's fallback event: an ordered list of the service's own load
// operation, armed by a request and fired by that tier's failure.
//
// What must stay true:
// - Add appends one entry; Remove takes out the last entry of that name and
//   does nothing when there is none; Fire calls every entry in order over a
//   copy of the list, so an entry that adds or removes entries while the event
//   fires changes the next firing, never this one.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kb {

class AdFallbackEvent {
  public:
    void Add(std::string name, std::function<void()> fn) {
        entries_.emplace_back(std::move(name), std::move(fn));
    }
    void Remove(const std::string& name) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (it->first == name) {
                entries_.erase(std::next(it).base());
                return;
            }
    }
    void Fire() const {
        auto copy = entries_;
        for (auto& e : copy)
            if (e.second) e.second();
    }
    int size() const { return static_cast<int>(entries_.size()); }
    void Clear() { entries_.clear(); }

  private:
    std::vector<std::pair<std::string, std::function<void()>>> entries_;
};

}  // namespace kb
