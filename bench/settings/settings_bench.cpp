// Cost of the settings calls game code makes: one committed write, one read,
// and a 4 KB text write, against a database in a scratch folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/settings.h"

namespace {

// Opens a fresh database for one benchmark and removes it afterwards.
class ScratchSettings {
  public:
    // Creates a uniquely named folder and opens the database in it. If either step fails, `ok_`
    // stays false, and the benchmarks must check ok() before making a settings call.
    ScratchSettings() {
        const char* tmp = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp.
        std::string pattern =
            std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/kb_bench_XXXXXX";
        // mkdtemp overwrites the six X characters in place, so it needs a writable,
        // null-terminated buffer, not the string's const data.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) != nullptr) dir_ = buf.data();
        ok_ = !dir_.empty() && kb::Settings::Open(dir_);
    }
    ~ScratchSettings() {
        // The database is closed before its folder is deleted, so no open file is left inside it.
        kb::Settings::Close();
        std::error_code ec;
        // `dir_` is empty when no folder was made, and then nothing is removed. The error_code
        // overload reports a failed delete without throwing, which matters in a destructor.
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    bool ok() const { return ok_; }

  private:
    std::string dir_;
    bool ok_ = false;
};

void BM_SetInt(benchmark::State& state) {
    ScratchSettings db;
    if (!db.ok()) return state.SkipWithError("cannot open the settings database");
    int i = 0;
    for (auto _ : state) {
        // The value changes on each pass (1, 2, 3...), so no write repeats what is already stored.
        if (!kb::Settings::SetInt("score", ++i)) return state.SkipWithError("SetInt failed");
    }
}
BENCHMARK(BM_SetInt);

void BM_GetInt(benchmark::State& state) {
    ScratchSettings db;
    if (!db.ok()) return state.SkipWithError("cannot open the settings database");
    // The 100 keys give the lookup neighbours to search among. They are written, and the key
    // string is built, before timing starts.
    for (int k = 0; k < 100; ++k) kb::Settings::SetInt("key" + std::to_string(k), k);
    const std::string key = "key42";
    for (auto _ : state) benchmark::DoNotOptimize(kb::Settings::GetInt(key, -1));
}
BENCHMARK(BM_GetInt);

void BM_SetIntThenGetInt(benchmark::State& state) {
    ScratchSettings db;
    if (!db.ok()) return state.SkipWithError("cannot open the settings database");
    int i = 0;
    for (auto _ : state) {
        // Each read comes straight after a write to the same key, so a value kept from an earlier
        // read cannot answer it.
        kb::Settings::SetInt("score", ++i);
        benchmark::DoNotOptimize(kb::Settings::GetInt("score"));
    }
}
BENCHMARK(BM_SetIntThenGetInt);

void BM_SetString4K(benchmark::State& state) {
    ScratchSettings db;
    if (!db.ok()) return state.SkipWithError("cannot open the settings database");
    std::string text(4096, 'x');
    int i = 0;
    for (auto _ : state) {
        // Flips the lowest bit of one character per pass, so each text differs from the one
        // before. Pass 0 turns the first 'x' into 'y', and pass 4096 returns to index 0 and turns
        // it back.
        text[static_cast<size_t>(i++ % 4096)] ^= 1;
        if (!kb::Settings::SetString("profile", text)) {
            return state.SkipWithError("SetString failed");
        }
    }
    // Reports throughput as well as time: 1,000 iterations count as 4,096,000 bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SetString4K);

void BM_GetString4K(benchmark::State& state) {
    ScratchSettings db;
    if (!db.ok()) return state.SkipWithError("cannot open the settings database");
    kb::Settings::SetString("profile", std::string(4096, 'x'));
    for (auto _ : state) benchmark::DoNotOptimize(kb::Settings::GetString("profile"));
}
BENCHMARK(BM_GetString4K);

}  // namespace
