// The vehicle package: a wheeled vehicle driven on the physics world (raycast
// wheels on a Rigidbody), its automatic gearbox and engine, its fuel, the
// input record it reads each fixed step, the process-wide source the HUD
// fills, and the package's global settings.
//
// What must stay true:
// - Inputs are read once per fixed step from VehicleInputSource (unless the
//   controller is told to use its own `inputs`), and are clamped before use:
//   throttle, brake and handbrake 0..1, steer and gyro -1..1, boost 0..2; a
//   value that is not a number counts as 0. Nothing else reaches the drive.
// - Speed is kilometres per hour, always; miles per hour are a display choice
//   (VehicleSettings::units, displaySpeed()).
// - direction is 1 in a forward gear, -1 in reverse, 0 in neutral (engine off).
// - Fuel contents stay within 0..fuelTankCapacity. While useFuelConsumption is
//   on, each fixed step burns (rpm / 10000) x fuelConsumptionRate x step length;
//   an empty tank sets fuelInput to 0 and the engine gives no drive. Fuel put
//   back in the tank feeds the engine again (fuelInput back to 1).
// - The engine's state changes only through StartEngine / KillEngine /
//   KillOrStartEngine; each change is reported once through
//   VehicleEvents::engineToggled.
// - The drive is deterministic: the same inputs from the same state give the
//   same bits (fixed step only, no wall clock, no randomness).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Rigidbody;
class BoxCollider;
struct RaycastHit;
class VehicleController;

// ---- global settings -------------------------------------------------------

// On-screen control schemes, numbered as the game stores them.
enum class MobileControlScheme { TouchScreen = 0, SteeringWheel = 1, Gyro = 2 };
enum class SpeedUnits { KMH = 0, MPH = 1 };

// Process-wide settings of the package (not stored; the game keeps its own
// saved choice and applies it here).
struct VehicleSettings {
    static bool mobileControllerEnabled;  // on-screen controls shown and used
    static MobileControlScheme mobileController;
    static float gyroSensitivity;  // tilt (device x) to steering factor
    static SpeedUnits units;
    static constexpr float kMphPerKmh = 0.62f;
    // Back to the defaults: controls off, touch buttons, sensitivity 2, km/h.
    static void Reset();
    // A speed in km/h shown in the chosen units.
    static float ToDisplayUnits(float kmh) {
        return units == SpeedUnits::MPH ? kmh * kMphPerKmh : kmh;
    }
};

// ---- input -----------------------------------------------------------------

// What a vehicle reads in one input step.
struct VehicleInput {
    KB_RECORD(VehicleInput)
    float throttle = 0;   // 0..1
    float brake = 0;      // 0..1; at a standstill it selects reverse
    float steer = 0;      // -1 (left) .. 1 (right)
    float gyro = 0;       // tilt steering, used in the Gyro scheme
    float boost = 0;      // 0..2; above 0 adds the boost torque
    float handbrake = 0;  // 0..1
    bool brakePressed = false;
    // The same values within their ranges (not-a-number becomes 0).
    VehicleInput Clamped() const;
};

// The process-wide input source. The HUD writes `values` (or installs a
// provider that copies its own values in); every vehicle that uses shared
// input reads it each fixed step through Read().
class VehicleInputSource {
  public:
    static VehicleInput values;
    // Called at each Read() before the copy, to refresh `values` from elsewhere.
    static std::function<void(VehicleInput&)> provider;
    static VehicleInput Read();
    // All inputs to rest, provider kept.
    static void Reset();
};

// The on-screen steering wheel's model: the angle follows a pointer dragged
// round the wheel's centre, within +-maximumAngle, and springs back to 0 at
// releaseSpeed once let go. value() is the angle as -1..1 (right positive),
// which the HUD writes into the steering input in the wheel scheme.
class SteeringWheel {
  public:
    float maximumAngle = 270;  // degrees either way
    float releaseSpeed = 540;  // degrees per second back to the centre

    void Press(Vec2 pointer, Vec2 centre);
    void Move(Vec2 pointer, Vec2 centre);
    void Release();
    void Update(float dt);
    bool held() const { return held_; }
    float angle() const { return angle_; }
    float value() const { return maximumAngle > 0 ? angle_ / maximumAngle : 0.f; }

  private:
    bool held_ = false;
    float angle_ = 0;
    float lastPointerAngle_ = 0;
};

