/*
 * Starts the simulated ad network for a run and, while a full-screen ad holds the game, swaps the
 * real input for a filtered copy. FilterInput saves the devices' state in real_ and RestoreInput
 * puts it back at the frame's end, with filtered_ telling whether there is anything to put back.
 * The destructor removes the hooks before it drops the network.
 */
#include "engine/ads/ad_network_session.h"

#include "engine/ads/ad_overlay.h"
#include "engine/core/engine.h"
#include "platform/input.h"

namespace kb {

bool AdNetworkSession::Start(Engine& engine, const std::string& preset, std::string& err) {
    AdNetworkConfig cfg;
    if (!LoadAdNetworkConfig(preset, cfg, err)) return false;
    net_ = std::make_unique<SimAdNetwork>(std::move(cfg));
    net_->Attach(engine);
    engine_ = &engine;
    overlayHook_ = AdOverlay::Install(engine);
    return true;
}

void AdNetworkSession::GuardInput() {
    if (!engine_ || guardHook_ >= 0) return;
    guardHook_ = engine_->AddInputHook([this] { FilterInput(); });
    restoreHook_ = engine_->AddFrameEndHook([this] { RestoreInput(); });
}

void AdNetworkSession::FilterInput() {
    const bool cardUp = net_ && net_->HoldsGame() && net_->State().fullScreen.up;
    // The guard can still be holding input after the card has gone, so filtering goes on until it
    // lets go.
    if (!cardUp && !guard_.holding()) return;
    real_ = Input::Capture();
    bool close = false;
    InputState seen = guard_.Filter(real_, cardUp, &AdOverlay::CloseButtonAt, close);
    Input::Restore(seen);
    filtered_ = true;
    if (close && net_) net_->PressClose();
}

void AdNetworkSession::RestoreInput() {
    if (!filtered_) return;
    filtered_ = false;
    Input::Restore(real_);
}

AdNetworkSession::~AdNetworkSession() {
    if (engine_) {
        engine_->RemoveFrameEndHook(overlayHook_);
        if (guardHook_ >= 0) engine_->RemoveInputHook(guardHook_);
        if (restoreHook_ >= 0) engine_->RemoveFrameEndHook(restoreHook_);
        // Covers a session that ends between the filter and the frame's end.
        RestoreInput();
    }
    net_.reset();  // detaches and joins the network's threads
}

}  // namespace kb
