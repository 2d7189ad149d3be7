// A window onto the built worlds without a level scene, to look at them:
//
//   kb_world_demo [--world city|offroad] [--weather day|night|autumn|snow]
//                 [--route A1,B1,B2 --d 60] [--cam x,y,z --look x,y,z] [--measure]
//                 [--level mode/n] [--quality 0|1|2] [--no-batch] [--fps] [--seconds S]
//                 [--screenshot T FILE]...
//
// --route puts a bus on that route's lane, --d metres along it, and the
// camera behind it as a player sees it; --cam and --look place a free camera.
// --level also builds that level's object (stops, coins, the finish).
// The world is drawn merged, as the level scene draws it; --no-batch draws
// every piece on its own (to see what merging saves).
// --measure prints the route's lane length and where along it each junction
// is passed (for writing level descriptions), and opens no window.
// The sky, sun and fog here stand in for what the level scenes set per weather.
// Under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24" build/<dir>/tests/world/kb_world_demo ...
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "frontends/sdl/window/window_frontend.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "world/WorldBuilder.h"

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";  // the GL driver's threads keep what they allocate
}

namespace {

bool ParseVec(const char* s, kb::Vec3& out) {
    return std::sscanf(s, "%f,%f,%f", &out.x, &out.y, &out.z) == 3;
}

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string item; std::getline(in, item, ',');) out.push_back(item);
    return out;
}

void SkyFor(int weather) {
    kb::Material* sky = kb::Materials::Create("Demo/Sky" + std::to_string(weather), "Sky");
    kb::Color top{0.22f, 0.45f, 0.85f, 1}, hor{0.72f, 0.82f, 0.94f, 1}, fog{0.7f, 0.79f, 0.9f, 1};
    kb::Color amb{0.42f, 0.46f, 0.55f, 1}, sun{1, 0.95f, 0.86f, 1};
    float sunI = 1.1f, density = 0.004f, pitch = 48;
    if (weather == 1) {
        top = {0.02f, 0.04f, 0.12f, 1}, hor = {0.1f, 0.13f, 0.22f, 1},
        fog = {0.05f, 0.06f, 0.1f, 1};
        amb = {0.12f, 0.14f, 0.22f, 1}, sun = {0.45f, 0.55f, 0.8f, 1}, sunI = 0.15f;
        density = 0.008f, pitch = 35;
    } else if (weather == 2) {
        top = {0.35f, 0.5f, 0.75f, 1}, hor = {0.9f, 0.78f, 0.62f, 1},
        fog = {0.85f, 0.75f, 0.62f, 1};
        sun = {1, 0.82f, 0.6f, 1}, pitch = 28, density = 0.005f;
    } else if (weather == 3) {
        top = {0.55f, 0.6f, 0.68f, 1}, hor = {0.85f, 0.87f, 0.9f, 1},
        fog = {0.86f, 0.88f, 0.92f, 1};
        amb = {0.55f, 0.58f, 0.65f, 1}, sunI = 0.7f, density = 0.007f;
    }
    sky->SetColor("_SkyTint", top);
    sky->SetColor("_HorizonColor", hor);
    sky->SetColor("_GroundColor", {0.3f, 0.3f, 0.3f, 1});
    sky->SetFloat("_Exposure", 0.5f);
    kb::RenderSettings::skybox = sky;
    kb::RenderSettings::ambientLight = amb;
    kb::RenderSettings::fog = true;
    kb::RenderSettings::fogColor = fog;
    kb::RenderSettings::fogDensity = density;
    kb::GameObject* s = kb::GameObject::Create("Sun");
    s->transform()->setEulerAngles({pitch, -35, 0});
    auto* l = s->AddComponent<kb::Light>();
    l->type = kb::LightType::Directional;
    l->color = sun;
    l->intensity = sunI;
}

}  // namespace

