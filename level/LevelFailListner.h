// The level-fail panel: the fail sound and the panel ads when it shows, the
// level-fail analytics once, and a restart of the same level or the way home.
// A failed level keeps its place: the last selected level is not changed.
//
// What must stay true: the panel runs at normal speed, whatever slowed the
// game before it (the revive offer, the video pop-up), so the delayed scene
// requests of its buttons come when they should.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class LevelFailListner : public Component {
    KB_TYPE(LevelFailListner, kb::Component)
  public:
    void OnEnable() override;
    void Start() override;

    void OnPress_Restart();
    void OnPress_Home();
};

}  // namespace kb
