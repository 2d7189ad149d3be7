// Marks a loading panel; it has no behaviour of its own.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class LoadingListner : public Component {
    KB_TYPE(LoadingListner, kb::Component)
};

}  // namespace kb
