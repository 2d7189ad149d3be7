#include "menus/LoadingListner.h"

namespace kb {

KB_REFLECT(LoadingListner) {}

}  // namespace kb
