// The vehicle controller: one fixed step reads the inputs, runs the gearbox,
// burns fuel and pushes the Rigidbody through its raycast wheels.
//
// Wheel forces: each wheel casts a ray down from its suspension mount; a hit
// gives a spring-damper force along the body's up axis, and a tyre force in
// the ground plane. Sideways, the tyre removes a fixed share of the slip each
// step; lengthwise, brakes and rolling resistance never push harder than it
// takes to stop the wheel within the step (so a held brake holds without
// rocking). Both are limited together by grip x load.
#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/vehicle.h"

namespace kb {

KB_REFLECT(WheelSetup) {
    t.field("name", &WheelSetup::name)
        .field("position", &WheelSetup::position)
        .field("radius", &WheelSetup::radius)
        .field("suspensionLength", &WheelSetup::suspensionLength)
        .field("steer", &WheelSetup::steer)
        .field("steerRatio", &WheelSetup::steerRatio)
        .field("drive", &WheelSetup::drive)
        .field("handbrake", &WheelSetup::handbrake)
        .field("model", &WheelSetup::model);
}

KB_REFLECT(VehicleController) {
    t.field("engineRunning", &VehicleController::engineRunning)
        .field("startEngineOnStart", &VehicleController::startEngineOnStart)
        .field("speed", &VehicleController::speed)
        .field("direction", &VehicleController::direction)
        .field("engineRPM", &VehicleController::engineRPM)
        .field("currentGear", &VehicleController::currentGear)
        .field("steerInput", &VehicleController::steerInput)
        .field("steerAngle", &VehicleController::steerAngle)
        .field("useSharedInput", &VehicleController::useSharedInput)
        .field("inputs", &VehicleController::inputs)
        .field("fuelTankCapacity", &VehicleController::fuelTankCapacity)
        .field("fuelTank", &VehicleController::fuelTank)
        .field("fuelConsumptionRate", &VehicleController::fuelConsumptionRate)
        .field("useFuelConsumption", &VehicleController::useFuelConsumption)
        .field("refueling", &VehicleController::refueling)
        .field("fuelInput", &VehicleController::fuelInput)
        .field("tuning", &VehicleController::tuning)
        .field("wheels", &VehicleController::wheels)
        .field("groundLayers", &VehicleController::groundLayers)
        .op("StartEngine", &VehicleController::StartEngine)
        .op("KillEngine", &VehicleController::KillEngine)
        .op("KillOrStartEngine", &VehicleController::KillOrStartEngine);
}

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

Rigidbody* VehicleController::rigidbody() const {
    return GetComponent<Rigidbody>();
}

void VehicleController::Awake() {
    if (wheels.empty()) wheels = CityBusWheels();
    states_.assign(wheels.size(), WheelState{});
    lastCompression_.assign(wheels.size(), 0.f);
    if (!rigidbody())
        Debug::Log("VehicleController on " + gameObject()->path() +
                   " has no Rigidbody: it will not move");
}

void VehicleController::OnEnable() {
    // Placed or switched on again: the springs start from where they are,
    // not from where they were when the vehicle was last seen.
    lastCompression_.assign(wheels.size(), -1.f);
    hasLastPosition_ = false;
}

void VehicleController::Start() {
    if (startEngineOnStart && !engineRunning) StartEngine();
}

void VehicleController::SetEngine(bool on) {
    if (engineRunning == on) return;
    engineRunning = on;
    if (VehicleEvents::engineToggled) VehicleEvents::engineToggled(*this, on);
}

void VehicleController::StartEngine() {
    SetEngine(true);
}
void VehicleController::KillEngine() {
    SetEngine(false);
}
void VehicleController::KillOrStartEngine() {
    SetEngine(!engineRunning);
}

void VehicleController::ConsumeFuel(float dt) {
    // Keep the tank sane whatever was written into it.
    if (!std::isfinite(fuelTankCapacity) || fuelTankCapacity < 0) fuelTankCapacity = 0;
    if (!std::isfinite(fuelTank)) fuelTank = 0;
    fuelTank = Clamp(fuelTank, 0, fuelTankCapacity);
    if (!useFuelConsumption) {
        fuelInput = 1;
        return;
    }
    fuelTank =
        Clamp(fuelTank - (engineRPM / 10000.f) * fuelConsumptionRate * dt, 0, fuelTankCapacity);
    // An empty tank starves the engine; a refilled one feeds it again (the
    // refill only writes the tank, so the feed must come back here).
    fuelInput = fuelTank > 0 ? 1.f : 0.f;
}

void VehicleController::UpdateSteering(float target, float dt) {
    bool returning = std::fabs(target) < std::fabs(steerInput) || target * steerInput < 0;
    float rate = (returning ? tuning.steerReturnSpeed : tuning.steerSpeed) * dt;
    float d = target - steerInput;
    steerInput = std::fabs(d) <= rate ? target : steerInput + std::copysign(rate, d);
    float k = tuning.highSpeedSteerSpeed > 0 ? Clamp01(speed / tuning.highSpeedSteerSpeed) : 0.f;
    steerAngle = steerInput * Lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle, k);
}

