// Ease curves. Each is written for t in 0..1 and pinned to exactly 0 and 1 at
// the ends, so a tween's last step lands on its end value whatever rounding
// the formula has there.
#include <cmath>

#include "engine/tween/enum_names.h"
#include "platform/tween.h"

namespace kb {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// d squared equals n, so the first arc climbs to 1 at t = 1/d (about 0.364). The later arcs have
// the same steepness but are shifted so that each one starts and ends at 1, which keeps the curve
// free of jumps.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        // Measures t from the middle of this arc. At either edge t is 0.5/d away, giving 0.25 +
        // 0.75 = 1; in the middle the value dips to 0.75. The next two arcs work the same way with
        // dips to 0.9375 and 0.984375.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Bare formulas for t strictly inside 0..1; EaseValue deals with the ends first. Without that,
// InExpo would start at 2^-10 (about 0.001) instead of 0. A value outside the enum passes the
// switch and is treated as linear.
float Raw(Ease e, float t) {
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // Both halves give 0.5 at t = 0.5, so the curve has no jump there. The other InOut
            // cases keep the same rule.
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            // u runs from -1 to 0 over the second half, so the value goes from 0.5 * -1 + 1 = 0.5
            // up to 1.
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = t - 1;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InExpo:
            return std::pow(2.f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2
                            : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Ease::InBack:
            // Below t = kBack / (kBack + 1), about 0.63, the result is negative: t = 0.5 gives
            // about -0.088. OutBack mirrors this and rises above 1.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            constexpr float c = kBack * 1.525f;
            if (t < 0.5f) return (2 * t) * (2 * t) * ((c + 1) * 2 * t - c) / 2;
            float u = 2 * t - 2;
            return (u * u * ((c + 1) * u + c) + 2) / 2;
        }
        case Ease::InElastic: {
            constexpr float c = 2 * kPi / 3;
            // The power is the envelope, growing from about 0.001 to 1, and the sine swings once
            // every 0.3 of t. At t = 1 the sine is at -1, so the result is 1.
            return -std::pow(2.f, 10 * t - 10) * std::sin((10 * t - 10.75f) * c);
        }
        case Ease::OutElastic: {
            constexpr float c = 2 * kPi / 3;
            return std::pow(2.f, -10 * t) * std::sin((10 * t - 0.75f) * c) + 1;
        }
        case Ease::InOutElastic: {
            constexpr float c = 2 * kPi / 4.5f;
            if (t < 0.5f)
                return -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2;
            return std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c) / 2 + 1;
        }
        case Ease::InBounce:
            // InBounce is OutBounce turned round in both time and value.
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    return t;
}

// Serves reading and writing alike. An Ease without a row here would be written as an empty string
// and refused on reading, even as an integer.
const std::pair<Ease, const char*> kEaseNames[] = {
    {Ease::Linear, "Linear"},           {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},         {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},         {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},   {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},       {Ease::InOutQuart, "InOutQuart"},
    {Ease::InSine, "InSine"},           {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},     {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},         {Ease::InOutExpo, "InOutExpo"},
    {Ease::InBack, "InBack"},           {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},     {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},   {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},       {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
};

const std::pair<LoopType, const char*> kLoopNames[] = {
    {LoopType::None, "None"}, {LoopType::Restart, "Restart"}, {LoopType::PingPong, "PingPong"}};

}  // namespace

// Only the ends are pinned: in between, the Back and Elastic curves leave 0..1, so callers must
// interpolate without clamping.
float EaseValue(Ease ease, float t) {
    if (!(t > 0)) return 0;  // NaN too
    if (t >= 1) return 1;
    return Raw(ease, t);
}

bool EaseFromName(const std::string& name, Ease& out) {
    std::string n = detail::LowerAscii(name);
    // Accepts "easeOutBack" as well as "OutBack". The length test keeps a bare "ease" from turning
    // into an empty name.
    if (n.size() > 4 && n.compare(0, 4, "ease") == 0) n = n.substr(4);
    return detail::EnumFromName(kEaseNames, n, out);
}

const char* EaseName(Ease ease) {
    return detail::EnumName(kEaseNames, ease);
}

bool FieldCodec<Ease>::Read(Ease& v, const json& j, RefContext*, std::string& err) {
    // Strings go through EaseFromName so that the "ease" prefix works here too; ReadNamedEnum
    // would refuse it. On failure v keeps its old value.
    if (j.is_string()) {
        if (EaseFromName(j.get<std::string>(), v)) return true;
        err = "unknown ease '" + j.get<std::string>() + "'";
        return false;
    }
    return detail::ReadNamedEnum(kEaseNames, v, j, err);
}
json FieldCodec<Ease>::Write(Ease v, RefContext*) {
    return EaseName(v);
}

bool FieldCodec<LoopType>::Read(LoopType& v, const json& j, RefContext*, std::string& err) {
    // "Clamp" is what designers call a loop that starts again from the start.
    if (j.is_string() && detail::LowerAscii(j.get<std::string>()) == "clamp") {
        // Write gives "Restart" for this value, so the alias does not survive a load and save.
        v = LoopType::Restart;
        return true;
    }
    return detail::ReadNamedEnum(kLoopNames, v, j, err);
}
json FieldCodec<LoopType>::Write(LoopType v, RefContext*) {
    return detail::EnumName(kLoopNames, v);
}

}  // namespace kb
