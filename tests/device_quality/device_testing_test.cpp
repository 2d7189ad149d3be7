// The memory test: which devices are marked low-end, that the mark is in the
// store before anything of the first scene starts, and that it is never
// taken back.
#include <string>

#include "core/Constants.h"
#include "device/DeviceTesting.h"
#include "device_fixture.h"

namespace kbtest {
namespace {

using kb::DeviceType;

// A device's memory and type with the mark expected for them; a ram of -1 means unknown. Each name
// ends a test's name, so it must be unique.
struct MarkCase {
    const char* name;
    int ram;
    DeviceType type;
    bool marked;
};

class LowEndMark : public DeviceCheckTest, public ::testing::WithParamInterface<MarkCase> {};

// No frame is run before the checks, so the component must read the facts and store the mark while
// AddComponent runs, not in Start.
TEST_P(LowEndMark, OnlyAKnownSmallMemoryOffTheDesktopMarks) {
    const MarkCase& c = GetParam();
    device.facts.systemMemorySize = c.ram;
    device.facts.deviceType = c.type;
    auto* t = kb::GameObject::Create("Device")->AddComponent<kb::DeviceTesting>();
    EXPECT_EQ(t->RAM, c.ram);
    EXPECT_EQ(kb::Constants::GetBoolpref(kb::Constants::Lowenddevice), c.marked);
    // An unmarked device must have no key at all; a stored false would pass the line above but
    // fail here.
    EXPECT_EQ(kb::Settings::HasKey(kb::Constants::Lowenddevice), c.marked);
    EXPECT_EQ(log.Count("Ram :" + std::to_string(c.ram)), 1);
}

// 1200 is still marked, 1201 is not. 0 and -1 lie below that limit too, yet must not mark. An
// unknown type is treated like a phone, while Desktop is let off with the same 800.
INSTANTIATE_TEST_SUITE_P(
    Devices, LowEndMark,
    ::testing::Values(MarkCase{"Phone1200", 1200, DeviceType::Handheld, true},
                      MarkCase{"Phone1201", 1201, DeviceType::Handheld, false},
                      MarkCase{"Phone512", 512, DeviceType::Handheld, true},
                      MarkCase{"UnknownType800", 800, DeviceType::Unknown, true},
                      MarkCase{"Desktop800", 800, DeviceType::Desktop, false},
                      MarkCase{"UnknownMemory", -1, DeviceType::Handheld, false},
                      MarkCase{"ZeroMemory", 0, DeviceType::Handheld, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads the mark when it starts, as the ad service does.
class MarkReader : public kb::Component {
  public:
    bool seen = false;
    bool started = false;
    void Start() override {
        started = true;
        seen = kb::Constants::GetBoolpref(kb::Constants::Lowenddevice);
    }
};

TEST_F(DeviceCheckTest, TheMarkIsStoredBeforeAnyComponentOfTheSceneStarts) {
    device.facts.systemMemorySize = 1024;
    // The reader comes first in the scene and still sees the mark.
    kb::GameObject* root = kb::GameObject::Create("FirstScene");
    // Under an inactive root neither component wakes when added. SetActive wakes both, and Start
    // waits for the frame. The reader was added first, so a mark stored only in the tester's Start
    // would come too late.
    root->SetActive(false);
    kb::GameObject* ads = kb::GameObject::Create("Ads");
    ads->transform()->SetParent(root->transform(), false);
    auto* reader = ads->AddComponent<MarkReader>();
    kb::GameObject* dev = kb::GameObject::Create("Device");
    dev->transform()->SetParent(root->transform(), false);
    dev->AddComponent<kb::DeviceTesting>();
    root->SetActive(true);
    engine.Frame(0.02f);
    ASSERT_TRUE(reader->started);
    EXPECT_TRUE(reader->seen);
}

// 8192 does not mark a device by itself, so a component that stored its result either way would
// overwrite the true with false.
TEST_F(DeviceCheckTest, AMarkIsNeverTakenBackAndTheFrameSettingsAreSet) {
    kb::Constants::SetBoolpref(kb::Constants::Lowenddevice, true);
    device.facts.systemMemorySize = 8192;
    // Set to 1 so that the 0 expected below must come from the component.
    kb::QualitySettings::vSyncCount = 1;
    kb::GameObject::Create("Device")->AddComponent<kb::DeviceTesting>();
    EXPECT_TRUE(kb::Constants::GetBoolpref(kb::Constants::Lowenddevice));
    EXPECT_EQ(kb::QualitySettings::vSyncCount, 0);
    EXPECT_EQ(kb::QualitySettings::targetFrameRate, kb::DeviceTesting::kTargetFrameRate);
    EXPECT_FLOAT_EQ(kb::Time::fixedDeltaTime(), kb::DeviceTesting::kPhysicsStep);
}

}  // namespace
}  // namespace kbtest
