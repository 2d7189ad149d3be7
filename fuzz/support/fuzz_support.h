// Pieces shared by the fuzz targets: a check that stops the run saying which
// property broke (libFuzzer then keeps the input), and a scratch folder.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#define KB_FUZZ_CHECK(cond) ((cond) ? (void)0 : ::kbfuzz::Fail(#cond, __FILE__, __LINE__))

namespace kbfuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder for this process, in memory when the machine has /dev/shm; removed
// when the run ends.
inline const std::string& ScratchDir() {
    struct Dir {
        std::string path;
        Dir() {
            std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
            path = base + "/kb-fuzz-" + std::to_string(getpid());
            std::filesystem::create_directories(path);
        }
        ~Dir() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Dir dir;
    return dir.path;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace kbfuzz
