// Keeps its object alive across scene changes, hidden.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class PersistentHolder : public Component {
    KB_TYPE(PersistentHolder, kb::Component)
  public:
    void Start() override;
};

}  // namespace kb
