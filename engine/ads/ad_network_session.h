// The ad network of a run of the game: settings from the content's
// data/ad_network.json (with a preset over them), advanced by the engine
// each frame, drawn by the overlay. Its threads are joined when it ends,
// which must be before the engine's end.
//
// While a full-screen ad holds the game, the session keeps the frame's input
// from the game (AdInputGuard) between the end of the input step and the end
// of the frame, when it puts the devices' own state back for the next poll.
#pragma once

#include <memory>
#include <string>

#include "engine/ads/ad_input_guard.h"
#include "engine/ads/sim_ad_network.h"

namespace kb {

class AdNetworkSession {
  public:
    AdNetworkSession() = default;
    ~AdNetworkSession();
    AdNetworkSession(const AdNetworkSession&) = delete;
    AdNetworkSession& operator=(const AdNetworkSession&) = delete;

    // False with `err` when the settings or the preset are unusable (the run
    // then has no network: nothing answers and no ad is shown).
    bool Start(Engine& engine, const std::string& preset, std::string& err);
    SimAdNetwork* network() { return net_.get(); }
    // Takes the player's input from the game while a full-screen ad that holds
    // the game is up. Call after every other input hook of the run is added
    // (the script's, the autopilot's, a recording's): the guard must see the
    // frame's input whole, and a recording keeps it unfiltered.
    void GuardInput();

  private:
    void FilterInput();
    void RestoreInput();

    std::unique_ptr<SimAdNetwork> net_;
    Engine* engine_ = nullptr;
    int overlayHook_ = 0;
    int guardHook_ = -1, restoreHook_ = -1;
    AdInputGuard guard_;
    InputState real_;  // the devices' state of this frame, while the game sees less
    bool filtered_ = false;
};

}  // namespace kb
