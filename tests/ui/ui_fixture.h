// A canvas on a 1920x1080 screen, helpers to build elements, and fingers that
// go down, move and lift across frames the way a front end reports touches.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace uitest {

// Records the operations bindings call on it.
class Receiver : public kb::Component {
    KB_TYPE(Receiver, kb::Component)
  public:
    std::vector<std::string> calls;
    int lastInt = -1;
    float lastFloat = -1;
    bool lastBool = false;
    std::string lastText;
    kb::GameObject* lastObject = nullptr;
    void Hit() { calls.push_back("Hit"); }
    void SetInt(int v) { calls.push_back("SetInt"), lastInt = v; }
    void SetFloat(float v) { calls.push_back("SetFloat"), lastFloat = v; }
    void SetBool(bool v) { calls.push_back("SetBool"), lastBool = v; }
    void SetText(std::string v) { calls.push_back("SetText"), lastText = v; }
    void TakeObject(kb::GameObject* g) { calls.push_back("TakeObject"), lastObject = g; }
    void Press(std::string what) { calls.push_back("down:" + what); }
    void Release(std::string what) { calls.push_back("up:" + what); }
    int count(const std::string& c) const {
        int n = 0;
        for (auto& x : calls) n += x == c;
        return n;
    }
};

class UITest : public ::testing::Test {
  protected:
    void SetUp() override {
        kb::Input::Reset();
        kb::UI::SetScreenSize(1920, 1080);
        kb::UI::ResetPointers();
        engine.ResetActiveScene("T");
        // Buttons change during the input phase, as a front end's poller does.
        engine.SetInputPoller([this] {
            for (auto& [name, down] : pendingButtons) kb::Input::SetButton(name, down);
            pendingButtons.clear();
        });
        canvas = kb::GameObject::Create("Canvas");
        canvasComp = canvas->AddComponent<kb::Canvas>();
        canvas->AddComponent<kb::RectTransform>();
        system = kb::GameObject::Create("EventSystem")->AddComponent<kb::EventSystem>();
        target = kb::GameObject::Create("Target")->AddComponent<Receiver>();
    }
    void TearDown() override {
        kb::Input::Reset();
        kb::UI::SetScreenSize(1920, 1080);
    }

    // An element at a fixed place: pivot at its centre, anchored at the canvas
    // centre, so `center` is in canvas units from the screen's centre.
    kb::GameObject* Element(const std::string& name, kb::GameObject* parent, kb::Vec2 center,
                            kb::Vec2 size) {
        kb::GameObject* g = kb::UI::CreateElement(name, parent ? parent : canvas);
        auto* rt = g->GetComponent<kb::RectTransform>();
        rt->anchoredPosition = center;
        rt->sizeDelta = size;
        return g;
    }
    kb::Image* Panel(const std::string& name, kb::GameObject* parent, kb::Vec2 center,
                     kb::Vec2 size) {
        return Element(name, parent, center, size)->AddComponent<kb::Image>();
    }
    // A button with an image, bound to Receiver::Hit.
    kb::Button* MakeButton(const std::string& name, kb::GameObject* parent, kb::Vec2 center,
                           kb::Vec2 size = {200, 100}) {
        kb::Image* img = Panel(name, parent, center, size);
        auto* b = img->gameObject()->AddComponent<kb::Button>();
        b->targetGraphic = img;
        b->onClick.AddPersistent(target->gameObject(), "Hit");
        return b;
    }
    // Screen pixel of a canvas point (1920x1080 screen: canvas units = pixels).
    static kb::Vec2 Px(kb::Vec2 c) { return {960 + c.x, 540 + c.y}; }

    void Frame() { engine.Frame(1.f / 60); }
    void SetButton(const std::string& name, bool down) { pendingButtons.push_back({name, down}); }
    void Down(int finger, kb::Vec2 pos) { Report(finger, pos, kb::Touch::Phase::Began); }
    void Move(int finger, kb::Vec2 pos) { Report(finger, pos, kb::Touch::Phase::Moved); }
    void Up(int finger, kb::Vec2 pos) { Report(finger, pos, kb::Touch::Phase::Ended); }
    void Tap(kb::Vec2 pos) {
        Down(99, pos);
        Up(99, pos);
    }
    void Report(int finger, kb::Vec2 pos, kb::Touch::Phase phase) {
        fingers[finger] = {finger, pos, phase};
        Publish();
        Frame();
        if (phase == kb::Touch::Phase::Ended || phase == kb::Touch::Phase::Canceled)
            fingers.erase(finger);
        else
            fingers[finger].phase = kb::Touch::Phase::Stationary;
        Publish();
    }
    void Publish() {
        std::vector<kb::Touch> t;
        for (auto& [id, touch] : fingers) t.push_back(touch);
        kb::Input::SetTouches(t);
    }

    kb::Engine engine;
    kb::MemoryLogSink log;
    kb::GameObject* canvas = nullptr;
    kb::Canvas* canvasComp = nullptr;
    kb::EventSystem* system = nullptr;
    Receiver* target = nullptr;
    std::map<int, kb::Touch> fingers;
    std::vector<std::pair<std::string, bool>> pendingButtons;
};

}  // namespace uitest
