// An engine over the game's real content, with an empty active scene, for
// building the worlds and the levels headless.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "platform/assets.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/render.h"

namespace kbtest {

inline std::string RealContent() {
    if (const char* src = std::getenv("KB_SOURCE_DIR")) return std::string(src) + "/content";
    return KB_CONTENT_SOURCE;
}

class RealContentTest : public ::testing::Test {
  protected:
    RealContentTest() : engine(kb::EngineConfig{RealContent(), 1}) {
        engine.ResetActiveScene("World");
    }
    ~RealContentTest() override { kb::NavMesh::SetActive(nullptr); }

    // A live copy of the template at `name` (a resource name), or null.
    kb::GameObject* Spawn(const std::string& name) {
        auto* tmpl = kb::Resources::Load<kb::GameObject>(name);
        return tmpl ? kb::Instantiate(tmpl) : nullptr;
    }
    kb::Engine engine;
};

}  // namespace kbtest
