// The chase's panel animator: slides its screens in by real time, so a panel
// shown during the wreck's slow motion or a pause moves at its own pace.
// The behaviour and its fields are the side modes' shared clip player.
#pragma once

#include "modes/shared/UnscaledClipPlayer.h"
#include "platform/reflect.h"

namespace kb::Tramond {

class QRVAnimateUI : public modes::UnscaledClipPlayer {
    KB_TYPE(QRVAnimateUI, kb::modes::UnscaledClipPlayer)
};

}  // namespace kb::Tramond
