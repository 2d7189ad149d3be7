#include "route/DisplayedPath.h"

#include "platform/line_renderer.h"
#include "platform/navigation.h"
#include "route/ShowGoldenPath.h"

namespace kb {

KB_REFLECT(DisplayedPath) {
    t.field("line", &DisplayedPath::line)
        .field("target", &DisplayedPath::target)
        .field("agent", &DisplayedPath::agent)
        .field("raise", &DisplayedPath::raise);
}

void DisplayedPath::Start() {
    if (!line) line = GetComponent<LineRenderer>();
    if (!agent) agent = GetComponent<NavMeshAgent>();
    if (!target) target = PlayerVehicleTransform();
}

void DisplayedPath::Update() {
    if (!target) target = PlayerVehicleTransform();
    LineRenderer* l = line.get();
    NavMeshAgent* a = agent.get();
    Transform* to = target.get();
    if (!l || !a || !to) return;
    a->SetDestination(to->position());
    a->isStopped = true;  // it plans, it never drives
    const std::vector<Vec3>& corners = a->path().corners;
    if (corners.size() < 2) return;
    std::vector<Vec3> pts(corners.size());
    pts[0] = transform()->position();
    for (size_t i = 1; i < corners.size(); ++i) pts[i] = corners[i] + Vec3{0, raise, 0};
    l->SetPositions(pts);
    l->startWidth = 5;
    l->endWidth = 5;
}

}  // namespace kb