int main(int argc, char** argv) {
    kb::WindowOptions win;
    std::string world = "city", route, level;
    int weather = 0, quality = 2;
    float along = 40;
    double seconds = -1;
    kb::Vec3 cam{0, 60, -80}, look{120, 0, 120};
    bool freeCam = false, measure = false, batch = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(1);
            }
            return argv[++i];
        };
        if (a == "--world")
            world = next();
        else if (a == "--weather") {
            std::string w = next();
            weather = w == "night" ? 1 : w == "autumn" ? 2 : w == "snow" ? 3 : 0;
        } else if (a == "--route")
            route = next();
        else if (a == "--d")
            along = static_cast<float>(std::atof(next()));
        else if (a == "--cam")
            freeCam = ParseVec(next(), cam);
        else if (a == "--look")
            ParseVec(next(), look);
        else if (a == "--level")
            level = next();
        else if (a == "--measure")
            measure = true;
        else if (a == "--no-batch")
            batch = false;
        else if (a == "--quality")
            quality = std::atoi(next());
        else if (a == "--fps")
            win.showFps = true;
        else if (a == "--seconds")
            seconds = std::atof(next());
        else if (a == "--screenshot") {
            double t = std::atof(next());
            win.screenshots.push_back({t, next()});
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 1;
        }
    }
    kb::StdoutLogSink sink;
    kb::Debug::AddSink(&sink);
    kb::Engine engine;
    engine.ResetActiveScene("WorldDemo");
    kb::QualitySettings::SetQualityLevel(quality);
    kb::QualitySettings::vSyncCount = 0;
    SkyFor(weather);

    auto* tmpl = kb::Resources::Load<kb::GameObject>("prefabs/env/" + world);
    if (!tmpl) return 1;
    // The template's weather field is read when a copy wakes: set it on a
    // copy made inactive, then wake it.
    kb::GameObject* holder = kb::GameObject::Create("EnvHolder");
    holder->SetActive(false);
    kb::GameObject* env = kb::Instantiate(tmpl, holder->transform());
    env->GetComponent<kb::WorldBuilder>()->weather = weather;
    holder->SetActive(true);
    auto* builder = env->GetComponent<kb::WorldBuilder>();
    const kb::WorldStats& st = builder->stats();
    std::printf("world %s: %d renderers, %d colliders, %d lamps\n", world.c_str(), st.renderers,
                st.colliders, st.lights);
    if (measure && route.empty()) {
        // What the pieces are, by the name of their object.
        std::map<std::string, std::pair<int, int>> byName;  // renderers, colliders
        for (auto* r : env->GetComponentsInChildren<kb::MeshRenderer>())
            ++byName[r->gameObject()->name()].first;
        for (auto* c : env->GetComponentsInChildren<kb::Collider>())
            ++byName[c->gameObject()->name()].second;
        std::printf("  %-14s %9s %9s\n", "piece", "renderers", "colliders");
        for (auto& [name, n] : byName)
            std::printf("  %-14s %9d %9d\n", name.c_str(), n.first, n.second);
        return 0;
    }
    if (batch) kb::StaticBatching::Combine(env);
    if (!level.empty())
        if (auto* lv = kb::Resources::Load<kb::GameObject>("prefabs/LevelMode" + level))
            kb::Instantiate(lv);

    kb::GameObject* camObj = kb::GameObject::Create("Main Camera");
    camObj->setTag("MainCamera");
    auto* camera = camObj->AddComponent<kb::Camera>();
    camera->fieldOfView = 58;
    camera->farClipPlane = 1000;
    if (!route.empty() && !freeCam) {
        kb::RoadNetwork net;
        kb::LanePath path;
        std::string err;
        if (!builder->Network(net, err) || !net.MakeRoute(Split(route), path, err)) {
            std::fprintf(stderr, "route: %s\n", err.c_str());
            return 1;
        }
        if (measure) {
            std::printf("lane length %.1f m\n", path.length());
            for (const std::string& id : Split(route)) {
                kb::Vec3 p = net.FindJunction(id)->position;
                std::printf("  %s at %.1f m\n", id.c_str(), path.Nearest(p));
            }
            return 0;
        }
        kb::LanePose p = path.At(along);
        if (auto* bus = kb::Resources::Load<kb::GameObject>("prefabs/PlayerVehicles/0")) {
            kb::GameObject* b = kb::Instantiate(bus, p.position, kb::Quat::Euler(0, p.heading, 0));
            for (auto* rb : b->GetComponentsInChildren<kb::Rigidbody>()) rb->isKinematic = true;
        }
        cam = p.position - p.forward * 13 + kb::Vec3{0, 5.2f, 0};
        look = p.position + p.forward * 25 + kb::Vec3{0, 1.5f, 0};
    }
    camObj->transform()->setPosition(cam);
    camObj->transform()->LookAt(look);

    double lastShot = 0;
    for (auto& s : win.screenshots) lastShot = std::max(lastShot, s.first);
    if (seconds < 0 && !win.screenshots.empty()) seconds = lastShot + 0.05;
    int code = kb::RunWindowed(engine, win, [&](kb::Engine& e) {
        return seconds < 0 || e.clock().unscaledTime < seconds;
    });
    kb::Debug::RemoveSink(&sink);
    return code;
}
