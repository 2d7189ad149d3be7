/*
 * Answers the device questions that need SDL or a current GL context, and owns the one provider
 * installed for the run. The graphics queries cache what they learn; asked before a context
 * exists, they return -1 or an empty string without recording it, so a later call can still
 * succeed. A static pointer keeps the provider alive while Device refers to it.
 */
#include "frontends/sdl/device/sdl_device.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>

#include "platform/log.h"

namespace kb {

namespace {
// Not in every GL header: the two vendor queries by value.
constexpr GLenum kNvxTotalAvailableKb = 0x9048;  // GPU_MEMORY_TOTAL_AVAILABLE_MEMORY_NVX
constexpr GLenum kAtiTextureFreeKb = 0x87FC;     // TEXTURE_FREE_MEMORY_ATI
}  // namespace

int SdlDeviceProvider::graphicsMemorySize() {
    if (gpuQueried_) return gpuMb_;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_GL_GetCurrentContext()) return -1;  // ask again later
    // Set before asking, so a driver with neither extension is queried once and -1 stays the
    // answer.
    gpuQueried_ = true;
    GLint kb[4] = {0, 0, 0, 0};
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        glGetIntegerv(kNvxTotalAvailableKb, kb);
        // The extension reports kilobytes: 8388608 becomes 8192 MB.
        if (kb[0] > 0) gpuMb_ = kb[0] / 1024;
    } else if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        // Free memory of the texture pool: the nearest this extension gets
        // to a size.
        glGetIntegerv(kAtiTextureFreeKb, kb);
        if (kb[0] > 0) gpuMb_ = kb[0] / 1024;
    }
    // Clears pending GL error flags, so a later check does not blame its own call.
    while (glGetError() != GL_NO_ERROR) {
    }
    return gpuMb_;
}

std::string SdlDeviceProvider::graphicsDeviceName() {
    if (!gpuName_.empty()) return gpuName_;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_GL_GetCurrentContext()) return {};
    const GLubyte* name = glGetString(GL_RENDERER);
    if (name) gpuName_ = reinterpret_cast<const char*>(name);
    return gpuName_;
}

bool SdlDeviceProvider::OpenURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Debug::Log(std::string("OpenURL: ") + SDL_GetError());
        return false;
    }
    return true;
}

void SdlDeviceProvider::SetNeverSleep(bool on) {
    HostDeviceProvider::SetNeverSleep(on);
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

namespace {
std::unique_ptr<SdlDeviceProvider>& Global() {
    static std::unique_ptr<SdlDeviceProvider> g;
    return g;
}
}  // namespace

void InstallSdlDevice(const std::string& identifier, const std::string& version) {
    auto p = std::make_unique<SdlDeviceProvider>();
    if (!identifier.empty()) p->appIdentifier = identifier;
    if (!version.empty()) p->appVersion = version;
    // Must precede the move below, which destroys any earlier provider Device may still point to.
    Device::SetProvider(p.get());
    Global() = std::move(p);
}

void UninstallSdlDevice() {
    // A provider installed by someone else since then stays in place.
    if (Global() && Device::provider() == Global().get()) Device::SetProvider(nullptr);
    Global().reset();
}

}  // namespace kb
