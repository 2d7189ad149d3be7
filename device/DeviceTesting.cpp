/*
 * Reads the device's memory size on waking, stores the low-end mark if IsLowEnd says so, and then
 * applies the frame and physics timing whatever the outcome.
 */
#include "device/DeviceTesting.h"

#include <string>

#include "core/Constants.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(DeviceTesting) {
    t.field("RAM", &DeviceTesting::RAM);
}

// The limit is inclusive: a phone with exactly Adsofframbasefilter MB is low-end.
bool DeviceTesting::IsLowEnd(int ramMb, bool desktop) {
    // Zero or less is an unknown size: it says nothing about the device.
    return !desktop && ramMb > 0 && ramMb <= Constants::Adsofframbasefilter;
}

void DeviceTesting::Awake() {
    RAM = Device::systemMemorySize();
    Debug::Log("Ram :" + std::to_string(RAM));
    if (IsLowEnd(RAM, Device::deviceType() == DeviceType::Desktop))
        Constants::SetBoolpref(Constants::Lowenddevice, true);
    QualitySettings::vSyncCount = 0;
    // A step of 0.0334 gives about 30 physics steps a second.
    Time::setFixedDeltaTime(kPhysicsStep);
    if (QualitySettings::targetFrameRate != kTargetFrameRate)
        QualitySettings::targetFrameRate = kTargetFrameRate;
}

}  // namespace kb
