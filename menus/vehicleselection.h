// A vehicle model's livery: the chosen vehicle's paint is copied onto the body
// material (index 6) and the spoiler when the model starts.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/render.h"

namespace kb {

class vehicleselection : public Component {
    KB_TYPE(vehicleselection, kb::Component)
  public:
    std::vector<Ref<Material>> Playersmaterials;
    Ref<MeshRenderer> Spoilerren;
    Ref<Material> mat;
    Ref<MeshRenderer> ren;

    void Start() override;
};

}  // namespace kb
