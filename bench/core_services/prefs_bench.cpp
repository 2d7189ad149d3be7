// Cost of writing and reading the saved record: the document alone, and the
// whole save and load through the stored settings, with the game's default
// record. Target: under 200 microseconds each.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/DB.h"
#include "core/PrefsJson.h"
#include "engine/core/engine.h"
#include "platform/settings.h"

namespace {

std::string ContentDir() {
    const char* s = std::getenv("KB_SOURCE_DIR");
    return std::string(s ? s : KB_BENCH_SOURCE_DIR) + "/content";
}

// An engine over the game's content, a scratch settings database, and a
// saved-state service started on it.
class Scratch {
  public:
    Scratch() : engine_(kb::EngineConfig{ContentDir(), 1}) {
        engine_.ResetActiveScene("Bench");
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kb_prefs_XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) dir_ = buf.data();
        if (dir_.empty() || !kb::Settings::Open(dir_)) return;
        auto* go = kb::GameObject::Create("Registry");
        db_ = go->AddComponent<kb::DB>();
    }
    ~Scratch() {
        kb::Settings::Close();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    kb::DB* db() const { return db_; }

  private:
    kb::Engine engine_;
    std::string dir_;
    kb::DB* db_ = nullptr;
};

void BM_DocumentWrite(benchmark::State& state) {
    Scratch s;
    if (!s.db()) return state.SkipWithError("no saved-state service");
    for (auto _ : state) benchmark::DoNotOptimize(kb::PrefsToJson(s.db()->Prefs()));
}
BENCHMARK(BM_DocumentWrite)->Unit(benchmark::kMicrosecond);

void BM_DocumentRead(benchmark::State& state) {
    Scratch s;
    if (!s.db()) return state.SkipWithError("no saved-state service");
    const std::string text = kb::PrefsToJson(s.db()->Prefs());
    for (auto _ : state) {
        kb::Prefs_Data out;
        std::string problems;
        benchmark::DoNotOptimize(kb::PrefsFromJson(text, s.db()->DefaultRecord(), out, problems));
    }
}
BENCHMARK(BM_DocumentRead)->Unit(benchmark::kMicrosecond);

void BM_Save_Json_Prefs(benchmark::State& state) {
    Scratch s;
    if (!s.db()) return state.SkipWithError("no saved-state service");
    for (auto _ : state) {
        ++s.db()->Prefs().goldCoins;  // a changed record, as at a real save point
        s.db()->Save_Json_Prefs();
    }
}
BENCHMARK(BM_Save_Json_Prefs)->Unit(benchmark::kMicrosecond);

void BM_Load_Json_Prefs(benchmark::State& state) {
    Scratch s;
    if (!s.db()) return state.SkipWithError("no saved-state service");
    s.db()->Save_Json_Prefs();
    for (auto _ : state) s.db()->Load_Json_Prefs();
}
BENCHMARK(BM_Load_Json_Prefs)->Unit(benchmark::kMicrosecond);

}  // namespace
