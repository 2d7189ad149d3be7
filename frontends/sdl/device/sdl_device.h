// Device facts on the desktop: the host's memory, processors, model and
// network, plus what only the window knows: graphics memory (when the driver
// reports it), opening links through the system's browser, keeping the screen
// awake.
#pragma once

#include <string>

#include "engine/device/host_device.h"

namespace kb {

class SdlDeviceProvider : public HostDeviceProvider {
  public:
    // MB from GL_NVX_gpu_memory_info or GL_ATI_meminfo once a GL context is
    // current on this thread; -1 before that or when neither is offered.
    int graphicsMemorySize() override;
    // GL_RENDERER once a GL context is current on this thread.
    std::string graphicsDeviceName() override;
    bool OpenURL(const std::string& url) override;  // SDL_OpenURL
    void SetNeverSleep(bool on) override;           // screen saver off while on

  private:
    bool gpuQueried_ = false;
    int gpuMb_ = -1;
    std::string gpuName_;
};

// Installs one desktop provider for the run (identifier and version of the
// application come from its configuration); Uninstall puts the fixed one back.
void InstallSdlDevice(const std::string& identifier, const std::string& version);
void UninstallSdlDevice();

}  // namespace kb
