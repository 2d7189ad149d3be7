// Bookkeeping shared by the render model's files: every live renderer (so that
// per-renderer material copies can be freed once nothing lists them) and a flag
// raised when a renderer goes away.
#pragma once

#include <vector>

namespace kb {
class Renderer;
namespace registry {
const std::vector<Renderer*>& LiveRenderers();
void AddRenderer(Renderer* r);
void RemoveRenderer(Renderer* r);
// True once after a renderer was removed.
bool TakeDirty();
}  // namespace registry
}  // namespace kb
