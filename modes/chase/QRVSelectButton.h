// Makes `selectedButton` the selected control when its object is shown, so
// keys and pads start on the screen's main button.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Tramond {

class QRVSelectButton : public Component {
    KB_TYPE(QRVSelectButton, kb::Component)
  public:
    Ref<GameObject> selectedButton;

    void OnEnable() override;
};

}  // namespace kb::Tramond
