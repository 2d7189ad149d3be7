// Makes `selectedButton` the selected control whenever its object is shown,
// so keys and pads start on the screen's main button. Both side modes' select
// helpers are this behaviour under their own names: they derive from it and
// add nothing. It cannot be placed in a scene by its own name.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::modes {

class SelectOnEnable : public Component {
    KB_TYPE(SelectOnEnable, kb::Component)
  public:
    Ref<GameObject> selectedButton;

    void OnEnable() override;

  protected:
    SelectOnEnable() = default;
};

}  // namespace kb::modes
