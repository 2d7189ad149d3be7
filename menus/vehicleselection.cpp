/*
 * On start, uses the last selected vehicle's number, or 0 without a database, as an index into the
 * liveries and copies that livery into the model's materials.
 */
#include "menus/vehicleselection.h"

#include "core/DB.h"
#include "core/Toolbox.h"
#include "platform/log.h"

namespace kb {

KB_REFLECT(vehicleselection) {
    t.field("Playersmaterials", &vehicleselection::Playersmaterials)
        .field("Spoilerren", &vehicleselection::Spoilerren)
        .field("mat", &vehicleselection::mat)
        .field("ren", &vehicleselection::ren);
}

void vehicleselection::Start() {
    DB* db = Toolbox::DB();
    int v = db ? db->Prefs().lastSelectedVehicle : 0;
    // A number outside the list and an empty slot both end here with the model's paint unchanged,
    // since the copies below dereference the livery.
    if (v < 0 || v >= static_cast<int>(Playersmaterials.size()) ||
        !Playersmaterials[static_cast<size_t>(v)]) {
        Debug::Log("vehicleselection: no livery for vehicle " + std::to_string(v));
        return;
    }
    mat = Playersmaterials[static_cast<size_t>(v)];
    // A renderer set in the scene wins; otherwise the object's own is used.
    if (!ren) ren = GetComponent<MeshRenderer>();
    if (MeshRenderer* r = ren.get())
        if (Material* body = r->GetMaterial(6)) body->CopyPropertiesFromMaterial(*mat);
    if (MeshRenderer* s = Spoilerren.get())
        if (Material* m = s->material()) m->CopyPropertiesFromMaterial(*mat);
}

}  // namespace kb
