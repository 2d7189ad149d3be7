// An engine with stored settings in a fresh folder and a device with fixed
// facts (a handheld by default), for the device check's components.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "engine/device/headless_device.h"
#include "platform/device.h"
#include "platform/launch.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/time.h"

namespace kbtest {

class DeviceCheckTest : public ::testing::Test {
  protected:
    DeviceCheckTest() {
        std::random_device rd;
        data_ = std::filesystem::temp_directory_path() / ("kb-device-" + std::to_string(rd()));
        kb::Settings::Open(data_.string());
        engine.ResetActiveScene("Splash");
        device.facts.deviceType = kb::DeviceType::Handheld;
        kb::Device::SetProvider(&device);
        kb::QualitySettings::Reset();
        kb::Screen::Reset();
        kb::Launch::quality = -1;
    }
    ~DeviceCheckTest() override {
        kb::Device::SetProvider(nullptr);
        kb::QualitySettings::Reset();
        kb::Screen::Reset();
        kb::Settings::Close();
        std::filesystem::remove_all(data_);
    }

    kb::HeadlessDeviceProvider device;
    kb::Engine engine;
    kb::MemoryLogSink log;

  private:
    std::filesystem::path data_;
};

}  // namespace kbtest
