/*
 * Connects a newly created level to the scene's controller, then to the HUD and the sky. Start and
 * both reflected operations share SpawnVehicle.
 */
#include "level/LevelHandler.h"

#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "platform/log.h"
#include "platform/render.h"

namespace kb {

KB_REFLECT(LevelHandler) {
    t.field("vehicleSpawnPoint", &LevelHandler::vehicleSpawnPoint)
        .field("Skybox", &LevelHandler::Skybox)
        .op("SpawnVehicle", &LevelHandler::SpawnVehicle)
        .op("LevelStartHandling", &LevelHandler::LevelStartHandling);
}

void LevelHandler::Start() {
    SpawnVehicle();
    if (Material* sky = Skybox.get()) RenderSettings::skybox = sky;
}

void LevelHandler::SpawnVehicle() {
    GameplayController* gc = Toolbox::GameplayController();
    // Without a controller nothing is placed, yet Start still goes on to apply the sky.
    if (!gc) {
        Debug::Log("LevelHandler: no level controller in this scene");
        return;
    }
    // spawnvehicle takes no arguments, so the spawn point and handler must be stored on the
    // controller first.
    gc->vehiclespawnpoint = vehicleSpawnPoint.get();
    gc->levelhandler = this;
    gc->spawnvehicle();
    if (HUDListner* hud = Toolbox::HUDListner()) hud->set_StatusLevelNo();
}

}  // namespace kb
