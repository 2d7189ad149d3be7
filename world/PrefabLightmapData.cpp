/*
 * Appends an object's light map textures to the scene's shared list on waking and shifts its
 * renderers' indices to match.
 */
#include "world/PrefabLightmapData.h"

namespace kb {

KB_REFLECT(RendererInfo) {
    t.field("renderer", &RendererInfo::renderer)
        .field("lightmapIndex", &RendererInfo::lightmapIndex)
        .field("lightmapOffsetScale", &RendererInfo::lightmapOffsetScale);
}

KB_REFLECT(PrefabLightmapData) {
    t.field("m_RendererInfo", &PrefabLightmapData::m_RendererInfo)
        .field("m_Lightmaps", &PrefabLightmapData::m_Lightmaps);
}

void PrefabLightmapData::Awake() {
    // Without renderer entries the textures are not added either.
    if (m_RendererInfo.empty()) return;
    std::vector<LightmapData>& maps = LightmapSettings::lightmaps;
    // Must be read before the loop below grows the list: with 3 maps present, local index 1
    // becomes 4.
    const int n = static_cast<int>(maps.size());
    for (const std::string& texture : m_Lightmaps) {
        LightmapData d;
        d.lightmapColor = texture;
        maps.push_back(d);
    }
    for (const RendererInfo& info : m_RendererInfo) {
        if (Renderer* r = info.renderer.get()) {
            r->lightmapIndex = info.lightmapIndex + n;
            r->lightmapScaleOffset = info.lightmapOffsetScale;
        }
    }
}

}  // namespace kb