// Notices for the HUD. Empty by default; the HUD sets them when it is created
// and clears them when it goes. Called on the game thread, inside the
// vehicle's fixed step (fuelConsumed) or the engine call (engineToggled).
struct VehicleEvents {
    static std::function<void(VehicleController&, bool running)> engineToggled;
    // Once per fixed step while the vehicle consumes fuel, after the tank was
    // updated; the flag is the vehicle's refuelling flag.
    static std::function<void(VehicleController&, bool refueling)> fuelConsumed;
};

// ---- tuning ----------------------------------------------------------------

// Engine, gearbox, brakes, steering, tyres and suspension. The defaults are a
// 12 t city bus: 0-80 km/h in about 18 s, top speed near 95 km/h, a firm service
// brake, steering that narrows with speed so on/off buttons stay gentle.
struct VehicleTuning {
    KB_RECORD(VehicleTuning)
    // Engine (torque in N·m, speeds in rpm).
    float maxEngineTorque = 1500;
    float idleRpm = 700;
    float launchRpm = 1300;  // what the engine revs to at full throttle from rest
    float peakTorqueRpm = 1100;
    float maxRpm = 2700;
    float rpmResponse = 6;  // 1/s: how fast the revs follow their target
    // Automatic gearbox.
    std::vector<float> gearRatios{3.4f, 2.1f, 1.45f, 1.0f};
    float reverseRatio = 3.4f;
    float finalDrive = 4.9f;
    float drivetrainEfficiency = 0.9f;
    float upshiftRpm = 2150;
    float downshiftRpm = 1050;
    float shiftTime = 0.3f;           // seconds without drive while changing gear
    float reverseEngageSpeed = 0.6f;  // m/s: below it, brake selects reverse / gas forward
    // Limits (km/h).
    float maxSpeed = 95;
    float maxReverseSpeed = 18;
    float boostTorqueFactor = 1.35f;
    float boostExtraSpeed = 8;
    // Brakes (total over all wheels, newtons).
    float brakeForce = 72000;
    float handbrakeForce = 60000;
    float engineBrakeForce = 3500;  // slowing in gear with the gas released
    // Steering (degrees at the steered wheels).
    float maxSteerAngle = 36;
    float highSpeedSteerAngle = 7;   // at highSpeedSteerSpeed and above
    float highSpeedSteerSpeed = 80;  // km/h
    float steerSpeed = 2.2f;         // input units per second towards the target
    float steerReturnSpeed = 3.5f;   // back towards the centre
    // Tyres and resistances.
    float tyreGrip = 1.0f;           // friction coefficient
    float lateralStiffness = 0.35f;  // share of the sideways slip removed per step
    float rollingResistance = 0.009f;
    float airDrag = 3.2f;  // N per (m/s)²
    // Suspension (per wheel).
    float springRate = 260000;  // N/m
    float damperRate = 34000;   // N·s/m
    float maxSuspensionForce = 200000;
};

// One wheel: where its suspension is mounted and what it does.
struct WheelSetup {
    KB_RECORD(WheelSetup)
    std::string name;
    Vec3 position;  // suspension top, in the vehicle's local space
    float radius = 0.5f;
    float suspensionLength = 0.45f;  // free travel below the mount, wheel excluded
    bool steer = false;
    // The steered angle at this wheel as a share of the steering angle: 1 for
    // front wheels; negative turns it the other way, as a rear axle that
    // follows a long bus round a corner (an articulated bus's trailer axle).
    float steerRatio = 1;
    bool drive = false;
    bool handbrake = false;
    Ref<Transform> model;  // the wheel's visible object, posed each step (optional)
};

// What a wheel found in the last fixed step.
struct WheelState {
    bool grounded = false;
    float compression = 0;  // metres of travel used
    float load = 0;         // suspension force, newtons
    Vec3 contactPoint;
    Vec3 contactNormal;
    GameObject* ground = nullptr;  // valid until the next step
    float steerAngle = 0;          // degrees
    float spin = 0;                // degrees, for the wheel's model
};

// The automatic gearbox and engine, free of any physics: from the inputs and
// the road speed it chooses the gear, follows the revs and gives the drive
// force at the wheels.
class Drivetrain {
  public:
    struct Output {
        float wheelForce = 0;  // total along the vehicle's forward axis, newtons
        float brake = 0;       // 0..1 service brake after the reverse mapping
    };
    int gear = 0;  // -1 reverse, 0 neutral, 1.. forward gears
    float rpm = 0;
    float shiftTimer = 0;

