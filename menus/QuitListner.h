// The quit question, with a medium banner while it is up.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class QuitListner : public Component {
    KB_TYPE(QuitListner, kb::Component)
  public:
    void OnEnable() override;
    void OnDisable() override;
    void OnPress_Yes();
    void OnPress_No();
    void OnPress_visitmoregames();
    void OnPress_rateus();
};

}  // namespace kb
