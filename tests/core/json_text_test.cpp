// Outside JSON texts: limits on size and depth, and records read all-or-nothing.
#include <gtest/gtest.h>

#include "platform/json_text.h"

namespace {

// Checks the two layers that read outside JSON: ParseJsonText, which applies the limits, and the
// record functions, which move a reflected struct to and from text. Sample mixes numbers, text,
// booleans and lists, with defaults that show whether a member was left alone.
struct Sample {
    KB_RECORD(Sample)
    int coins = 5;
    bool sound = true;
    std::string name = "bus";
    std::vector<int> levels{1, 0};
    std::vector<bool> open{true};
    float speed = 1;
};
KB_REFLECT(Sample) {
    t.field("coins", &Sample::coins)
        .field("sound", &Sample::sound)
        .field("name", &Sample::name)
        .field("levels", &Sample::levels)
        .field("open", &Sample::open)
        .field("speed", &Sample::speed);
}

TEST(JsonTextTest, LimitsRefuseHugeAndDeepTextsBeforeParsing) {
    kb::json j;
    std::string err;
    // Brackets inside a string are text and must not count as nesting.
    EXPECT_TRUE(kb::ParseJsonText(R"({"a":[1,{"b":"[[[["}]})", j, err)) << err;
    EXPECT_FALSE(kb::ParseJsonText(std::string(100000, '[') + std::string(100000, ']'), j, err));
    EXPECT_NE(err.find("nesting"), std::string::npos);
    // The text is three bytes long against a limit of two.
    EXPECT_FALSE(kb::ParseJsonText("[1]", j, err, kb::JsonLimits{2, 64}));
    EXPECT_NE(err.find("exceeds"), std::string::npos);
    EXPECT_FALSE(kb::ParseJsonText("{\"a\":", j, err));
    EXPECT_FALSE(kb::ParseJsonText("\"\xff\"", j, err));  // not UTF-8
    // The length of 4 keeps the NUL, without which "123" is a valid document.
    EXPECT_FALSE(kb::ParseJsonText(std::string("123\0", 4), j, err));
    EXPECT_NE(err.find("NUL"), std::string::npos);
}

TEST(JsonTextTest, RecordsRoundTripAndBadDocumentsLeaveTheRecordUntouched) {
    Sample s;
    s.coins = 1200;
    s.sound = false;
    s.name = "quote\" and \\ slash";
    std::string text = kb::RecordToJson(s);
    EXPECT_EQ(text.find("\"sound\":false"), text.find("\"sound\""));  // booleans stay booleans
    Sample back;
    std::string err;
    ASSERT_TRUE(kb::RecordFromJson(text, back, err)) << err;
    EXPECT_EQ(back.coins, 1200);
    EXPECT_EQ(back.name, s.name);

    // 1e300 is a valid JSON number but too large for a float. In the fourth text coins is good and
    // levels is not, so nothing may be stored until the whole record has been read.
    const char* bad[] = {R"({"coins":"many"})",
                         R"({"speed":1e300})",
                         R"({"open":[true,3]})",
                         R"({"coins":7,"levels":"x"})",
                         "[1,2]",
                         "nope"};
    for (const char* b : bad) {
        SCOPED_TRACE(b);
        Sample kept;
        // Differs from the default of 5, so a reset to defaults would show as well.
        kept.coins = 42;
        EXPECT_FALSE(kb::RecordFromJson(b, kept, err));
        EXPECT_EQ(kept.coins, 42);
        EXPECT_EQ(kept.levels, (std::vector<int>{1, 0}));
    }
    Sample partial;
    // Unknown members are ignored, absent ones keep their defaults, and a list replaces the
    // default one rather than adding to it.
    ASSERT_TRUE(
        kb::RecordFromJson(R"({"name":"x","extra":1,"open":[false,true,true]})", partial, err))
        << err;
    EXPECT_EQ(partial.open, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(partial.name, "x");
    EXPECT_EQ(partial.coins, 5);
}

}  // namespace
