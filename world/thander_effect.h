// Lightning: the sky flashes in a fixed 8.4 s pattern, over and over while
// the object is active, with the thunder 1.3 s into each pattern.
//
// What must stay true:
// - The pattern runs on scaled game time: a pause holds the flash where it is.
// - It writes the "_Exposure" of the scene's sky as it is at each step, so a
//   sky switched after start flashes too; with no sky it writes nothing.
// - 0.5 is the sky's resting exposure: the pattern ends each cycle there.
#pragma once

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/routine.h"

namespace kb {

class thander_effect : public Component {
    KB_TYPE(thander_effect, kb::Component)
  public:
    Ref<AudioSource> thandersounds;

    struct Step {
        float exposure, hold;
    };
    static constexpr int kSteps = 10;
    // The pattern: the exposure set at each step, then how long it is held.
    static constexpr Step kCycle[kSteps] = {
        {0.85f, 0.05f}, {0.5f, 0.1f},  {0.85f, 0.15f}, {0.5f, 2.75f},  {0.85f, 0.2f},
        {0.5f, 0.2f},   {0.85f, 0.2f}, {0.5f, 0.3f},   {0.85f, 0.45f}, {0.5f, 4.0f}};
    static constexpr int kThunderStep = 3;  // the fourth step schedules the thunder
    static constexpr float kThunderDelay = 1.0f;

    void Start() override;
    // Plays the thunder.
    void wait();

  private:
    Routine Cycle();
    static void SetExposure(float v);
};

}  // namespace kb
