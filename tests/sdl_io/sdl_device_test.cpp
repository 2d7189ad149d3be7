// The desktop provider once installed: the machine's facts, the application's
// identity from configuration, screen sleep through SDL, unknown graphics
// memory until a graphics context exists.
#include "frontends/sdl/device/sdl_device.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/device/headless_device.h"
#include "platform/device.h"

namespace kb {
namespace {

class SdlDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        UninstallSdlDevice();
        Device::SetNeverSleep(false);
        SDL_Quit();
    }
};

TEST_F(SdlDeviceTest, InstalledProviderAnswersWithTheMachinesFacts) {
    InstallSdlDevice("org.example.kerbside", "1.2.3");
    ASSERT_NE(dynamic_cast<SdlDeviceProvider*>(Device::provider()), nullptr);
    EXPECT_EQ(Device::identifier(), "org.example.kerbside");
    EXPECT_EQ(Device::version(), "1.2.3");
    EXPECT_EQ(Device::deviceType(), DeviceType::Desktop);
    EXPECT_GT(Device::systemMemorySize(), 64);
    EXPECT_GE(Device::processorCount(), 1);
    EXPECT_EQ(Device::graphicsMemorySize(), -1);  // no graphics context in this test
    UninstallSdlDevice();
    EXPECT_EQ(dynamic_cast<SdlDeviceProvider*>(Device::provider()), nullptr);
    EXPECT_EQ(Device::deviceModel(), DeviceFacts{}.deviceModel);
}

TEST_F(SdlDeviceTest, NeverSleepTurnsTheScreenSaverOffAndBackOn) {
    Device::SetNeverSleep(true);  // asked before the provider exists: applied on install
    InstallSdlDevice("", "");
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    Device::SetNeverSleep(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    Device::SetNeverSleep(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
}

}  // namespace
}  // namespace kb
