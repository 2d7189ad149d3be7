// The matrix routines of the math module that the renderer and the model
// loader share: products, points, and the matrix that carries normals.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math.h"

namespace {

using kb::Mat4;
using kb::Quat;
using kb::Vec3;

Vec3 TimesNormal(const float nm[9], Vec3 n) {
    return {nm[0] * n.x + nm[3] * n.y + nm[6] * n.z, nm[1] * n.x + nm[4] * n.y + nm[7] * n.z,
            nm[2] * n.x + nm[5] * n.y + nm[8] * n.z};
}

void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

TEST(MatrixTest, ProductAppliesTheRightFactorFirst) {
    Mat4 move = Mat4::TRS({5, 0, 0}, Quat::identity(), Vec3::one());
    Mat4 turn = Mat4::TRS({}, Quat::AngleAxis(90, Vec3::up()), Vec3::one());
    ExpectNear((move * turn).MultiplyPoint({1, 0, 0}),
               move.MultiplyPoint(turn.MultiplyPoint({1, 0, 0})), "move after turn");
    ExpectNear((turn * move).MultiplyPoint({1, 0, 0}), turn.MultiplyPoint({6, 0, 0}),
               "turn after move");
    Mat4 m = Mat4::TRS({1, 2, 3}, Quat::AngleAxis(30, Vec3{1, 1, 0}), {2, 3, 0.5f});
    ExpectNear((m * m.inverseAffine()).MultiplyPoint({4, -2, 7}), {4, -2, 7}, "inverse");
}

// Each case: a matrix and a surface, given by two directions in it; the
// normal matrix must carry the surface's normal onto the normal of the
// carried surface, pointing the same way round.
struct NormalCase {
    const char* name;
    Mat4 m;
};

class NormalMatrixTest : public ::testing::TestWithParam<NormalCase> {};

TEST_P(NormalMatrixTest, CarriesNormalsOntoTheNormalsOfTheCarriedSurface) {
    const Mat4& m = GetParam().m;
    float nm[9];
    m.NormalMatrix(nm);
    for (auto [u, v] :
         {std::pair<Vec3, Vec3>{{1, 0, 0}, {0, 1, 0}}, std::pair<Vec3, Vec3>{{0, 1, 0}, {0, 0, 1}},
          std::pair<Vec3, Vec3>{{1, 1, 0}, {0, 1, 1}}}) {
        Vec3 n = kb::Cross(u, v);
        Vec3 o = m.MultiplyPoint({});
        Vec3 mu = m.MultiplyPoint(u) - o, mv = m.MultiplyPoint(v) - o;
        Vec3 want = kb::Cross(mu, mv).normalized();
        float det =
            kb::Dot(kb::Cross(m.MultiplyPoint({1, 0, 0}) - o, m.MultiplyPoint({0, 1, 0}) - o),
                    m.MultiplyPoint({0, 0, 1}) - o);
        if (det < 0) want = want * -1.f;  // a mirror turns the surface round; its outside stays out
        ExpectNear(TimesNormal(nm, n).normalized(), want, GetParam().name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NormalMatrixTest,
    ::testing::Values(
        NormalCase{"Identity", Mat4{}},
        NormalCase{"Turned", Mat4::TRS({3, 1, 2}, Quat::AngleAxis(40, {0, 1, 0}), Vec3::one())},
        NormalCase{"TurnedAboutASlantedAxis",
                   Mat4::TRS({}, Quat::AngleAxis(75, {1, 2, 3}), Vec3::one())},
        NormalCase{"StretchedUnevenly",
                   Mat4::TRS({}, Quat::AngleAxis(25, {0, 0, 1}), {4, 1, 0.25f})},
        NormalCase{"Mirrored", Mat4::TRS({}, Quat::AngleAxis(10, {1, 0, 0}), {-1, 1, 1})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
