/*
 * Looks up a level's route objects by kind, walking its parallel lists in route order, and
 * registers the route's fields for reflection.
 */
#include "world/LevelRoute.h"

#include <algorithm>

namespace kb {

KB_REFLECT(LevelRoute) {
    t.field("world", &LevelRoute::world)
        .field("junctions", &LevelRoute::junctions)
        .field("points", &LevelRoute::points)
        .field("headings", &LevelRoute::headings)
        .field("kerbOffsets", &LevelRoute::kerbOffsets)
        .field("spawnDistance", &LevelRoute::spawnDistance)
        .field("objects", &LevelRoute::objects)
        .field("kinds", &LevelRoute::kinds)
        .field("distances", &LevelRoute::distances)
        .field("objective", &LevelRoute::objective);
}

GameObject* LevelRoute::NextOf(const std::string& kind, float from) const {
    // Lists of unequal length are searched only as far as the shortest.
    size_t n = std::min({objects.size(), kinds.size(), distances.size()});
    for (size_t i = 0; i < n; ++i)
        if (kinds[i] == kind && distances[i] >= from) return objects[i].get();
    return nullptr;
}

// Counts the names in `kinds` alone, so an entry whose object is gone still counts.
int LevelRoute::CountOf(const std::string& kind) const {
    return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind));
}

}  // namespace kb
