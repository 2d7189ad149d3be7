#include "ads/MediationHandler.h"

namespace kb {

KB_REFLECT(MediationHandler) {}

}  // namespace kb
