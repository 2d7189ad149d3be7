// The hardware score: once per run, the device's memory and processor facts
// give a score and the score picks the engine's quality level. It lives for
// the whole run and quits the game when the system warns that memory is low.
//
// What must stay true:
// - One checker per run: a second one (the first scene loaded again) destroys
//   itself and leaves the level chosen at start alone.
// - A fact the device does not know (-1) adds nothing to the score.
// - A level given on the command line is kept; the score is still logged.
// - A rasteriser running on the processor is rated Low whatever the score:
//   its memory and processors are the machine's, not a graphics chip's.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class GPULevelChecker : public Component {
    KB_TYPE(GPULevelChecker, kb::Component)
  public:
    enum class GraphicLevelGPUBased { High = 0, Standered = 1, Low = 2 };

    float MaxAvrageValue = 4500;
    float HighLevelAvrage = 55;
    float StandardLevelAvrage = 35;
    static inline GraphicLevelGPUBased graphicLevelGPUBased = GraphicLevelGPUBased::High;
    static inline Ref<GPULevelChecker> Instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The score of these facts (MB, count, MHz; -1 unknown), as a percentage.
    float Score(int memoryMb, int graphicsMb, int processors, int mhz) const;
    GraphicLevelGPUBased Classify(float score) const;
    // The engine's quality level of a class: High 2, Standered 1, Low 0.
    static int QualityLevelOf(GraphicLevelGPUBased level);
    float score() const { return score_; }

  private:
    float score_ = 0;
    int lowMemoryListener_ = 0;
};

}  // namespace kb
