// Hit-testing a busy canvas: a menu of panels holding rows of buttons, each
// with a label, the touch landing on the last (topmost) button.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace {

// Builds `count` elements: panels of 10 buttons, each button with a text child.
kb::GameObject* BuildCanvas(int count) {
    kb::GameObject* canvas = kb::GameObject::Create("Canvas");
    canvas->AddComponent<kb::RectTransform>();
    canvas->AddComponent<kb::Canvas>();
    int made = 0, panel = 0;
    while (made < count) {
        kb::GameObject* p = kb::UI::CreateElement("Panel" + std::to_string(panel), canvas);
        auto* prt = p->GetComponent<kb::RectTransform>();
        prt->anchoredPosition = {static_cast<float>(panel % 5) * 300 - 600,
                                 static_cast<float>(panel / 5 % 3) * 300 - 300};
        prt->sizeDelta = {280, 280};
        p->AddComponent<kb::Image>();
        ++made;
        for (int b = 0; b < 10 && made < count; ++b) {
            kb::GameObject* btn = kb::UI::CreateElement("B" + std::to_string(b), p);
            auto* rt = btn->GetComponent<kb::RectTransform>();
            rt->anchoredPosition = {0, static_cast<float>(b) * 25 - 110};
            rt->sizeDelta = {260, 22};
            btn->AddComponent<kb::Image>();
            btn->AddComponent<kb::Button>();
            ++made;
            if (made < count) {
                kb::GameObject* label = kb::UI::CreateElement("Label", btn);
                label->GetComponent<kb::RectTransform>()->SetAnchorsStretch();
                label->AddComponent<kb::Text>()->raycastTarget = false;
                ++made;
            }
        }
        ++panel;
    }
    return canvas;
}

void HitTest(benchmark::State& state) {
    kb::Engine engine;
    engine.ResetActiveScene("Bench");
    kb::UI::SetScreenSize(1920, 1080);
    BuildCanvas(static_cast<int>(state.range(0)));
    kb::Vec2 p{960, 540};
    for (auto _ : state) {
        kb::GameObject* hit = kb::UI::Raycast(p);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(HitTest)->Arg(300)->Arg(500)->Unit(benchmark::kMicrosecond);

// One tap (a frame with the finger going down, a frame with it lifting) routed
// through the event system to a button of the 500-element canvas.
void TapThroughEventSystem(benchmark::State& state) {
    kb::Engine engine;
    engine.ResetActiveScene("Bench");
    kb::UI::SetScreenSize(1920, 1080);
    BuildCanvas(static_cast<int>(state.range(0)));
    kb::GameObject::Create("EventSystem")->AddComponent<kb::EventSystem>();
    for (auto _ : state) {
        kb::Input::SetTouches({{0, {960, 540}, kb::Touch::Phase::Began}});
        engine.Frame(1.f / 60);
        kb::Input::SetTouches({{0, {960, 540}, kb::Touch::Phase::Ended}});
        engine.Frame(1.f / 60);
    }
    kb::Input::SetTouches({});
}
BENCHMARK(TapThroughEventSystem)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
