/*
 * Start fills in whichever of line and target was not set, Update recomputes the path and copies
 * its corners into the line, and PlayerVehicleTransform gives both of them the default target.
 */
#include "route/ShowGoldenPath.h"

#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "platform/line_renderer.h"

namespace kb {

KB_REFLECT(ShowGoldenPath) {
    t.field("target", &ShowGoldenPath::target).field("line", &ShowGoldenPath::line);
}

Transform* PlayerVehicleTransform() {
    GameplayController* gc = Toolbox::GameplayController();
    GameObject* bus = gc ? gc->SelectedVehiclePrefab.get() : nullptr;
    return bus ? bus->transform() : nullptr;
}

void ShowGoldenPath::Start() {
    path = NavMeshPath{};
    if (!line) line = GetComponent<LineRenderer>();
    if (!target) target = PlayerVehicleTransform();
}

void ShowGoldenPath::Update() {
    // The bus may arrive after this object woke.
    if (!target) target = PlayerVehicleTransform();
    LineRenderer* l = line.get();
    Transform* to = target.get();
    // Without a line or a target nothing is computed this frame; a missing target is looked up
    // again on the next.
    if (!l || !to) return;
    NavMesh::CalculatePath(transform()->position(), to->position(), NavMesh::AllAreas, path);
    l->SetPositions(path.corners);
    l->startWidth = 10;
    l->endWidth = 10;
}

}  // namespace kb
