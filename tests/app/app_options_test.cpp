// The command line is strict: every bad value is refused with a message that
// names it, and good ones land where the run reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "app/app_options.h"

namespace {

// An empty result means the arguments were refused, and err then holds the message.
std::optional<kb::AppOptions> Parse(std::vector<std::string> args, std::string& err) {
    return kb::ParseAppOptions(args, err);
}

TEST(AppOptionsTest, GoodValuesLandInTheOptions) {
    // The file must exist before parsing, since a string value that starts with "@" is replaced by
    // the content of the file it names.
    std::string path = testing::TempDir() + "kb-set-value.txt";
    std::ofstream(path) << "{\"a\":1}\n";
    std::string err;
    auto o = Parse({"--headless",
                    "--seed",
                    "42",
                    "--dt",
                    "0.02",
                    "--seconds",
                    "12.5",
                    "--set",
                    "coins=int:-7",
                    "--set",
                    "vol=float:0.4",
                    "--set",
                    "Prefs=string:@" + path,
                    "--set",
                    "k=string:a=b:c",
                    "--screenshot",
                    "3",
                    "shot.png",
                    "--scene",
                    "Menu",
                    "--trace"},
                   err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->trace);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_FLOAT_EQ(o->dt, 0.02f);
    EXPECT_DOUBLE_EQ(o->seconds, 12.5);
    EXPECT_EQ(o->scene, "Menu");
    // One entry for each --set, in the order given, which is what the indices below rely on.
    ASSERT_EQ(o->sets.size(), 4u);
    EXPECT_EQ(o->sets[0].i, -7);
    EXPECT_FLOAT_EQ(o->sets[1].f, 0.4f);
    // The file's text is taken as it is, with its final newline.
    EXPECT_EQ(o->sets[2].s, "{\"a\":1}\n");
    EXPECT_EQ(o->sets[3].key, "k");
    // Only the first "=" and the first ":" after it separate key, type and value; later ones
    // belong to the value.
    EXPECT_EQ(o->sets[3].s, "a=b:c");
    ASSERT_EQ(o->screenshots.size(), 1u);
    EXPECT_EQ(o->screenshots[0].second, "shot.png");
    std::remove(path.c_str());
}

TEST(AppOptionsTest, PlayNamesModeLevelAndBus) {
    std::string err;
    auto o = Parse({"--play", "3:9", "--vehicle", "4", "--quality", "1"}, err);
    ASSERT_TRUE(o) << err;
    EXPECT_EQ(o->playMode, 3);
    EXPECT_EQ(o->playLevel, 9);
    EXPECT_EQ(o->playVehicle, 4);
    EXPECT_EQ(o->quality, 1);
    auto plain = Parse({}, err);
    ASSERT_TRUE(plain);
    // Without --play the mode is -1, which no valid MODE:LEVEL can give, so the run can tell "not
    // asked for" from mode 0.
    EXPECT_EQ(plain->playMode, -1);
}

TEST(AppOptionsTest, BadValuesAreRefusedNamingTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* mention;
    };
    // Besides malformed values, the list has options that are wrong only together: --demo with
    // --script, --play with --scene, and --vehicle without --play. 99999999999 is all digits but
    // does not fit a 32-bit int, and "12abc" must not pass as 12.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--seed"}, "--seed"},
        {{"--seed", "-1"}, "-1"},
        {{"--seed", "12abc"}, "12abc"},
        {{"--dt", "0"}, "--dt"},
        {{"--dt", "nan"}, "nan"},
        {{"--seconds", "-3"}, "-3"},
        {{"--set", "novalue"}, "novalue"},
        {{"--set", "k=int:99999999999"}, "99999999999"},
        {{"--set", "k=float:x"}, "x"},
        {{"--set", "k=blob:1"}, "blob"},
        {{"--set", "k=string:@/no/such/file"}, "/no/such/file"},
        {{"--script", ""}, "--script"},
        {{"--screenshot", "soon", "a.png"}, "soon"},
        {{"--demo", "--script", "x.json"}, "--demo"},
        {{"--play", "3"}, "MODE:LEVEL"},
        {{"--play", "a:1"}, "a:1"},
        {{"--play", "0:-1"}, "0:-1"},
        {{"--play", "0:1:2"}, "0:1:2"},
        {{"--vehicle", "2"}, "--play"},
        {{"--play", "0:1", "--vehicle", "x"}, "x"},
        {{"--play", "0:1", "--scene", "Menu"}, "--scene"},
        {{"--quality", "3"}, "3"},
        {{"--quality", "high"}, "high"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by the one before cannot satisfy the
        // search.
        std::string err;
        SCOPED_TRACE(c.args[0]);
        EXPECT_FALSE(Parse(c.args, err));
        EXPECT_NE(err.find(c.mention), std::string::npos) << err;
    }
}

}  // namespace
