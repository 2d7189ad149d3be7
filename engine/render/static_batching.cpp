// Marking scenery as static. The flag is all the render model keeps: which
// renderers share a draw is the front end's business.
#include "platform/render.h"

namespace kb {

int StaticBatching::Combine(GameObject* root) {
    if (!root) return 0;
    int marked = 0;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
        if (r->isStatic) continue;
        r->isStatic = true;
        ++marked;
    }
    return marked;
}

}  // namespace kb
