// Values are checked as the run uses them, not only as they are typed: a step
// that a float turns into zero, a run longer than the frame counter, a float
// setting beyond what a float holds, or a file that is no file is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "app/app_options.h"

namespace {

TEST(AppOptionsLimitsTest, ValuesThatBreakWhereTheyAreUsedAreRefused) {
    std::string fifo = testing::TempDir() + "kb-set-fifo";
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        const char* mention;
    };
    const Case cases[] = {
        {{"--dt", "1e-50"}, "1e-50"},
        {{"--dt", "1e-45"}, "1e-45"},
        {{"--dt", "0.00001"}, "0.00001"},
        {{"--seconds", "5e8"}, "5e8"},
        {{"--seconds", "1e18"}, "1e18"},
        {{"--seconds", "1e300"}, "1e300"},
        {{"--dt", "0.0001", "--seconds", "300000"}, "300000"},
        {{"--set", "k=float:1e39"}, "1e39"},
        {{"--set", "k=float:-1e300"}, "-1e300"},
        {{"--set", "k=string:@" + fifo}, fifo.c_str()},
        {{"--set", "k=string:@/dev/zero"}, "/dev/zero"},
        {{"--set", "k=string:@/"}, "\"/\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::string err;
        EXPECT_FALSE(kb::ParseAppOptions(c.args, err));
        EXPECT_NE(err.find(c.mention), std::string::npos) << err;
    }
    std::remove(fifo.c_str());
}

TEST(AppOptionsLimitsTest, TheLargestAcceptedValuesStillWork) {
    std::string err;
    auto o = kb::ParseAppOptions({"--dt", "0.0001", "--seconds", "200000"}, err);
    ASSERT_TRUE(o) << err;
    EXPECT_GT(o->dt, 0.f);
    EXPECT_EQ(o->seconds, 200000);
    o = kb::ParseAppOptions({"--set", "k=float:3.4e38", "--seconds", "1e6"}, err);
    ASSERT_TRUE(o) << err;
    EXPECT_FLOAT_EQ(o->sets[0].f, 3.4e38f);
}

}  // namespace
