// The generated content is checked in, and the generator is its source: a run
// over unchanged generator modules must give back every checked-in file byte
// for byte. A file edited by hand (or a module changed without rerunning it)
// would otherwise be lost at the next run, silently.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first line where two texts part, for a message a person can act on.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        bool ga = static_cast<bool>(std::getline(sa, la));
        bool gb = static_cast<bool>(std::getline(sb, lb));
        if (!ga && !gb) return "they differ only in their line ends";
        if (!ga || !gb || la != lb)
            return "line " + std::to_string(line) + ": checked in \"" + (gb ? lb : "<end>") +
                   "\", generated \"" + (ga ? la : "<end>") + "\"";
    }
}

class Regenerate : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "kb_content_XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        out_ = buf.data();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(out_, ec);
    }
    fs::path out_;
};

TEST_F(Regenerate, RewritesEveryGeneratedFileUnchanged) {
    const fs::path content = KB_CONTENT_SOURCE;
    const std::string cmd = "python3 \"" + (content / "scripts" / "make_content.py").string() +
                            "\" --out \"" + out_.string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(out_)) {
        if (!e.is_regular_file()) continue;
        ++files;
        const fs::path rel = fs::relative(e.path(), out_);
        SCOPED_TRACE(rel.string());
        const fs::path checkedIn = content / rel;
        ASSERT_TRUE(fs::exists(checkedIn)) << "generated but not checked in";
        const std::string made = ReadAll(e.path()), kept = ReadAll(checkedIn);
        EXPECT_TRUE(made == kept) << "the checked-in file is not what the generator writes; "
                                  << FirstDifference(made, kept)
                                  << ". Rerun content/scripts/make_content.py (or move the "
                                     "hand edit into its module) and check in the result.";
    }
    // The scenes, buses, materials and catalog: far more than a handful. A run
    // that wrote next to nothing compared next to nothing.
    EXPECT_GT(files, 30);
    EXPECT_TRUE(fs::exists(out_ / "catalog.json"));
    EXPECT_TRUE(fs::exists(out_ / "scenes" / "menu.json"));
    EXPECT_TRUE(fs::exists(out_ / "materials" / "bus_red.json"));
}

}  // namespace
