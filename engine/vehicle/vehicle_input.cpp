// The package's process-wide values: settings, the shared input source, the
// HUD notices; and the on-screen steering wheel's model.
#include <cmath>

#include "platform/vehicle.h"

namespace kb {

// On: the game's own on-screen controls (and the garage's drag area) are in use.
bool VehicleSettings::mobileControllerEnabled = true;
MobileControlScheme VehicleSettings::mobileController = MobileControlScheme::TouchScreen;
float VehicleSettings::gyroSensitivity = 2;
SpeedUnits VehicleSettings::units = SpeedUnits::KMH;

void VehicleSettings::Reset() {
    mobileControllerEnabled = true;
    mobileController = MobileControlScheme::TouchScreen;
    gyroSensitivity = 2;
    units = SpeedUnits::KMH;
}

KB_REFLECT(VehicleInput) {
    t.field("throttle", &VehicleInput::throttle)
        .field("brake", &VehicleInput::brake)
        .field("steer", &VehicleInput::steer)
        .field("gyro", &VehicleInput::gyro)
        .field("boost", &VehicleInput::boost)
        .field("handbrake", &VehicleInput::handbrake)
        .field("brakePressed", &VehicleInput::brakePressed);
}

namespace {
float Within(float v, float lo, float hi) {
    return std::isnan(v) ? 0.f : Clamp(v, lo, hi);
}
}  // namespace

VehicleInput VehicleInput::Clamped() const {
    VehicleInput c = *this;
    c.throttle = Within(throttle, 0, 1);
    c.brake = Within(brake, 0, 1);
    c.steer = Within(steer, -1, 1);
    c.gyro = Within(gyro, -1, 1);
    c.boost = Within(boost, 0, 2);
    c.handbrake = Within(handbrake, 0, 1);
    return c;
}

VehicleInput VehicleInputSource::values;
std::function<void(VehicleInput&)> VehicleInputSource::provider;

VehicleInput VehicleInputSource::Read() {
    if (provider) provider(values);
    return values.Clamped();
}

void VehicleInputSource::Reset() {
    values = VehicleInput{};
}

std::function<void(VehicleController&, bool)> VehicleEvents::engineToggled;
std::function<void(VehicleController&, bool)> VehicleEvents::fuelConsumed;

// ---- steering wheel ----------------------------------------------------------

namespace {
// Screen angle of the pointer round the centre, degrees, counter-clockwise.
float PointerAngle(Vec2 p, Vec2 c) {
    return std::atan2(p.y - c.y, p.x - c.x) * kRad2Deg;
}
}  // namespace

void SteeringWheel::Press(Vec2 pointer, Vec2 centre) {
    held_ = true;
    lastPointerAngle_ = PointerAngle(pointer, centre);
}

void SteeringWheel::Move(Vec2 pointer, Vec2 centre) {
    if (!held_) return;
    float a = PointerAngle(pointer, centre);
    if (!std::isfinite(a)) return;
    // Shortest turn since the last report, so crossing the +-180 line is smooth.
    float d = std::fmod(a - lastPointerAngle_ + 540.f, 360.f) - 180.f;
    lastPointerAngle_ = a;
    // Clockwise on screen (negative d) turns right (positive angle).
    angle_ = Clamp(angle_ - d, -maximumAngle, maximumAngle);
}

void SteeringWheel::Release() {
    held_ = false;
}

void SteeringWheel::Update(float dt) {
    if (held_ || dt <= 0) return;
    float step = releaseSpeed * dt;
    if (std::fabs(angle_) <= step)
        angle_ = 0;
    else
        angle_ -= std::copysign(step, angle_);
}

}  // namespace kb
