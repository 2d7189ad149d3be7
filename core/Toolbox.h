// The static registry of the game's single services, and the component of the
// start-up scene's registry object that fills its four persistent slots.
//
// What must stay true:
// - The registry owns nothing and never clears a slot. A slot reads as empty
//   once the object in it has been destroyed (a scene-bound service after its
//   scene is gone), never as a pointer to freed memory.
// - Nothing here creates a service on demand: a slot read before its service
//   registered is empty.
// - The registry object fills gameManager, soundManager, db and adIconHandler
//   from the components on itself when it awakes, and survives every scene
//   change. The other four are filled by their own services.
//
// The getters and setters are templates defaulting to the service's type so
// that this lowest layer compiles without the higher layers' headers: each is
// instantiated where the caller already knows the type.
#pragma once

#include <type_traits>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class GameManager;
class SoundsManager;
class DB;
class AdIconHandler;
class ObjectiveHandler;
class UIManager;
class GameplayController;
class HUDListner;

class Toolbox : public Component {
    KB_TYPE(Toolbox, kb::Component)
  public:
    // Fills the four persistent slots from this object's components, reads the
    // game's configuration and marks this object to survive scene changes.
    void Awake() override;

    template <class T = ::kb::GameManager>
    static T* GameManager() {
        return Get<T>(gameManager);
    }
    template <class T = ::kb::SoundsManager>
    static T* Soundmanager() {
        return Get<T>(soundManager);
    }
    template <class T = ::kb::DB>
    static T* DB() {
        return Get<T>(db);
    }
    template <class T = ::kb::AdIconHandler>
    static T* AdIconHandler() {
        return Get<T>(adIconHandler);
    }
    template <class T = ::kb::ObjectiveHandler>
    static T* ObjectiveHandler() {
        return Get<T>(objectivehandler);
    }
    template <class T = ::kb::UIManager>
    static T* UIManager() {
        return Get<T>(uimanager);
    }
    template <class T = ::kb::GameplayController>
    static T* GameplayController() {
        return Get<T>(gameplayController);
    }
    template <class T = ::kb::HUDListner>
    static T* HUDListner() {
        return Get<T>(hudListner);
    }

    template <class T>
    static void Set_GameplayScript(T* c) {
        static_assert(std::is_base_of_v<::kb::GameplayController, T>);
        gameplayController = Ref<Component>(c);
    }
    template <class T>
    static void Set_HUD(T* c) {
        static_assert(std::is_base_of_v<::kb::HUDListner, T>);
        hudListner = Ref<Component>(c);
    }
    template <class T>
    static void Set_objectivehandler(T* c) {
        static_assert(std::is_base_of_v<::kb::ObjectiveHandler, T>);
        objectivehandler = Ref<Component>(c);
    }
    template <class T>
    static void Set_Uimanager(T* c) {
        static_assert(std::is_base_of_v<::kb::UIManager, T>);
        uimanager = Ref<Component>(c);
    }

    // The slots. Game code reads them through the getters above.
    static inline Ref<Component> gameManager;
    static inline Ref<Component> soundManager;
    static inline Ref<Component> db;
    static inline Ref<Component> adIconHandler;
    static inline Ref<Component> objectivehandler;
    static inline Ref<Component> uimanager;
    static inline Ref<Component> gameplayController;
    static inline Ref<Component> hudListner;

  private:
    template <class T>
    static T* Get(const Ref<Component>& slot) {
        return dynamic_cast<T*>(slot.get());
    }
};

}  // namespace kb
