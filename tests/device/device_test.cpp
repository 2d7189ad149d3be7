// Device statics over a provider: facts come from the installed provider,
// links pass only when they are plain web links, the low-memory notice reaches
// every listener still registered, and Quit reaches the running engine.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/device/headless_device.h"
#include "platform/device.h"
#include "platform/log.h"

namespace kb {
namespace {

// Tests the static Device calls against a fake provider whose facts and results each test sets by
// hand. The provider is process-wide and held by plain pointer, so the fixture installs its own in
// SetUp and takes it out in TearDown, before the fake is destroyed. Links run through a table of
// accepted and refused forms, low-memory listeners are added and removed around a notice, and Quit
// is tried with and without an engine. The JSON facts parser needs no provider and is tested as a
// plain function.
class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override { Device::SetProvider(&fake); }
    void TearDown() override { Device::SetProvider(nullptr); }
    HeadlessDeviceProvider fake;
};

TEST_F(DeviceTest, FactsComeFromTheInstalledProvider) {
    // The facts are changed after SetUp installed the provider, so Device has to ask it at each
    // call and may not keep a copy from installation.
    fake.facts.systemMemorySize = 1200;
    fake.facts.graphicsMemorySize = -1;
    fake.facts.processorCount = 8;
    fake.facts.processorFrequency = 1800;
    fake.facts.deviceType = DeviceType::Handheld;
    fake.facts.deviceModel = "Test Phone";
    fake.facts.internetReachability = NetworkReachability::NotReachable;
    fake.facts.identifier = "com.example.bus";
    fake.facts.version = "2.3";
    EXPECT_EQ(Device::systemMemorySize(), 1200);
    // The -1 must come through unchanged, not clamped to zero or replaced by a default.
    EXPECT_EQ(Device::graphicsMemorySize(), -1);
    EXPECT_EQ(Device::processorCount(), 8);
    EXPECT_EQ(Device::processorFrequency(), 1800);
    EXPECT_EQ(Device::deviceType(), DeviceType::Handheld);
    EXPECT_EQ(Device::deviceModel(), "Test Phone");
    EXPECT_EQ(Device::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_EQ(Device::identifier(), "com.example.bus");
    EXPECT_EQ(Device::version(), "2.3");

    // Removing the provider falls back to fixed facts, not to the last ones.
    Device::SetProvider(nullptr);
    EXPECT_EQ(Device::systemMemorySize(), DeviceFacts{}.systemMemorySize);
    EXPECT_NE(Device::provider(), &fake);
}

TEST_F(DeviceTest, NeverSleepReachesProvidersInstalledLater) {
    Device::SetNeverSleep(true);
    EXPECT_TRUE(fake.neverSleep);
    HeadlessDeviceProvider later;
    Device::SetProvider(&later);
    // Device remembers the request itself and passes it on when a provider is installed; this one
    // did not exist when the call was made.
    EXPECT_TRUE(later.neverSleep);
    EXPECT_TRUE(Device::neverSleep());
    // Reaches the provider installed now, and also clears the remembered request, which would
    // otherwise carry over into later tests in this process.
    Device::SetNeverSleep(false);
    EXPECT_FALSE(later.neverSleep);
}

TEST(DeviceFactsJson, SetsTheNamedFactsAndKeepsTheRest) {
    DeviceFacts f;
    std::string err;
    ASSERT_TRUE(ParseDeviceFacts(R"({"systemMemorySize":1200,"deviceType":"Handheld",
        "internetReachability":"NotReachable","deviceModel":"Phone X","graphicsMemorySize":-1})",
                                 f, err))
        << err;
    EXPECT_EQ(f.systemMemorySize, 1200);
    EXPECT_EQ(f.deviceType, DeviceType::Handheld);
    EXPECT_EQ(f.internetReachability, NetworkReachability::NotReachable);
    EXPECT_EQ(f.deviceModel, "Phone X");
    EXPECT_EQ(f.graphicsMemorySize, -1);
    // Not named in the text, so it keeps the value f already had, here the default.
    EXPECT_EQ(f.processorCount, DeviceFacts{}.processorCount);
    ASSERT_TRUE(
        ParseDeviceFacts(R"({"internetReachability":"ReachableViaCarrierDataNetwork"})", f, err));
    EXPECT_EQ(f.internetReachability, NetworkReachability::ReachableViaCarrierDataNetwork);
    // The second text names one fact, so 1200 from the first parse must survive: parsing updates f
    // and does not reset it first.
    EXPECT_EQ(f.systemMemorySize, 1200);
}

TEST(DeviceFactsJson, BadFactsAreErrorsNamingTheMemberAndChangeNothing) {
    // Each row pairs a text with a part of the expected message. The rows cover a wrong top-level
    // type, a fraction, values below the allowed range, a number too large for 32 bits, unknown
    // enum names, wrong types, an unknown member and cut-off JSON.
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "object"},
        {"{\"systemMemorySize\": 1.5}", "systemMemorySize"},
        {"{\"systemMemorySize\": -2}", "systemMemorySize"},
        {"{\"processorCount\": 0}", "processorCount"},
        {"{\"processorFrequency\": 99999999999}", "processorFrequency"},
        {"{\"deviceType\": \"Phone\"}", "deviceType"},
        {"{\"deviceType\": 1}", "deviceType"},
        {"{\"internetReachability\": \"online\"}", "internetReachability"},
        {"{\"deviceModel\": 3}", "deviceModel"},
        {"{\"systemMemorySize\": 512, \"ram\": 512}", "ram"},
        {"{\"systemMemorySize\": ", ""},
    };
    for (const auto& [text, mentions] : cases) {
        DeviceFacts f;
        std::string err;
        EXPECT_FALSE(ParseDeviceFacts(text, f, err)) << text;
        EXPECT_NE(err.find(mentions), std::string::npos) << text << " -> " << err;
        // The row with "ram" matters most here: its systemMemorySize of 512 is valid, yet it must
        // not be stored because another member is refused. The facts are applied together or not
        // at all.
        EXPECT_EQ(f.systemMemorySize, DeviceFacts{}.systemMemorySize) << text;
        EXPECT_EQ(f.deviceType, DeviceFacts{}.deviceType) << text;
    }
}

