// The controller as content sets it: fields by name from a prefab's JSON,
// nested tuning and wheel lists, and a bad value refused with its name.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "platform/vehicle.h"

namespace {

// Runs JSON text through the engine's field reader onto a controller in a fresh scene, then checks
// the members directly. Each test starts from a new bus, so a field the text leaves out still
// holds its default. The first test also writes the controller back to JSON and loads that into a
// second one, and the other feeds values of the wrong kind and looks at the error text.
class VehicleFieldsTest : public ::testing::Test {
  protected:
    kb::Engine engine;
    kb::VehicleController* bus = nullptr;
    void SetUp() override {
        engine.ResetActiveScene("T");
        bus = kb::GameObject::Create("Bus")->AddComponent<kb::VehicleController>();
    }
    bool Read(const char* text, std::string& err) {
        return kb::ReadFields(kb::VehicleController::StaticType(), bus, kb::json::parse(text),
                              nullptr, err);
    }
};

TEST_F(VehicleFieldsTest, PrefabValuesReachTheController) {
    std::string err;
    ASSERT_TRUE(Read(R"({"fuelTankCapacity": 100, "fuelTank": 40, "useFuelConsumption": false,
                         "startEngineOnStart": true,
                         "tuning": {"maxSpeed": 70, "gearRatios": [3, 2, 1], "brakeForce": 50000},
                         "wheels": [{"name": "A", "position": [1, 0.8, 3], "steer": true},
                                    {"name": "B", "position": [1, 0.8, -3], "drive": true,
                                     "radius": 0.45}]})",
                     err))
        << err;
    EXPECT_EQ(bus->fuelTankCapacity, 100);
    EXPECT_EQ(bus->fuelTank, 40);
    EXPECT_FALSE(bus->useFuelConsumption);
    EXPECT_TRUE(bus->startEngineOnStart);
    EXPECT_EQ(bus->tuning.maxSpeed, 70);
    EXPECT_EQ(bus->tuning.gearRatios, (std::vector<float>{3, 2, 1}));
    EXPECT_EQ(bus->tuning.brakeForce, 50000);
    EXPECT_EQ(bus->tuning.idleRpm, kb::VehicleTuning{}.idleRpm);  // untouched fields keep defaults
    ASSERT_EQ(bus->wheels.size(), 2u);
    EXPECT_EQ(bus->wheels[1].name, "B");
    EXPECT_EQ(bus->wheels[1].position, (kb::Vec3{1, 0.8f, -3}));
    EXPECT_TRUE(bus->wheels[1].drive);
    // Wheel A sets steer and wheel B leaves it out, so false here shows that one list entry's
    // values do not carry over to the next.
    EXPECT_FALSE(bus->wheels[1].steer);
    EXPECT_EQ(bus->wheels[1].radius, 0.45f);

    // What is written reads back the same.
    kb::json written = kb::WriteFields(kb::VehicleController::StaticType(), bus, nullptr);
    kb::VehicleController* copy =
        kb::GameObject::Create("Copy")->AddComponent<kb::VehicleController>();
    ASSERT_TRUE(kb::ReadFields(kb::VehicleController::StaticType(), copy, written, nullptr, err))
        << err;
    // Comparing the two written forms covers every field the writer puts out, including those not
    // checked one by one above.
    EXPECT_EQ(kb::WriteFields(kb::VehicleController::StaticType(), copy, nullptr), written);
}

TEST_F(VehicleFieldsTest, ABadValueIsRefusedByName) {
    std::string err;
    EXPECT_FALSE(Read(R"({"tuning": {"maxSpeed": "fast"}})", err));
    EXPECT_NE(err.find("maxSpeed"), std::string::npos) << err;
    EXPECT_EQ(bus->tuning.maxSpeed, kb::VehicleTuning{}.maxSpeed);
    // A null is refused rather than taken as a missing field. The string still holds the maxSpeed
    // message at this point, so the search below needs this call to report its own field.
    EXPECT_FALSE(Read(R"({"fuelTank": null})", err));
    EXPECT_NE(err.find("fuelTank"), std::string::npos) << err;
}

}  // namespace
