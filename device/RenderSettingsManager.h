// The memory score: once per run, the device's memory against the least the
// game is comfortable with. A weak device is optimised: textures drawn at an
// eighth of their size. It lives for the whole run.
//
// What must stay true:
// - An unknown memory size (-1) scores nothing and optimises nothing; with
//   `minimumMemory` 0 no device is weak.
// - The texture limit is only ever raised here (never past an eighth).
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

enum class TextureSizes { High = 0, Half = 1, Quater = 2, Eighth = 3 };

class RenderSettingsManager : public Component {
    KB_TYPE(RenderSettingsManager, kb::Component)
  public:
    std::string deviceModel;
    static inline Ref<RenderSettingsManager> instance;
    float minimumMemory = 0;  // GB
    float machineScore = 0;
    float totalRam = 0;  // GB
    float minimumDeviceScore = 3.0f;
    bool isLowEndDevice = false;
    bool OptimizationMessageGiven = false;

    void Awake() override;
    void Start() override;

    // The score of a memory size in MB (-1 unknown: no score, 0).
    float MemoryScore(int memoryMb) const;
    void OptimiseForLowEnd();
    void OnLowMemory();
    void ChangesForLowFPS();
    void LowerTextureLimit(int size);
    void DisableAnisotropicTextureAndVSync();
};

}  // namespace kb