void VehicleController::FixedUpdate() {
    float dt = Time::fixedDeltaTime();
    if (states_.size() != wheels.size()) {
        states_.assign(wheels.size(), WheelState{});
        lastCompression_.assign(wheels.size(), 0.f);
    }
    inputs = useSharedInput ? VehicleInputSource::Read() : inputs.Clamped();
    bool tilt = VehicleSettings::mobileControllerEnabled &&
                VehicleSettings::mobileController == MobileControlScheme::Gyro;
    UpdateSteering(tilt ? inputs.gyro : inputs.steer, dt);

    Rigidbody* rb = rigidbody();
    Vec3 velocity = rb ? rb->velocity() : Vec3{};
    Vec3 here = transform()->position();
    if (hasLastPosition_ && Distance(here, lastPosition_) > velocity.length() * dt * 2 + 0.5f)
        lastCompression_.assign(wheels.size(), -1.f);  // moved by code, not driven there
    lastPosition_ = here;
    hasLastPosition_ = true;
    float forwardSpeed = Dot(velocity, transform()->forward());
    drivetrain_.wheelRadius = wheels.empty() ? 0.5f : wheels[0].radius;
    Drivetrain::Output out = drivetrain_.Step(tuning, engineRunning, fuelInput, inputs.throttle,
                                              inputs.brake, inputs.boost, forwardSpeed, dt);
    engineRPM = drivetrain_.rpm;
    currentGear = drivetrain_.gear;
    direction = currentGear > 0 ? 1 : (currentGear < 0 ? -1 : 0);
    ConsumeFuel(dt);

    if (rb && !rb->isKinematic) {
        DriveWheels(*rb, out, dt);
        float v = velocity.length();
        if (v > 0) rb->AddForce(velocity * (-tuning.airDrag * v));
    }
    speed = velocity.length() * 3.6f;
    PoseWheelModels(dt);

    if (useFuelConsumption && VehicleEvents::fuelConsumed)
        VehicleEvents::fuelConsumed(*this, refueling);
}

// The ground under every wheel: the nearest hit of its ray that is not the
// bus itself. The physics rays are exact against boxes of any size, so a long
// road box is met where it is, without a second measurement.
void VehicleController::FindGround(Rigidbody& rb, std::vector<RaycastHit>& hits) {
    Transform* T = transform();
    Vec3 up = T->up();
    for (size_t i = 0; i < wheels.size(); ++i) {
        const WheelSetup& w = wheels[i];
        Vec3 mount = T->TransformPoint(w.position);
        float reach = w.suspensionLength + w.radius;
        bool grounded = false;
        for (const RaycastHit& h : Physics::RaycastAll(mount, -up, reach, groundLayers,
                                                       QueryTriggerInteraction::Ignore)) {
            if (h.rigidbody == &rb) continue;  // our own body
            hits[i] = h;
            grounded = h.distance <= reach;
            break;
        }
        states_[i].grounded = grounded;
        states_[i].ground = grounded ? hits[i].gameObject() : nullptr;
    }
}

