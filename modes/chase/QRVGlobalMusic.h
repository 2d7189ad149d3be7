// Keeps the chase's music object playing across a restart of the scene; a
// second copy (the scene loaded again) gives way to the one that survived.
// Leaving for another scene by QRVLoadLevel or the controller ends it.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Tramond {

class QRVGlobalMusic : public Component {
    KB_TYPE(QRVGlobalMusic, kb::Component)
  public:
    void Awake() override;
};

}  // namespace kb::Tramond
