// A JSON text that does not parse is reported with the line and column where
// the parser stopped, counted as an editor counts them, so the author of a
// content file can go straight to the fault; the text's own bytes never go
// into the message (they may be anything).
#include <gtest/gtest.h>

#include <string>

#include "platform/json_text.h"

namespace {

TEST(JsonErrorPlace, AFaultIsPlacedAtItsLineAndColumn) {
    struct Case {
        const char* name;
        std::string text;
        const char* place;
    };
    const Case cases[] = {
        {"a bad literal on the first line", R"({"a": tru})", "line 1, column 10"},
        // The parser takes the whole token it cannot use: placed at its end.
        {"a missing comma on the third line", "{\n  \"a\": 1\n  \"b\": 2\n}", "line 3, column 5"},
        {"cut short", "{\n\"a\": [1,", "line 2, column 9"},
        {"a byte that is no UTF-8", "[\"ok\",\n\"\xff\"]", "line 2, column 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kb::json j;
        std::string err;
        ASSERT_FALSE(kb::ParseJsonText(c.text, j, err));
        EXPECT_NE(err.find("not valid JSON"), std::string::npos) << err;
        EXPECT_NE(err.find(c.place), std::string::npos) << err;
        EXPECT_EQ(err.find('\xff'), std::string::npos);
    }
}

}  // namespace
