// The ad network of a run of the game: settings from the content's
// data/ad_network.json (with a preset over them), advanced by the engine
// each frame, drawn by the overlay. Its threads are joined when it ends,
// which must be before the engine's end.
#pragma once

#include <memory>
#include <string>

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

  private:
    std::unique_ptr<SimAdNetwork> net_;
    Engine* engine_ = nullptr;
    int overlayHook_ = 0;
};

}  // namespace kb
