// The line strip's state; the desktop renderer draws it.
#include "platform/line_renderer.h"

#include <cmath>

#include "platform/log.h"

namespace kb {

// The points are private (the count must always match them), so scene files
// reach them through this accessor type.
struct LineRendererFields {
    static std::vector<Vec3> LineRenderer::*Positions() { return &LineRenderer::positions_; }
};

KB_REFLECT(LineRenderer) {
    t.field("positions", LineRendererFields::Positions())
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor)
        .field("material", &LineRenderer::material)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("loop", &LineRenderer::loop)
        .field("flat", &LineRenderer::flat);
}

namespace {
// 65536 points, the cap applied both when the count is set and when a whole list is handed in.
constexpr int kMaxPoints = 1 << 16;

// The range printed is that of the current count, so a line without points reports 0..-1.
void LogIndex(const LineRenderer& l, const char* what, int index) {
    Debug::Log(std::string("LineRenderer '") + (l.gameObject() ? l.gameObject()->name() : "?") +
               "': " + what + " index " + std::to_string(index) + " outside 0.." +
               std::to_string(l.positionCount() - 1));
}
}  // namespace

// Points below the new count keep their values. A negative count empties the line and one above
// the cap is cut down to it, with a log entry only for the second.
void LineRenderer::setPositionCount(int n) {
    if (n < 0) n = 0;
    if (n > kMaxPoints) {
        Debug::Log("LineRenderer: " + std::to_string(n) + " points is more than " +
                   std::to_string(kMaxPoints) + "; keeping " + std::to_string(kMaxPoints));
        n = kMaxPoints;
    }
    positions_.resize(static_cast<size_t>(n));
}

void LineRenderer::SetPosition(int index, Vec3 p) {
    // An index outside the line is logged and dropped; the strip does not grow to fit it.
    if (index < 0 || index >= positionCount()) return LogIndex(*this, "SetPosition", index);
    positions_[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        LogIndex(*this, "GetPosition", index);
        // The caller gets a default point, so reading past the end does not stop the script.
        return {};
    }
    return positions_[static_cast<size_t>(index)];
}

// Replaces both the points and the count. A longer list keeps its first 65536 points, and going
// through setPositionCount would log only for a count above the cap, so this cut is silent.
void LineRenderer::SetPositions(const std::vector<Vec3>& points) {
    if (static_cast<int>(points.size()) > kMaxPoints) {
        setPositionCount(kMaxPoints);
        std::copy(points.begin(), points.begin() + kMaxPoints, positions_.begin());
        return;
    }
    positions_ = points;
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    // World-space points need no conversion, and without a transform there is nothing to convert
    // by, so the stored points are returned as they are.
    if (useWorldSpace || !transform()) return positions_;
    std::vector<Vec3> out;
    out.reserve(positions_.size());
    for (Vec3 p : positions_) out.push_back(transform()->TransformPoint(p));
    return out;
}

std::vector<LineRenderer*> LineRenderer::Visible() {
    std::vector<LineRenderer*> out;
    // The search result is filtered again by isActiveAndEnabled, so a switched-off component is
    // left out.
    for (LineRenderer* l : FindObjectsOfType<LineRenderer>(false))
        if (l->isActiveAndEnabled()) out.push_back(l);
    return out;
}

}  // namespace kb
