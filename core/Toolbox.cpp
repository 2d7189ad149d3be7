#include "core/Toolbox.h"

#include "core/Constants.h"

namespace kb {

KB_REFLECT(Toolbox) {}

void Toolbox::Awake() {
    // By registered type name: the game manager and the ad-icon handler live in
    // higher layers, which this one does not include.
    GameObject* self = gameObject();
    gameManager = self->GetComponent("GameManager");
    soundManager = self->GetComponent("SoundsManager");
    db = self->GetComponent("DB");
    adIconHandler = self->GetComponent("AdIconHandler");
    Constants::LoadConfiguration();
    Object::DontDestroyOnLoad(self);
}

}  // namespace kb