void VehicleController::DriveWheels(Rigidbody& rb, const Drivetrain::Output& out, float dt) {
    Transform* T = transform();
    Vec3 up = T->up();
    size_t n = wheels.size();
    if (n == 0 || dt <= 0) return;
    float massShare = rb.mass / static_cast<float>(n);

    std::vector<RaycastHit> hits(n);
    FindGround(rb, hits);
    int drivenOnGround = 0, handbrakeWheels = 0;
    for (size_t i = 0; i < n; ++i) {
        if (states_[i].grounded && wheels[i].drive) ++drivenOnGround;
        if (wheels[i].handbrake) ++handbrakeWheels;
    }

    float drivePerWheel =
        drivenOnGround > 0 ? out.wheelForce / static_cast<float>(drivenOnGround) : 0;
    for (size_t i = 0; i < n; ++i) {
        const WheelSetup& w = wheels[i];
        WheelState& s = states_[i];
        // A ratio that is not a number (bad content) leaves the wheel straight.
        float ratio = std::isfinite(w.steerRatio) ? w.steerRatio : 0.f;
        s.steerAngle = w.steer ? steerAngle * ratio : 0;
        if (!s.grounded) {
            s.compression = 0;
            s.load = 0;
            lastCompression_[i] = 0;
            continue;
        }
        const RaycastHit& h = hits[i];
        Vec3 mount = T->TransformPoint(w.position);
        float reach = w.suspensionLength + w.radius;
        float compression = std::max(0.f, reach - h.distance);
        float compressionSpeed =
            lastCompression_[i] < 0 ? 0.f : (compression - lastCompression_[i]) / dt;
        lastCompression_[i] = compression;
        float load = tuning.springRate * compression + tuning.damperRate * compressionSpeed;
        load = Clamp(load, 0, tuning.maxSuspensionForce);
        s.compression = compression;
        s.load = load;
        s.contactPoint = h.point;
        s.contactNormal = h.normal;
        s.ground = h.gameObject();
        rb.AddForceAtPosition(up * load, mount);

        // Tyre axes in the ground plane.
        Vec3 nrm = h.normal.sqrLength() > 0 ? h.normal : up;
        Vec3 heading = Quat::AngleAxis(s.steerAngle, up) * T->forward();
        Vec3 fwd = (heading - nrm * Dot(heading, nrm)).normalized();
        Vec3 right = Cross(nrm, fwd);
        Vec3 pv = rb.GetPointVelocity(h.point);
        float vLong = Dot(pv, fwd), vLat = Dot(pv, right);

        float fLong = w.drive ? drivePerWheel : 0;
        float resist =
            out.brake * tuning.brakeForce / static_cast<float>(n) + tuning.rollingResistance * load;
        if (w.handbrake && handbrakeWheels > 0)
            resist +=
                inputs.handbrake * tuning.handbrakeForce / static_cast<float>(handbrakeWheels);
        float stop = std::fabs(vLong) * massShare / dt;
        resist = std::min(resist, stop);
        if (vLong > 0)
            fLong -= resist;
        else if (vLong < 0)
            fLong += resist;
        float fLat = -vLat * massShare / dt * tuning.lateralStiffness;

        float grip = tuning.tyreGrip * load;
        float total = std::sqrt(fLong * fLong + fLat * fLat);
        if (total > grip && total > 0) {
            fLong *= grip / total;
            fLat *= grip / total;
        }
        rb.AddForceAtPosition(fwd * fLong + right * fLat, h.point);
    }
}

void VehicleController::PoseWheelModels(float dt) {
    Transform* T = transform();
    Rigidbody* rb = rigidbody();
    for (size_t i = 0; i < wheels.size() && i < states_.size(); ++i) {
        const WheelSetup& w = wheels[i];
        WheelState& s = states_[i];
        Vec3 mount = T->TransformPoint(w.position);
        float drop = w.suspensionLength - s.compression;
        if (rb) {
            Vec3 pv = rb->GetPointVelocity(mount);
            s.spin = std::fmod(
                s.spin + Dot(pv, T->forward()) / std::max(w.radius, 0.01f) * dt * kRad2Deg, 360.f);
        }
        Transform* m = w.model.get();
        if (!m) continue;
        m->setPosition(mount - T->up() * drop);
        m->setRotation(T->rotation() * Quat::AngleAxis(s.steerAngle, Vec3::up()) *
                       Quat::AngleAxis(s.spin, Vec3::right()));
    }
}

std::vector<WheelSetup> VehicleController::CityBusWheels() {
    // A 12 m bus: front axle 3.6 m ahead of the body origin, rear (driven)
    // axle 2.4 m behind it, track 2.1 m; mounts 0.85 m above the ground line.
    auto wheel = [](const char* name, float x, float z, bool front) {
        WheelSetup w;
        w.name = name;
        w.position = {x, 0.85f, z};
        w.steer = front;
        w.drive = !front;
        w.handbrake = !front;
        return w;
    };
    return {wheel("FrontLeft", -1.05f, 3.6f, true), wheel("FrontRight", 1.05f, 3.6f, true),
            wheel("RearLeft", -1.05f, -2.4f, false), wheel("RearRight", 1.05f, -2.4f, false)};
}

VehicleController* VehicleController::CreateCityBus(const std::string& name) {
    GameObject* g = GameObject::Create(name);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->mass = 12000;
    rb->drag = 0.01f;
    rb->angularDrag = 0.05f;
    rb->automaticCenterOfMass = false;
    rb->centerOfMass = {0, 0.8f, 0.6f};  // midway between the axles, low
    auto* box = g->AddComponent<BoxCollider>();
    box->center = {0, 1.95f, 0};
    box->size = {2.55f, 2.7f, 12};
    return g->AddComponent<VehicleController>();
}

}  // namespace kb
