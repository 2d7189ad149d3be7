// The engine's hot paths: a frame over many components, the scheduler under
// load, and building a large scene from its file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "platform/reflect.h"
#include "platform/scene.h"

namespace {

class Empty : public kb::Component {
    KB_TYPE(Empty, kb::Component)
  public:
    void Update() override {}
};
KB_REFLECT(Empty) {}

class Ticker : public kb::Component {
    KB_TYPE(Ticker, kb::Component)
  public:
    int ticks = 0;
    void Tick() { ++ticks; }
};
KB_REFLECT(Ticker) {
    t.field("ticks", &Ticker::ticks).op("Tick", &Ticker::Tick);
}

// Target: under 50 us per frame for 10,000 components with an empty Update.
void BM_FrameOfEmptyUpdates(benchmark::State& state) {
    kb::Engine engine;
    engine.ResetActiveScene("B");
    for (int i = 0; i < state.range(0); ++i) kb::GameObject::Create("o")->AddComponent<Empty>();
    engine.Frame(0.0334f);
    for (auto _ : state) engine.Frame(0.0334f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfEmptyUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 pending calls, 1,000 of them falling due each frame and rescheduled.
void BM_SchedulerThousandDuePerFrame(benchmark::State& state) {
    kb::Engine engine;
    engine.ResetActiveScene("B");
    const float dt = 0.1f;
    for (int i = 0; i < 10000; ++i) {
        auto* t = kb::GameObject::Create("t")->AddComponent<Ticker>();
        // Periods of ten frames, staggered so a tenth fall due in each frame.
        t->InvokeRepeating("Tick", dt * static_cast<float>(i % 10 + 1) - dt / 2, dt * 10);
    }
    for (auto _ : state) engine.Frame(dt);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SchedulerThousandDuePerFrame)->Unit(benchmark::kMicrosecond);

// A 5,000-object scene loaded at once from its file.
void BM_LoadLargeScene(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(KB_BENCH_TMP) / "content";
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "build_list.json")
        << R"({"scenes":[{"name":"Big","file":"scenes/big.json"}]})";
    {
        std::ofstream f(dir / "scenes" / "big.json");
        f << R"({"objects":[)";
        for (int i = 0; i < 5000; ++i)
            f << (i ? "," : "") << R"({"name":"o)" << i << R"(","position":[)" << i << R"(,0,1],)"
              << R"("components":[{"type":"Ticker","ticks":)" << i << "}]}";
        f << "]}";
    }
    kb::Engine engine(kb::EngineConfig{dir.string(), 1});
    engine.LoadBuildList();
    for (auto _ : state) {
        kb::SceneManager::LoadScene("Big");
        engine.Frame(0.0334f);
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_LoadLargeScene)->Unit(benchmark::kMillisecond);

}  // namespace
