// Any bytes as the stored settings file: opening never fails or crashes; a
// file that is used is sound and takes writes; a file that is refused is kept
// aside byte for byte (a refused input changes nothing) and the game goes on
// with a sound new file; what is written reads back the same.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/settings/settings_internal.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/settings.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = kbfuzz::ScratchDir() + "/data";
    std::error_code ec;
    fs::remove_all(dir, ec);
    const std::string bytes = kbfuzz::Text(data, size);
    kbfuzz::WriteFile(kb::settings::DatabasePath(dir), bytes);

    KB_FUZZ_CHECK(kb::Settings::Open(dir));
    kb::Settings::DumpJson();
    const std::string notice = kb::Settings::TakeNotice();
    KB_FUZZ_CHECK(kb::settings::IntegrityCheck() == "ok");
    KB_FUZZ_CHECK(kb::Settings::SetInt("fuzz.int", 12345));
    KB_FUZZ_CHECK(kb::Settings::SetString("fuzz.text", std::string("a\0b", 3)));
    KB_FUZZ_CHECK(kb::Settings::GetInt("fuzz.int") == 12345);
    KB_FUZZ_CHECK(kb::Settings::GetString("fuzz.text") == std::string("a\0b", 3));
    kb::Settings::Close();

    // A refused file is kept aside whole; the player was told of it.
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(".damaged-") == std::string::npos || name.find("-wal") != std::string::npos ||
            name.find("-shm") != std::string::npos)
            continue;
        ++aside;
        KB_FUZZ_CHECK(ReadAll(e.path()) == bytes);
    }
    KB_FUZZ_CHECK(aside <= 1);
    if (aside == 1) KB_FUZZ_CHECK(!notice.empty());

    // The next start is an ordinary one that sees what was written.
    KB_FUZZ_CHECK(kb::Settings::Open(dir));
    KB_FUZZ_CHECK(kb::Settings::TakeNotice().empty());
    KB_FUZZ_CHECK(kb::Settings::GetInt("fuzz.int") == 12345);
    kb::Settings::Close();
    return 0;
}
