/*
 * Rates the device by its memory and cuts texture size on a weak one. Start computes the score
 * through MemoryScore and, when it is low enough, calls OptimiseForLowEnd; OnLowMemory takes the
 * same path whatever the score. The remaining methods adjust the shared QualitySettings directly
 * and do not consult the score.
 */
#include "device/RenderSettingsManager.h"

#include <cmath>
#include <cstdio>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/render.h"

namespace kb {

KB_REFLECT(RenderSettingsManager) {
    t.field("deviceModel", &RenderSettingsManager::deviceModel)
        .field("minimumMemory", &RenderSettingsManager::minimumMemory)
        .field("machineScore", &RenderSettingsManager::machineScore)
        .field("totalRam", &RenderSettingsManager::totalRam)
        .field("minimumDeviceScore", &RenderSettingsManager::minimumDeviceScore)
        .field("isLowEndDevice", &RenderSettingsManager::isLowEndDevice)
        .field("OptimizationMessageGiven", &RenderSettingsManager::OptimizationMessageGiven)
        .op("OnLowMemory", &RenderSettingsManager::OnLowMemory)
        .op("ChangesForLowFPS", &RenderSettingsManager::ChangesForLowFPS)
        .op("LowerTextureLimit", &RenderSettingsManager::LowerTextureLimit)
        .op("DisableAnisotropicTextureAndVSync",
            &RenderSettingsManager::DisableAnisotropicTextureAndVSync);
}

namespace {
// %g drops trailing zeros, so 1.5 is logged as 1.5 where std::to_string would give 1.500000.
std::string Number(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}
}  // namespace

void RenderSettingsManager::Awake() {
    instance = this;
}

// Thousands of MB divided by minimumMemory: 4096 MB against a minimum of 2 gives 4.096 / 2 =
// 2.048, which the default minimumDeviceScore of 3 rates as weak. The guard also prevents a
// division by zero.
float RenderSettingsManager::MemoryScore(int memoryMb) const {
    if (memoryMb <= 0 || !(minimumMemory > 0)) return 0;
    return (static_cast<float>(memoryMb) / 1000.f) / minimumMemory;
}

void RenderSettingsManager::Start() {
    GameObject::DontDestroyOnLoad(gameObject());
    deviceModel = Device::deviceModel();
    const int memMb = Device::systemMemorySize();
    totalRam = memMb > 0 ? static_cast<float>(memMb) / 1000.f : 0.f;
    machineScore = MemoryScore(memMb);
    Debug::Log("GraphicsMemorySize :" + std::to_string(Device::graphicsMemorySize()));
    Debug::Log("DeviceModel :" + deviceModel);
    Debug::Log("Total Ram: " + Number(totalRam));
    Debug::Log("Total MemoryScore: " + Number(machineScore));
    // No score (memory unknown, or no minimum set) says nothing about the device.
    if (machineScore > 0 && machineScore <= minimumDeviceScore) OptimiseForLowEnd();
}

// May run repeatedly, from Start and then from OnLowMemory: a limit already at 3 or above is left
// alone, and the flag keeps the message to one per component.
void RenderSettingsManager::OptimiseForLowEnd() {
    isLowEndDevice = true;
    if (QualitySettings::masterTextureLimit <= 2)
        QualitySettings::masterTextureLimit = static_cast<int>(TextureSizes::Eighth);
    if (!OptimizationMessageGiven) {
        OptimizationMessageGiven = true;
        Debug::Log("Splash:LowSpecsDevice:DeviceMemory:" + Number(totalRam));
    }
}

void RenderSettingsManager::OnLowMemory() {
    OptimiseForLowEnd();
}

void RenderSettingsManager::ChangesForLowFPS() {
    // One step per call, from 0 through 1 and 2 to 3, where further calls change nothing.
    if (QualitySettings::masterTextureLimit <= 2) ++QualitySettings::masterTextureLimit;
}

void RenderSettingsManager::LowerTextureLimit(int size) {
    // Sizes outside 0 to 3, the range of TextureSizes, are ignored, and once the limit has reached
    // 3 this no longer changes it.
    if (QualitySettings::masterTextureLimit <= 2 && size >= 0 && size <= 3)
        QualitySettings::masterTextureLimit = size;
}

void RenderSettingsManager::DisableAnisotropicTextureAndVSync() {
    if (QualitySettings::anisotropicFiltering != AnisotropicFiltering::Disable)
        QualitySettings::anisotropicFiltering = AnisotropicFiltering::Disable;
    if (QualitySettings::vSyncCount != 0) QualitySettings::vSyncCount = 0;
}

}  // namespace kb
