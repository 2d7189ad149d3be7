// Typed values, tricky keys, deletion, defaults and the JSON dump.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/settings/settings_internal.h"
#include "settings_fixture.h"

namespace kb::test {
namespace {

using namespace std::string_literals;

// Keys that would break string-built SQL, C strings or a UTF-8 assumption.
const std::vector<std::string>& TrickyKeys() {
    // Built once and returned by reference, so every caller walks the same keys in the same order.
    // The s suffix matters: it keeps the full length, so "nul\0inside"s is 10 bytes where a plain
    // literal would stop at the NUL and become a second "nul".
    static const std::vector<std::string> keys = {
        "plain",
        "",
        " ",
        "it's",
        "say \"hi\"",
        "x'); DROP TABLE settings; --",
        "?1",
        "%s%n",
        "nul",
        "nul\0inside"s,
        "\0"s,
        "Привет, автобус 🚌",
        "\xff\xfe\x80 not utf-8",
        "back\\slash\nnewline\ttab",
        std::string(1 << 20, 'k'),  // a megabyte key
        std::string(1 << 20, 'k') + "!",
    };
    return keys;
}

// Keys over 40 bytes are shown by length, so a failed check doesn't print a megabyte. The two
// longest still read differently: <1048576-byte key> and <1048577-byte key>.
std::string Show(const std::string& key) {
    std::string out = key.size() > 40 ? std::to_string(key.size()) + "-byte key" : key;
    return key.size() > 40 ? "<" + out + ">" : "'" + out + "'";
}

// The store is not cleared between the three passes, so the float and string passes also check
// that a write replaces a value of another type under each key.
TEST_F(SettingsTest, EveryTrickyKeyHoldsItsOwnValueOfEachType) {
    const auto& keys = TrickyKeys();
    for (const char* type : {"int", "float", "string"}) {
        SCOPED_TRACE(type);
        // Write all keys first, then read: a key that collides with another
        // (NUL truncation, case folding, a prefix) reads the wrong index.
        for (size_t i = 0; i < keys.size(); ++i) {
            // Every index gets its own number: 0 gives 1, 1 gives 8, 15 gives 106. Two keys
            // sharing one entry would therefore show up as a wrong value, not pass by luck.
            int v = static_cast<int>(i) * 7 + 1;
            // type is a plain char pointer, so the s suffix is what makes this compare text and
            // not addresses. Adding 0.25 is exact in a float at this size, which lets the read
            // below compare with ==.
            bool ok = type == "int"s ? Settings::SetInt(keys[i], v)
                      : type == "float"s
                          ? Settings::SetFloat(keys[i], v + 0.25f)
                          : Settings::SetString(keys[i], keys[i] + "=" + std::to_string(v));
            ASSERT_TRUE(ok) << Show(keys[i]);
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            int v = static_cast<int>(i) * 7 + 1;
            ASSERT_TRUE(Settings::HasKey(keys[i])) << Show(keys[i]);
            if (type == "int"s) {
                // The default -5 is never written (the smallest value is 1), so a read that falls
                // back to it cannot pass.
                EXPECT_EQ(Settings::GetInt(keys[i], -5), v) << Show(keys[i]);
            } else if (type == "float"s) {
                EXPECT_EQ(Settings::GetFloat(keys[i], -5.f), v + 0.25f) << Show(keys[i]);
            } else {
                EXPECT_EQ(Settings::GetString(keys[i]), keys[i] + "=" + std::to_string(v))
                    << Show(keys[i]);
            }
        }
    }
    EXPECT_EQ(settings::IntegrityCheck(), "ok");
}

TEST_F(SettingsTest, IntsRoundTrip) {
    // All values go through the one key "i", so each write after the first is also an overwrite.
    // The default 12345 is not in the list, so a lost value can't look like a good one.
    for (int v : {0, 1, -1, 42, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1}) {
        ASSERT_TRUE(Settings::SetInt("i", v));
        EXPECT_EQ(Settings::GetInt("i", 12345), v);
    }
}

TEST_F(SettingsTest, FloatsRoundTripBitForBit) {
    const uint32_t bits[] = {
        0x00000000,  // +0
        0x80000000,  // -0
        0x3ecccccd,  // 0.4
        0x3f800000,  // 1
        0x00000001,  // smallest subnormal
        0x807fffff,  // largest negative subnormal
        0x7f7fffff,  // largest finite
        0xff7fffff,  // most negative finite
        0x7f800000,  // +inf
        0xff800000,  // -inf
        0x7fc00000,  // quiet NaN
        0xffc00000,  // negative quiet NaN
        0x7fa00001,  // NaN with payload
        0x7f800001,  // signalling NaN
    };
    for (uint32_t b : bits) {
        SCOPED_TRACE(testing::Message() << std::hex << b);
        ASSERT_TRUE(Settings::SetFloat("f", std::bit_cast<float>(b)));
        // Compared as bits because float comparison would hide errors both ways: a NaN never
        // equals itself, and -0 equals +0. The default 9.f is 0x41100000, which is not in the
        // table.
        EXPECT_EQ(std::bit_cast<uint32_t>(Settings::GetFloat("f", 9.f)), b);
    }
}

TEST_F(SettingsTest, StringsRoundTripByteForByte) {
    std::string big(4 << 20, '\0');  // 4 MB covering every byte value
    // 131 is odd, so over any 2048 consecutive indices i * 131 takes each remainder modulo 2048
    // once. Dropping three bits leaves each byte value 8 times per 2048 bytes, zero bytes
    // included. The first bytes are 0, 16, 32, 49.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 131) >> 3);
    const std::vector<std::string> values = {
        "", "text", "it's \"quoted\"", "a\0b\0"s, "\xc3\x28 invalid utf-8", "🚌 line\nbreak", big,
    };
    for (const auto& v : values) {
        ASSERT_TRUE(Settings::SetString("s", v));
        // A plain true/false check, since EXPECT_EQ would print both strings on failure, up to 4
        // MB each. The message gives the size instead.
        EXPECT_TRUE(Settings::GetString("s", "default") == v)
            << "value of " << v.size() << " bytes";
    }
    // An empty string is a value, not an absent key.
    ASSERT_TRUE(Settings::SetString("empty", ""));
    EXPECT_TRUE(Settings::HasKey("empty"));
    EXPECT_EQ(Settings::GetString("empty", "default"), "");
}

TEST_F(SettingsTest, AbsentKeysGiveTheDefaultWithoutComplaint) {
    // Capturing starts before the first read, so the check at the end covers every lookup here: an
    // absent key is an ordinary case and logs nothing.
    LogCapture log;
    EXPECT_FALSE(Settings::HasKey("missing"));
    EXPECT_EQ(Settings::GetInt("missing", 42), 42);
    EXPECT_EQ(Settings::GetInt("missing"), 0);
    EXPECT_EQ(Settings::GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(Settings::GetFloat("missing"), 0.f);
    EXPECT_EQ(Settings::GetString("missing", "dflt"), "dflt");
    EXPECT_EQ(Settings::GetString("missing"), "");
    EXPECT_TRUE(log.Lines().empty());
}

// A key holds one type: reading it as another gives the default (no
// conversion, not even int to float) and says so in the log.
TEST_F(SettingsTest, ReadingAnotherTypeGivesTheDefault) {
    ASSERT_TRUE(Settings::SetInt("int", 3));
    ASSERT_TRUE(Settings::SetFloat("float", 0.5f));
    ASSERT_TRUE(Settings::SetString("string", "7"));
    struct Case {
        const char* key;
        const char* readAs;
        const char* holds;
    };
    // Each stored type is paired with both other types. The stored values would convert easily (3
    // to 3.0, "7" to 7), so a silent conversion would return something other than the default.
    const Case cases[] = {
        {"int", "float", "an int"},    {"int", "string", "an int"},
        {"float", "int", "a float"},   {"float", "string", "a float"},
        {"string", "int", "a string"}, {"string", "float", "a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " read as " + c.readAs);
        // A new capture for each row, so the count below sees the lines of one read only.
        LogCapture log;
        if (c.readAs == "int"s) {
            EXPECT_EQ(Settings::GetInt(c.key, -9), -9);
        } else if (c.readAs == "float"s) {
            EXPECT_EQ(Settings::GetFloat(c.key, -9.f), -9.f);
        } else {
            EXPECT_EQ(Settings::GetString(c.key, "dflt"), "dflt");
        }
        auto lines = log.Lines();
        // Must be an ASSERT: with no line logged, lines[0] below would read past the end of the
        // vector.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.key), std::string::npos) << lines[0];
        // The message has to name the type that is stored, not the one asked for: "int" read as a
        // float must say "an int".
        EXPECT_NE(lines[0].find(c.holds), std::string::npos) << lines[0];
    }
    // The mismatched reads changed nothing.
    EXPECT_EQ(Settings::GetInt("int"), 3);
    EXPECT_EQ(Settings::GetFloat("float"), 0.5f);
    EXPECT_EQ(Settings::GetString("string"), "7");
}

TEST_F(SettingsTest, WritingAnotherTypeReplacesTheValueAndItsType) {
    ASSERT_TRUE(Settings::SetInt("k", 5));
    ASSERT_TRUE(Settings::SetString("k", "five"));
    EXPECT_EQ(Settings::GetString("k"), "five");
    EXPECT_EQ(Settings::GetInt("k", -1), -1);
    ASSERT_TRUE(Settings::SetFloat("k", 5.5f));
    EXPECT_EQ(Settings::GetFloat("k"), 5.5f);
    EXPECT_EQ(Settings::GetString("k", "none"), "none");
    // A single entry in the dump shows that the three writes shared one slot; a type kept beside
    // the old one would appear as a second "k".
    EXPECT_EQ(Settings::DumpJson(), R"({"k":5.5})");
}

TEST_F(SettingsTest, DeleteKeyRemovesOnlyThatKey) {
    ASSERT_TRUE(Settings::SetInt("a", 1));
    // "a" is a prefix of "ab", so a delete that matched by prefix would take this key too.
    ASSERT_TRUE(Settings::SetInt("ab", 2));
    ASSERT_TRUE(Settings::SetString("nul\0"s, "x"));
    EXPECT_TRUE(Settings::DeleteKey("a"));
    EXPECT_FALSE(Settings::HasKey("a"));
    EXPECT_EQ(Settings::GetInt("a", -1), -1);
    EXPECT_EQ(Settings::GetInt("ab"), 2);
    EXPECT_TRUE(Settings::DeleteKey("nul"));  // not the key with the NUL
    EXPECT_TRUE(Settings::HasKey("nul\0"s));
    // Deleting what is not there succeeds: the key is gone afterwards.
    EXPECT_TRUE(Settings::DeleteKey("never-set"));
    EXPECT_TRUE(Settings::DeleteKey("a"));
}

TEST_F(SettingsTest, DeleteAllEmptiesTheStoreWhichStaysUsable) {
    for (const auto& key : TrickyKeys()) ASSERT_TRUE(Settings::SetInt(key, 1));
    EXPECT_TRUE(Settings::DeleteAll());
    for (const auto& key : TrickyKeys()) EXPECT_FALSE(Settings::HasKey(key)) << Show(key);
    EXPECT_EQ(Settings::DumpJson(), "{}");
    // Clearing a store that is already empty counts as success, like deleting a key that was never
    // set.
    EXPECT_TRUE(Settings::DeleteAll());
    ASSERT_TRUE(Settings::SetInt("after", 2));
    EXPECT_EQ(Settings::GetInt("after"), 2);
}

TEST_F(SettingsTest, DumpJsonListsTypedValuesInKeyOrder) {
    ASSERT_TRUE(Settings::SetString("s", "text"));
    ASSERT_TRUE(Settings::SetFloat("other", 0.5f));
    ASSERT_TRUE(Settings::SetInt("key", 3));
    ASSERT_TRUE(Settings::SetFloat("f", 0.4f));
    ASSERT_TRUE(Settings::SetFloat("one", 1.f));
    ASSERT_TRUE(Settings::SetFloat("neg0", -0.f));
    ASSERT_TRUE(Settings::SetFloat("inf", INFINITY));
    ASSERT_TRUE(Settings::SetString("q", "say \"hi\"\n"));
    // The keys were written out of order and come back sorted by bytes, so "one" precedes "other".
    // Infinity becomes null because JSON has no number for it. 1.f prints as 1.0, which keeps it
    // apart from an int, and 0.4f prints in its short form, without the digits a widening to
    // double would add.
    EXPECT_EQ(Settings::DumpJson(),
              R"({"f":0.4,"inf":null,"key":3,"neg0":-0.0,"one":1.0,"other":0.5,)"
              R"("q":"say \"hi\"\n","s":"text"})");
}

TEST_F(SettingsTest, DumpJsonIsValidJsonForAnyBytes) {
    const auto& keys = TrickyKeys();
    for (const auto& key : keys) ASSERT_TRUE(Settings::SetString(key, key));
    // parse throws on malformed text, so a dump that isn't valid JSON fails the test right here.
    auto doc = nlohmann::json::parse(Settings::DumpJson());
    ASSERT_TRUE(doc.is_object());
    // A parsed object holds one member per name, so two keys that were dumped under the same name
    // would make this count too small. It has to come before the lookups below, because [] on a
    // non-const document adds a null member for a name it doesn't find.
    EXPECT_EQ(doc.size(), keys.size());
    EXPECT_EQ(doc["nul\0inside"s], "nul\0inside"s);
    EXPECT_EQ(doc["Привет, автобус 🚌"], "Привет, автобус 🚌");
    // Bytes that are not UTF-8 come out as U+FFFD rather than breaking the dump.
    EXPECT_TRUE(doc.contains("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd not utf-8"));
}

TEST(SettingsClosed, CallsFailSoftlyWithOneLogLineEach) {
    // The open database is shared by the whole process, so this test closes it itself and does not
    // rely on what ran before.
    Settings::Close();
    ASSERT_FALSE(Settings::IsOpen());
    struct Case {
        const char* name;
        std::function<bool()> call;  // true when the call behaved as it should
    };
    // Each lambda is true for the soft failure: writes and HasKey give false, typed reads give the
    // caller's default, the dump gives an empty object. The defaults 7 and "seven" are not zero or
    // empty, so a read that ignored its default would be caught.
    const Case cases[] = {
        {"SetInt", [] { return !Settings::SetInt("k", 1); }},
        {"SetFloat", [] { return !Settings::SetFloat("k", 1.f); }},
        {"SetString", [] { return !Settings::SetString("k", "v"); }},
        {"GetInt", [] { return Settings::GetInt("k", 7) == 7; }},
        {"GetFloat", [] { return Settings::GetFloat("k", 7.f) == 7.f; }},
        {"GetString", [] { return Settings::GetString("k", "seven") == "seven"; }},
        {"HasKey", [] { return !Settings::HasKey("k"); }},
        {"DeleteKey", [] { return !Settings::DeleteKey("k"); }},
        {"DeleteAll", [] { return !Settings::DeleteAll(); }},
        {"DumpJson", [] { return Settings::DumpJson() == "{}"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_TRUE(c.call());
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.name), std::string::npos) << lines[0];
    }
}

TEST(SettingsClosed, LogLinesQuoteHostileKeysSafely) {
    Settings::Close();
    LogCapture log;
    // Three hazards in one key: a newline that could split the log line, an escape sequence that a
    // terminal would obey, and 65536 more bytes of padding.
    Settings::SetInt("bad\nkey\x1b[2J" + std::string(1 << 16, 'z'), 1);
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // In the raw string \x0a and \x1b are four visible characters each, so the log must hold the
    // escaped spelling and not the control bytes.
    EXPECT_NE(lines[0].find(R"('bad\x0akey\x1b[2J)"), std::string::npos) << lines[0];
    // The key alone is over 65000 bytes, so staying under 400 means the log cuts it short.
    EXPECT_LT(lines[0].size(), 400u);
}

// A data folder that cannot be used fails the open; a settings file that
// cannot be used is kept aside instead (settings_damage_test.cpp).
TEST(SettingsOpen, FailsClearlyAndKeepsWhatIsThere) {
    std::string root = MakeTempDir();
    std::string file = root + "/a-file";
    std::ofstream(file) << "not a folder";

    struct Case {
        const char* what;
        std::string dataDir;
    };
    // The last row asks for a folder whose parent is a regular file, so creating the path cannot
    // succeed.
    const Case cases[] = {
        {"empty data folder", ""},
        {"data folder is a file", file},
        {"folder below a file", file + "/sub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good database is opened first on each round, so that the failing open has something to
        // close.
        ASSERT_TRUE(Settings::Open(root + "/good"));
        LogCapture log;
        EXPECT_FALSE(Settings::Open(c.dataDir));
        // A failed open leaves nothing open, not the previous database.
        EXPECT_FALSE(Settings::IsOpen());
        auto lines = log.Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find("Settings: cannot"), std::string::npos) << lines[0];
    }
    std::filesystem::remove_all(root);
}

TEST(SettingsOpen, CreatesNestedFoldersAndUsesAWriteAheadLog) {
    std::string root = MakeTempDir();
    // Only root exists at this point; a, b and c all have to be created by the open.
    std::string dir = root + "/a/b/c";
    ASSERT_TRUE(Settings::Open(dir));
    EXPECT_TRUE(std::filesystem::exists(settings::DatabasePath(dir)));
    EXPECT_EQ(settings::JournalMode(), "wal");
    Settings::Close();
    std::filesystem::remove_all(root);
}

TEST(SettingsOpen, ReopeningSwitchesDatabases) {
    std::string a = MakeTempDir(), b = MakeTempDir();
    ASSERT_TRUE(Settings::Open(a));
    ASSERT_TRUE(Settings::SetInt("where", 1));
    // Opened with no Close in between: Open itself must let go of the first database.
    ASSERT_TRUE(Settings::Open(b));
    EXPECT_FALSE(Settings::HasKey("where"));
    ASSERT_TRUE(Settings::SetInt("where", 2));
    ASSERT_TRUE(Settings::Open(a));
    // Reading 1 and not 2 shows that the second write went to b alone, and that a's value was kept
    // through the switch.
    EXPECT_EQ(Settings::GetInt("where"), 1);
    Settings::Close();
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

// Sets or unsets environment variables for one scope.
class EnvGuard {
  public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied into a std::string before the variable changes, since setenv may
        // invalidate the pointer from getenv. The flag records whether it was set at all, as an
        // empty value and an unset one are restored differently, and the "" avoids building a
        // string from null.
        saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvGuard() {
        // Undone newest first, so a name set twice ends at its original value. With HOME at /h,
        // setting /a and then /b saves /h, /a; going backwards restores /a and finally /h.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had) {
                setenv(it->name.c_str(), it->value.c_str(), 1);
            } else {
                unsetenv(it->name.c_str());
            }
        }
    }

  private:
    struct Saved {
        std::string name;
        bool had;
        std::string value;
    };
    std::vector<Saved> saved_;
};

TEST(SettingsDefaultDataDir, FollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A trailing slash on the XDG folder must not double up in the result. Unset, empty and
    // relative XDG values all fall back to the folder under HOME.
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/kerbside"},
        {"/xdg/data/", "/home/p", "/xdg/data/kerbside"},
        {nullptr, "/home/p", "/home/p/.local/share/kerbside"},
        {"", "/home/p", "/home/p/.local/share/kerbside"},
        {"relative/data", "/home/p", "/home/p/.local/share/kerbside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Lives inside the loop, so each row's variables are put back before the next row sets its
        // own.
        EnvGuard env;
        env.Set("XDG_DATA_HOME", c.xdg);
        env.Set("HOME", c.home);
        EXPECT_EQ(Settings::DefaultDataDir(), c.expected);
    }
}

}  // namespace
}  // namespace kb::test
