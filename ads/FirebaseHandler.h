// Starts the analytics SDK at launch and raises Constants::FirebaseInitilized
// for the game manager's analytics hooks.
//
// What must stay true:
// - With no internet reachability at all the SDK is not asked anything and the
//   flag stays false for the run.
// - The SDK's answer arrives on its own thread; what runs there only writes the
//   (atomic) flag, turns collection on and posts its log line to the
//   main-thread queue (written on the game thread, on the frame after the
//   answer). It holds nothing of this component, which may be gone by then.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class FirebaseHandler : public Component {
    KB_TYPE(FirebaseHandler, kb::Component)
  public:
    // The last created handler.
    static inline Ref<FirebaseHandler> instance;

    void Awake() override;
    void Start() override;
};

}  // namespace kb
