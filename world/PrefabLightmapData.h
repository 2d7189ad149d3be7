// Baked light carried by an object: when it is created, its light maps join
// the scene's list after those already there and its renderers are pointed at
// them.
//
// What must stay true:
// - Light maps belong to the scene: a scene starts with none (the render
//   model empties the list at each scene change), so a level loaded again
//   brings its light maps once, never on top of the last load's.
// - Each renderer's index is its own index plus the count the scene had
//   before this object's maps joined; a missing renderer is skipped.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/render.h"

namespace kb {

struct RendererInfo {
    KB_RECORD(RendererInfo)
    Ref<Renderer> renderer;
    int lightmapIndex = 0;
    ScaleOffset lightmapOffsetScale;
};

class PrefabLightmapData : public Component {
    KB_TYPE(PrefabLightmapData, kb::Component)
  public:
    std::vector<RendererInfo> m_RendererInfo;
    std::vector<std::string> m_Lightmaps;  // colour textures, in order

    void Awake() override;
};

}  // namespace kb
