// A scene utility: fires its OnStart event once, `runAfterTime` seconds after it
// starts, and offers small operations for that event's handlers and for buttons.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace kb {

class CommonMethods : public Component {
    KB_TYPE(CommonMethods, kb::Component)
  public:
    float runAfterTime = 0;
    UIEvent OnStart;

    void Start() override;
    void LoadLevelWithLoading(int _index);
    void LoadLevelWithoutLoading(int _index);
    void InstantiateFromResources(std::string _path);
    void DestroyCurrentObject();
    void MuteAudioSource_IfDefaultIsMute();
    void Blink() {}
    void ExtrFunction_AssignCameraCinematic(GameObject*) {}
    void ExtraFunction_GasForCarStartAnimation() {}
    void EnableLevelStartAnimation() {}

  private:
    Routine FireOnStart();
};

}  // namespace kb
