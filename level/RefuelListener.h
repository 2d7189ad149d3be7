// The HUD's refuel pop-up at a fuel station: pay 100 coins, or watch a
// rewarded video, for a full tank; without enough coins, or without a video,
// it says so and lets the bus go 3 s later without fuel.
//
// What must stay true:
// - It pays the station that opened it (`station`), nothing process-wide: it
//   calls the station's "Paid" or "LetGo" (the stations live on the route,
//   which this HUD part does not know).
// - Every video goes through the ad interface. No ad service, or no video
//   ready, is the same answer: the notice "Rewarded Ad Not Avialbe", the
//   loading cover down, and the pop-up closes 3 s later, releasing the bus;
//   nothing is granted and nothing is charged.
// - Its buttons are "UseCoins" and "WatchVideo" (objects of those names),
//   which a script or an autopilot presses by name.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Image;
class Text;

class RefuelListener : public Component {
    KB_TYPE(RefuelListener, kb::Component)
  public:
    Ref<Text> EnoughCoinTxt;
    // Ours: the station being served, the refill progress display the
    // stations show, and the HUD's cover while a video is fetched.
    Ref<Component> station;
    Ref<GameObject> RefuelCanvas;
    Ref<Image> refuelbar;
    Ref<GameObject> AdBreakCover;

    void OnEnable() override;
    void OnDisable() override;

    void OnPress_UseCoins();
    void OnPress_watchvideo();
    void showvideo();
    void refuel();
    void Close();

  private:
    void Notice(const std::string& text);
    void ShowCover();
    void HideCover();
    void NoVideo();
    bool coverShown_ = false;
    bool waitingForVideo_ = false;
};

}  // namespace kb
