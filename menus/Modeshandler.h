// Scene objects that depend on the mode: for the side modes only the first of
// the list is shown.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Modeshandler : public Component {
    KB_TYPE(Modeshandler, kb::Component)
  public:
    std::vector<Ref<GameObject>> objects;

    void Start() override;
};

}  // namespace kb
