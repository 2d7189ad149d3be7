// The memory score: weak devices get eighth-size textures (once told), an
// unknown memory size and a zero minimum optimise nothing, and the texture
// operations never go past an eighth.
#include <string>

#include "device/RenderSettingsManager.h"
#include "device_fixture.h"

namespace kbtest {
namespace {

// A memory size and the minimum set on the component, with the verdict expected; a ram of -1 means
// unknown.
struct MemoryCase {
    const char* name;
    int ram;
    float minimum;
    bool lowEnd;
};

class MemoryScore : public DeviceCheckTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryScore, WeakDevicesGetEighthSizeTextures) {
    const MemoryCase& c = GetParam();
    device.facts.systemMemorySize = c.ram;
    device.facts.deviceModel = "Phone X";
    kb::GameObject* g = kb::GameObject::Create("Render");
    // Kept inactive until minimumMemory is set; otherwise the component would wake in AddComponent
    // with its default minimum.
    g->SetActive(false);
    auto* m = g->AddComponent<kb::RenderSettingsManager>();
    m->minimumMemory = c.minimum;
    g->SetActive(true);
    engine.Frame(0.02f);
    EXPECT_EQ(kb::RenderSettingsManager::instance.get(), m);
    EXPECT_EQ(m->deviceModel, "Phone X");
    EXPECT_EQ(m->isLowEndDevice, c.lowEnd);
    // Each step of the limit halves the texture size, so 3 means an eighth and 0 full size.
    EXPECT_EQ(kb::QualitySettings::masterTextureLimit, c.lowEnd ? 3 : 0);
    EXPECT_EQ(log.Count("Splash:LowSpecsDevice:DeviceMemory:"), c.lowEnd ? 1 : 0);
    // The score is logged in each case, weak or not, even when the memory is unknown.
    EXPECT_TRUE(log.Contains("Total MemoryScore: "));
}

// With a minimum of 0.5 the limit is 1500, which itself still counts as weak. The 500 of NoMinimum
// would be weak at 0.5 as well.
INSTANTIATE_TEST_SUITE_P(Memory, MemoryScore,
                         ::testing::Values(MemoryCase{"AtTheLimit", 1500, 0.5f, true},
                                           MemoryCase{"JustAbove", 1501, 0.5f, false},
                                           MemoryCase{"Large", 8000, 0.5f, false},
                                           MemoryCase{"Unknown", -1, 0.5f, false},
                                           MemoryCase{"NoMinimum", 500, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The operations are called directly, without a frame. The limit goes 0, 1, 2, 3 and stays there:
// of the two ChangesForLowFPS calls made at 2, the second must not give 4.
TEST_F(DeviceCheckTest, TextureOperationsStopAtAnEighthAndTheMessageComesOnce) {
    auto* m = kb::GameObject::Create("Render")->AddComponent<kb::RenderSettingsManager>();
    m->ChangesForLowFPS();
    EXPECT_EQ(kb::QualitySettings::masterTextureLimit, 1);
    m->LowerTextureLimit(2);
    EXPECT_EQ(kb::QualitySettings::masterTextureLimit, 2);
    m->ChangesForLowFPS();
    m->ChangesForLowFPS();
    EXPECT_EQ(kb::QualitySettings::masterTextureLimit, 3);
    m->LowerTextureLimit(1);  // past the limit: left alone
    EXPECT_EQ(kb::QualitySettings::masterTextureLimit, 3);
    // The first call marks the device and logs; the second must stay silent.
    m->OnLowMemory();
    m->OnLowMemory();
    EXPECT_TRUE(m->isLowEndDevice);
    EXPECT_EQ(log.Count("Splash:LowSpecsDevice:DeviceMemory:"), 1);
    kb::QualitySettings::vSyncCount = 1;
    m->DisableAnisotropicTextureAndVSync();
    EXPECT_EQ(kb::QualitySettings::vSyncCount, 0);
    EXPECT_EQ(kb::QualitySettings::anisotropicFiltering, kb::AnisotropicFiltering::Disable);
}

}  // namespace
}  // namespace kbtest
