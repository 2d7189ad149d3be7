// Cost of route guidance: path queries across a city of blocks, as every
// guide line asks once a frame. The target is under 10 microseconds a query.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/navigation.h"

namespace {

// A city 600 m across: a grid of 12 m streets every 60 m; on every block a
// 3 m pavement (area 1, a kerb higher) around a building.
kb::NavMeshSources City(bool pavements = true) {
    kb::NavMeshSources src;
    const int n = 10;
    const float pitch = 60, half = n * pitch / 2, road = 12, pave = 3;
    for (int i = 0; i <= n; ++i) {
        float c = -half + pitch * static_cast<float>(i);
        src.AddRectangle({c, 0, 0}, {road, 2 * half + road});
        src.AddRectangle({0, 0, c}, {2 * half + road, road});
    }
    const float block = pitch - road, inner = block - 2 * pave;
    for (int i = 0; i < n && pavements; ++i) {
        for (int j = 0; j < n; ++j) {
            float x = -half + pitch * (i + 0.5f), z = -half + pitch * (j + 0.5f);
            for (float side : {-1.f, 1.f}) {
                float off = side * (block - pave) / 2;
                src.AddRectangle({x + off, 0.15f, z}, {pave, block}, 0, 1);
                src.AddRectangle({x, 0.15f, z + off}, {inner, pave}, 0, 1);
            }
            src.AddObstacle({x, 10, z}, {inner, 20, inner});
        }
    }
    return src;
}

// Fixed pseudo-random street points, the same for every run.
std::vector<kb::Vec3> StreetPoints(int count) {
    std::vector<kb::Vec3> pts;
    uint32_t s = 12345;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    };
    for (int k = 0; k < count; ++k) {
        float line = -300.f + 60.f * static_cast<float>(next() % 11);
        float along = -300.f + static_cast<float>(next() % 600);
        pts.push_back(next() % 2 ? kb::Vec3{line, 0, along} : kb::Vec3{along, 0, line});
    }
    return pts;
}

// 1,000 queries between street points spread over the whole city. Args:
// pavements (0: the roads alone); route columns (0: always search, 1: warm,
// every start's columns already made, 2: cold, made during the queries).
void BM_CityPathQueries(benchmark::State& state) {
    kb::NavMeshData mesh;
    std::string err;
    kb::NavMeshBuildSettings settings;
    const int mode = static_cast<int>(state.range(1));
    if (mode == 0) settings.routeTableMaxPolygons = 0;
    if (!mesh.Build(City(state.range(0) != 0), settings, err))
        return state.SkipWithError(err.c_str());
    const int kQueries = 1000;
    auto pts = StreetPoints(kQueries + 1);
    kb::NavMeshPath path;
    int64_t complete = 0;
    for (int i = 0; i < kQueries; ++i)
        mesh.CalculatePath(pts[i], pts[i + 1], kb::NavMesh::AllAreas, path);
    const double bytes = static_cast<double>(mesh.routeTableBytes());
    for (auto _ : state) {
        if (mode == 2) {
            state.PauseTiming();
            mesh.DropRouteColumns();
            state.ResumeTiming();
        }
        for (int i = 0; i < kQueries; ++i) {
            mesh.CalculatePath(pts[i], pts[i + 1], kb::NavMesh::AllAreas, path);
            complete += path.status == kb::NavMeshPathStatus::PathComplete;
            benchmark::DoNotOptimize(path.corners.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["per_query_us"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kQueries),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
    state.counters["complete_share"] =
        static_cast<double>(complete) / static_cast<double>(state.iterations() * kQueries);
    state.counters["polygons"] = mesh.polygonCount();
    state.counters["columns_MB"] = bytes / 1e6;
}
BENCHMARK(BM_CityPathQueries)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// A guide line's typical query: a stop to a vehicle a few blocks away.
void BM_GuideLineQuery(benchmark::State& state) {
    kb::NavMeshData mesh;
    std::string err;
    if (!mesh.Build(City(), {}, err)) return state.SkipWithError(err.c_str());
    kb::NavMeshPath path;
    for (auto _ : state) {
        mesh.CalculatePath({-180, 0, -150}, {0, 0, 20}, kb::NavMesh::AllAreas, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
}
BENCHMARK(BM_GuideLineQuery)->Unit(benchmark::kMicrosecond);

void BM_CityBuild(benchmark::State& state) {
    auto src = City();
    for (auto _ : state) {
        kb::NavMeshData mesh;
        std::string err;
        if (!mesh.Build(src, {}, err)) return state.SkipWithError(err.c_str());
        benchmark::DoNotOptimize(mesh.polygonCount());
    }
}
BENCHMARK(BM_CityBuild)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
