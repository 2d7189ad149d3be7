// The automatic gearbox and the engine's revs and torque. Pure arithmetic on
// its inputs, so it can be reasoned about (and tested) without a physics world.
//
// Reverse works as on an automatic bus without a selector: brake held at a
// standstill engages reverse, and the brake pedal then drives backwards while
// the gas pedal brakes; gas at a standstill goes back to first gear.
#include <algorithm>
#include <cmath>

#include "platform/vehicle.h"

namespace kb {

namespace {
constexpr float kRadPerSecToRpm = 60.f / (2.f * 3.14159265358979f);
constexpr float kPedal = 0.1f;  // a pedal counts as pressed above this
}  // namespace

KB_REFLECT(VehicleTuning) {
    t.field("maxEngineTorque", &VehicleTuning::maxEngineTorque)
        .field("idleRpm", &VehicleTuning::idleRpm)
        .field("launchRpm", &VehicleTuning::launchRpm)
        .field("peakTorqueRpm", &VehicleTuning::peakTorqueRpm)
        .field("maxRpm", &VehicleTuning::maxRpm)
        .field("rpmResponse", &VehicleTuning::rpmResponse)
        .field("gearRatios", &VehicleTuning::gearRatios)
        .field("reverseRatio", &VehicleTuning::reverseRatio)
        .field("finalDrive", &VehicleTuning::finalDrive)
        .field("drivetrainEfficiency", &VehicleTuning::drivetrainEfficiency)
        .field("upshiftRpm", &VehicleTuning::upshiftRpm)
        .field("downshiftRpm", &VehicleTuning::downshiftRpm)
        .field("shiftTime", &VehicleTuning::shiftTime)
        .field("reverseEngageSpeed", &VehicleTuning::reverseEngageSpeed)
        .field("maxSpeed", &VehicleTuning::maxSpeed)
        .field("maxReverseSpeed", &VehicleTuning::maxReverseSpeed)
        .field("boostTorqueFactor", &VehicleTuning::boostTorqueFactor)
        .field("boostExtraSpeed", &VehicleTuning::boostExtraSpeed)
        .field("brakeForce", &VehicleTuning::brakeForce)
        .field("handbrakeForce", &VehicleTuning::handbrakeForce)
        .field("engineBrakeForce", &VehicleTuning::engineBrakeForce)
        .field("maxSteerAngle", &VehicleTuning::maxSteerAngle)
        .field("highSpeedSteerAngle", &VehicleTuning::highSpeedSteerAngle)
        .field("highSpeedSteerSpeed", &VehicleTuning::highSpeedSteerSpeed)
        .field("steerSpeed", &VehicleTuning::steerSpeed)
        .field("steerReturnSpeed", &VehicleTuning::steerReturnSpeed)
        .field("tyreGrip", &VehicleTuning::tyreGrip)
        .field("lateralStiffness", &VehicleTuning::lateralStiffness)
        .field("rollingResistance", &VehicleTuning::rollingResistance)
        .field("airDrag", &VehicleTuning::airDrag)
        .field("springRate", &VehicleTuning::springRate)
        .field("damperRate", &VehicleTuning::damperRate)
        .field("maxSuspensionForce", &VehicleTuning::maxSuspensionForce);
}

float Drivetrain::TorqueAt(const VehicleTuning& t, float rpm) {
    // A diesel's shape: modest at idle, flat from the peak to 85 % of the
    // limit, falling off above.
    float idle = t.idleRpm, peak = std::max(t.peakTorqueRpm, idle + 1.f);
    float knee = std::max(0.85f * t.maxRpm, peak);
    float share;
    if (rpm <= idle)
        share = 0.55f;
    else if (rpm < peak)
        share = Lerp(0.55f, 1.f, (rpm - idle) / (peak - idle));
    else if (rpm <= knee)
        share = 1.f;
    else
        share = Lerp(1.f, 0.6f, Clamp01((rpm - knee) / std::max(t.maxRpm - knee, 1.f)));
    return t.maxEngineTorque * share;
}

static float RatioOf(const VehicleTuning& t, int gear) {
    if (gear < 0) return t.reverseRatio;
    if (gear == 0 || t.gearRatios.empty()) return 0;
    size_t i = std::min(static_cast<size_t>(gear - 1), t.gearRatios.size() - 1);
    return t.gearRatios[i];
}

float Drivetrain::WheelRpm(const VehicleTuning& t, float forwardSpeed, float r) const {
    if (r <= 0) return 0;
    return std::fabs(forwardSpeed) / r * RatioOf(t, gear) * t.finalDrive * kRadPerSecToRpm;
}

Drivetrain::Output Drivetrain::Step(const VehicleTuning& t, bool engineRunning, float fuelInput,
                                    float throttle, float brake, float boost, float v, float dt) {
    Output out;
    gearCount_ = static_cast<int>(t.gearRatios.size());
    float follow = 1.f - std::exp(-std::max(t.rpmResponse, 0.f) * dt);
    if (!engineRunning || gearCount_ == 0) {
        // Engine off: neutral, revs die away, the gearbox holds the bus (park).
        gear = 0;
        shiftTimer = 0;
        rpm += (0 - rpm) * follow;
        if (rpm < 1) rpm = 0;
        out.brake = 1;
        return out;
    }
    if (gear == 0) gear = 1;
    gear = std::min(gear, gearCount_);

    float absV = std::fabs(v);
    if (gear > 0 && absV < t.reverseEngageSpeed && brake > kPedal && throttle < kPedal) {
        gear = -1;
        shiftTimer = 0;
    } else if (gear < 0 && absV < t.reverseEngageSpeed && throttle > kPedal && brake < kPedal) {
        gear = 1;
        shiftTimer = 0;
    }
    float drive = gear > 0 ? throttle : brake;
    out.brake = gear > 0 ? brake : throttle;

    if (shiftTimer > 0) {
        shiftTimer = std::max(0.f, shiftTimer - dt);
    } else if (gear >= 1) {
        float w = WheelRpm(t, v, wheelRadius);
        if (w > t.upshiftRpm && gear < gearCount_) {
            ++gear;
            shiftTimer = t.shiftTime;
        } else if (w < t.downshiftRpm && gear > 1) {
            --gear;
            shiftTimer = t.shiftTime * 0.5f;
        }
    }

    float wheelRpm = WheelRpm(t, v, wheelRadius);
    float launch = t.idleRpm + drive * (t.launchRpm - t.idleRpm);
    float target = std::min(std::max(wheelRpm, launch), t.maxRpm);
    rpm += (target - rpm) * follow;

    float torque = 0;
    if (shiftTimer <= 0 && drive > 0 && fuelInput > 0 && wheelRpm < t.maxRpm) {
        torque = TorqueAt(t, std::max(rpm, wheelRpm)) * drive * Clamp01(fuelInput);
        bool boosting = boost > 0 && gear > 0;
        if (boosting) torque *= t.boostTorqueFactor;
        float limit =
            gear > 0 ? t.maxSpeed + (boosting ? t.boostExtraSpeed : 0.f) : t.maxReverseSpeed;
        // The governor fades the drive out over the last 1.5 km/h below the limit.
        torque *= Clamp01((limit - absV * 3.6f) / 1.5f);
    }
    float force = wheelRadius > 0 ? torque * RatioOf(t, gear) * t.finalDrive *
                                        t.drivetrainEfficiency / wheelRadius
                                  : 0.f;
    out.wheelForce = gear > 0 ? force : -force;
    // Off the gas in gear the engine holds the bus back a little, so a driver
    // on buttons can coast up to a stop. It acts as a share of the brake,
    // which can slow the bus but never push it the other way.
    if (drive <= 0 && t.brakeForce > 0)
        out.brake = std::min(1.f, out.brake + t.engineBrakeForce / t.brakeForce);
    return out;
}

}  // namespace kb