    // `forwardSpeed` is m/s along the vehicle's forward axis (negative
    // backwards); `boost` > 0 adds the boost torque.
    Output Step(const VehicleTuning& t, bool engineRunning, float fuelInput, float throttle,
                float brake, float boost, float forwardSpeed, float dt);
    // Engine torque at `rpm` with full throttle (N·m).
    static float TorqueAt(const VehicleTuning& t, float rpm);
    // Engine revs the wheels turn it at in the current gear (rpm).
    float WheelRpm(const VehicleTuning& t, float forwardSpeed, float wheelRadius) const;
    void SetGearCount(int n) { gearCount_ = n; }
    float wheelRadius = 0.5f;

  private:
    int gearCount_ = 0;
};

// ---- the controller --------------------------------------------------------

// Put it on an object with a Rigidbody and a body collider that clears the
// road: the wheels are rays, not colliders. As a prefab that is
//   Rigidbody {"mass": 12000, "drag": 0.01, "automaticCenterOfMass": false,
//              "centerOfMass": [0, 0.8, 0.6]},
//   BoxCollider {"center": [0, 1.95, 0], "size": [2.55, 2.7, 12]},
//   VehicleController {}          (no wheels listed: the city bus's four)
// which is what CreateCityBus builds in code. The body origin is the ground
// line: the bus rests with its origin about 1 cm below the road surface.
//
// The HUD drives it through VehicleInputSource, e.g.
//   VehicleInputSource::provider = [](VehicleInput& in) {
//       in.throttle = HUDListner::Throtle; in.brake = HUDListner::Brake; ... };
// and hears it through VehicleEvents (engine toggles, fuel used).
class VehicleController : public Component {
    KB_TYPE(VehicleController, Component)
  public:
    VehicleController();
    ~VehicleController() override;

    // Engine.
    bool engineRunning = false;
    bool startEngineOnStart = false;
    // Driving state, written each fixed step.
    float speed = 0;    // km/h, never negative
    int direction = 0;  // 1 forward gear, -1 reverse, 0 neutral
    float engineRPM = 0;
    int currentGear = 0;   // as Drivetrain::gear
    float steerInput = 0;  // the smoothed steering, -1..1
    float steerAngle = 0;  // degrees at the steered wheels
    // Input: the last values read (clamped). With useSharedInput off, code
    // sets `inputs` itself (traffic, replays, tests) and it is still clamped.
    bool useSharedInput = true;
    VehicleInput inputs;
    // Fuel.
    float fuelTankCapacity = 500;
    float fuelTank = 500;
    float fuelConsumptionRate = 0.5f;
    bool useFuelConsumption = true;
    bool refueling = false;
    float fuelInput = 1;  // the engine's fuel feed, 0..1
    // Tuning and wheels (empty wheels: four at the corners of a 12 m bus).
    VehicleTuning tuning;
    std::vector<WheelSetup> wheels;
    int groundLayers = ~(1 << 2);  // what the wheels stand on: all but "Ignore Raycast"

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

    void StartEngine();
    void KillEngine();
    void KillOrStartEngine();

    float displaySpeed() const { return VehicleSettings::ToDisplayUnits(speed); }
    Rigidbody* rigidbody() const;
    const std::vector<WheelState>& wheelStates() const { return states_; }
    const Drivetrain& drivetrain() const { return drivetrain_; }
    // The fuel rule for one step of `dt` seconds (called by FixedUpdate).
    void ConsumeFuel(float dt);
    // The four wheels of the default 12 m bus.
    static std::vector<WheelSetup> CityBusWheels();
    // Makes a ready bus: Rigidbody (12 t, low centre of mass), body collider
    // and this controller with the default wheels, in the active scene.
    static VehicleController* CreateCityBus(const std::string& name = "Bus");

  private:
    Drivetrain drivetrain_;
    std::vector<WheelState> states_;
    std::vector<float> lastCompression_;  // negative: unknown (placed, teleported)
    Vec3 lastPosition_;
    bool hasLastPosition_ = false;
    void SetEngine(bool on);
    void UpdateSteering(float target, float dt);
    void FindGround(Rigidbody& rb, std::vector<RaycastHit>& hits);
    void DriveWheels(Rigidbody& rb, const Drivetrain::Output& out, float dt);
    void PoseWheelModels(float dt);
};

}  // namespace kb
