/*
 * Rates the device from its memory, processor and graphics figures and sets the quality level to
 * match. Awake keeps a single instance across scenes; Start passes the figures through Score,
 * Classify and QualityLevelOf, then registers a listener that quits the application when memory
 * runs low.
 */
#include "device/GPULevelChecker.h"

#include <string>

#include "platform/device.h"
#include "platform/launch.h"
#include "platform/log.h"
#include "platform/render.h"

namespace kb {

KB_REFLECT(GPULevelChecker) {
    t.field("MaxAvrageValue", &GPULevelChecker::MaxAvrageValue)
        .field("HighLevelAvrage", &GPULevelChecker::HighLevelAvrage)
        .field("StandardLevelAvrage", &GPULevelChecker::StandardLevelAvrage);
}

namespace {
// An unknown size reported as -1 counts as 0 instead of lowering the sum.
int Known(int fact) {
    return fact > 0 ? fact : 0;
}
}  // namespace

void GPULevelChecker::Awake() {
    if (GPULevelChecker* first = Instance.get(); first && first != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    Instance = this;
    GameObject::DontDestroyOnLoad(gameObject());
}

// The average of the four figures as a percentage of MaxAvrageValue. For 4000, 2000, 8 and 2000
// the average is 2002, which is 50 when MaxAvrageValue is 4004. A maximum of zero or less gives 0,
// avoiding the division.
float GPULevelChecker::Score(int memoryMb, int graphicsMb, int processors, int mhz) const {
    const int sum = Known(memoryMb) + Known(graphicsMb) + Known(processors) + Known(mhz);
    if (MaxAvrageValue <= 0) return 0;
    return static_cast<float>(sum) * 0.25f * 100.f / MaxAvrageValue;
}

// Thresholds are inclusive and the higher one is tested first, so HighLevelAvrage must exceed
// StandardLevelAvrage for the middle level to be reachable.
GPULevelChecker::GraphicLevelGPUBased GPULevelChecker::Classify(float score) const {
    if (score >= HighLevelAvrage) return GraphicLevelGPUBased::High;
    if (score >= StandardLevelAvrage) return GraphicLevelGPUBased::Standered;
    return GraphicLevelGPUBased::Low;
}

int GPULevelChecker::QualityLevelOf(GraphicLevelGPUBased level) {
    switch (level) {
        case GraphicLevelGPUBased::High:
            return 2;
        case GraphicLevelGPUBased::Standered:
            return 1;
        default:
            return 0;
    }
}

void GPULevelChecker::Start() {
    // A duplicate never becomes Instance, so it neither sets the quality nor adds a second
    // listener.
    if (Instance.get() != this) return;
    const int gpuMb = Device::graphicsMemorySize(), mhz = Device::processorFrequency();
    const int memMb = Device::systemMemorySize(), cores = Device::processorCount();
    Debug::Log("graphicsMemorySize" + std::to_string(gpuMb));
    Debug::Log("processorFrequency" + std::to_string(mhz));
    Debug::Log("memory" + std::to_string(memMb));
    Debug::Log("processorCount" + std::to_string(cores));
    score_ = Score(memMb, gpuMb, cores, mhz);
    Debug::Log(std::to_string(score_) + " %");
    graphicLevelGPUBased = Classify(score_);
    // Overrides the score, since strong memory and processor figures say nothing about drawing
    // without a graphics chip.
    if (Device::softwareGraphics()) {
        graphicLevelGPUBased = GraphicLevelGPUBased::Low;
        Debug::Log("Graphics drawn by the processor (" + Device::graphicsDeviceName() +
                   "): quality Low");
    }
    if (Launch::quality >= 0)
        Debug::Log("Quality level " + std::to_string(Launch::quality) +
                   " kept as the command line asked");
    else
        QualitySettings::SetQualityLevel(QualityLevelOf(graphicLevelGPUBased), false);
    if (!lowMemoryListener_)
        lowMemoryListener_ = Device::AddLowMemoryListener([] {
            Debug::Log("Memory Low");
            Device::Quit();
        });
}

void GPULevelChecker::OnDestroy() {
    if (lowMemoryListener_) Device::RemoveLowMemoryListener(lowMemoryListener_);
    lowMemoryListener_ = 0;
}

}  // namespace kb
