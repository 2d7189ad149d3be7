// The zigzag's panel animator: slides its screens in by real time, so a panel
// shown while the run is paused (time scale 0) still moves. The behaviour and
// its fields are the side modes' shared clip player.
#pragma once

#include "modes/shared/UnscaledClipPlayer.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

class WENAnimateUI : public modes::UnscaledClipPlayer {
    KB_TYPE(WENAnimateUI, kb::modes::UnscaledClipPlayer)
};

}  // namespace kb::Zigzag