struct UrlCase {
    const char* url;
    // The expected answer of both IsOpenableUrl and Device::OpenURL, which must agree.
    bool ok;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of UrlCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << '"' << c.url << '"';
}

// Building on DeviceTest gives each link a new fake provider, so openedUrls starts empty for every
// case.
class UrlCheck : public DeviceTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(UrlCheck, OnlyWebLinksReachTheProvider) {
    const UrlCase& c = GetParam();
    // Must exist before the calls below, because it collects the lines logged during its lifetime.
    MemoryLogSink log;
    EXPECT_EQ(IsOpenableUrl(c.url), c.ok);
    EXPECT_EQ(Device::OpenURL(c.url), c.ok);
    if (c.ok) {
        // Two calls were made but one link arrived, so IsOpenableUrl by itself opens nothing.
        // ASSERT is needed because the next line reads element 0.
        ASSERT_EQ(fake.openedUrls.size(), 1u);
        EXPECT_EQ(fake.openedUrls[0], c.url);  // handed over unchanged
        EXPECT_FALSE(log.Contains("OpenURL refused"));
    } else {
        EXPECT_TRUE(fake.openedUrls.empty());
        // One line, not two: OpenURL logs the refusal, while the bare check stays silent.
        EXPECT_EQ(log.Count("OpenURL refused"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, UrlCheck,
    ::testing::Values(
        UrlCase{"https://example.com/privacy", true}, UrlCase{"http://example.com", true},
        UrlCase{"HTTPS://Example.com/Store?id=com.x.y", true},
        UrlCase{"HtTp://example.com/a#b", true}, UrlCase{"https://example.com:8443/path", true},
        UrlCase{"javascript:alert(1)", false},
        UrlCase{"JavaScript://example.com/%0aalert(1)", false},
        UrlCase{"file:///etc/passwd", false}, UrlCase{"FILE:///home", false},
        UrlCase{"data:text/html,<script>1</script>", false},
        UrlCase{"market://details?id=com.x", false}, UrlCase{"ftp://example.com", false},
        UrlCase{"https:example.com", false}, UrlCase{"https://", false},
        UrlCase{"https:///path", false}, UrlCase{"https://:80/", false},
        UrlCase{"https://user@/", false}, UrlCase{" https://example.com", false},
        UrlCase{"https://example.com/a b", false},
        UrlCase{"https://example.com\n--new-window", false},
        UrlCase{"https://example.com\t", false}, UrlCase{"example.com", false},
        UrlCase{"", false}));

TEST_F(DeviceTest, ProviderFailureIsReportedNotSwallowed) {
    fake.openSucceeds = false;
    MemoryLogSink log;
    EXPECT_FALSE(Device::OpenURL("https://example.com"));
    // The link itself is fine, so the message must say "failed", which differs from the "refused"
    // logged for a bad link.
    EXPECT_TRUE(log.Contains("OpenURL failed"));
}

TEST_F(DeviceTest, OverlongLinkIsRefused) {
    // The prefix has 20 characters, so the link has 3020, well over the limit of 2048 that the
    // reason must name.
    std::string url = "https://example.com/" + std::string(3000, 'a');
    std::string why;
    EXPECT_FALSE(IsOpenableUrl(url, &why));
    EXPECT_NE(why.find("2048"), std::string::npos);
}

TEST_F(DeviceTest, LowMemoryReachesListenersStillRegistered) {
    std::string order;
    int a = Device::AddLowMemoryListener([&] { order += "a"; });
    // Declared before the second listener so that its lambda can capture it by reference. The real
    // id is filled in afterwards, which puts this listener behind the one that removes it.
    int b = 0;
    int c = Device::AddLowMemoryListener([&] {
        order += "c";
        Device::RemoveLowMemoryListener(b);  // removed during the notice: not called
    });
    b = Device::AddLowMemoryListener([&] { order += "b"; });
    Device::NotifyLowMemory();
    // The third listener was still registered when the notice began, so the notice must check
    // again before each call and not just run through a copied list.
    EXPECT_EQ(order, "ac");
    // The listeners outlive this function unless removed, and their lambdas refer to its local
    // variables.
    Device::RemoveLowMemoryListener(a);
    Device::RemoveLowMemoryListener(c);
    order.clear();
    Device::NotifyLowMemory();
    EXPECT_EQ(order, "");
}

TEST_F(DeviceTest, QuitAsksTheRunningEngine) {
    Device::Quit();  // no engine: nothing to ask, no crash
    Engine engine;
    engine.ResetActiveScene("T");
    // The Quit made before the engine existed was dropped, not saved up for the next engine.
    EXPECT_FALSE(engine.quitRequested());
    // No engine is passed in: Device finds the running one by itself.
    Device::Quit();
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace kb
