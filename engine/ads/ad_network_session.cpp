#include "engine/ads/ad_network_session.h"

#include "engine/ads/ad_overlay.h"
#include "engine/core/engine.h"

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

AdNetworkSession::~AdNetworkSession() {
    if (engine_) engine_->RemoveFrameEndHook(overlayHook_);
    net_.reset();  // detaches and joins the network's threads
}

}  // namespace kb
