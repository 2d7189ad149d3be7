// One frame of 1,000 running tweens (moves, scales, value tweens on 250
// objects), the load a busy menu or a level's coin spin puts on the frame end.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "platform/tween.h"

namespace {

void BM_ThousandTweensOneFrame(benchmark::State& state) {
    kb::Engine engine;
    engine.ResetActiveScene("Bench");
    std::vector<kb::GameObject*> objects;
    for (int i = 0; i < 250; ++i) objects.push_back(kb::GameObject::Create("o"));
    float sink = 0;
    for (int i = 0; i < 250; ++i) {
        kb::Transform* t = objects[i]->transform();
        // Endless ping-pong loops keep all 1,000 alive however long the run.
        kb::Tween::MoveLocal(t, {1, 2, 3}, 1.f).setEase(kb::Ease::InOutQuad).setLoopPingPong();
        kb::Tween::Scale(t, {2, 2, 2}, 0.7f).setEase(kb::Ease::OutBack).setLoopPingPong();
        kb::Tween::RotateAround(t, kb::Vec3::up(), 360, 2.f).setLoopClamp();
        kb::Tween::Value(objects[i], 0.f, 1.f, 0.5f, [&sink](float v) { sink += v; })
            .setEase(kb::Ease::OutElastic)
            .setLoopPingPong();
    }
    engine.Frame(1 / 60.f);  // past the frame the tweens were started in
    for (auto _ : state) {
        engine.Frame(1 / 60.f);
        benchmark::DoNotOptimize(sink);
    }
    state.counters["tweens"] = static_cast<double>(kb::Tween::activeCount());
}
BENCHMARK(BM_ThousandTweensOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
