// Pieces shared by the fuzz targets: a check that stops the run saying which
// property broke (libFuzzer then keeps the input), and a scratch folder.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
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
// when the run ends. Its name is the same on every run of a target (the
// target's name and the first free slot, held by a lock for the life of the
// process): the readers compare paths under it, the fuzzer learns from what
// is compared, and a name carrying the process id made two runs with one seed
// try different inputs.
inline const std::string& ScratchDir() {
    struct Dir {
        std::string path;
        int lock = -1;
        Dir() {
            std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
            for (int slot = 0; lock < 0; ++slot) {
                path =
                    base + "/kb-fuzz-" + program_invocation_short_name + "-" + std::to_string(slot);
                int fd = ::open((path + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
                if (fd < 0) Fail("cannot make the scratch folder's lock", __FILE__, __LINE__);
                if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                    lock = fd;
                else
                    ::close(fd);
            }
            // What a run that crashed left behind goes first (the small lock files
            // stay, to be taken again).
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
            std::filesystem::create_directories(path);
        }
        ~Dir() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
            ::close(lock);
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
