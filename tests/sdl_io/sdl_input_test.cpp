// The desktop poller driven by synthetic SDL events under the dummy video
// driver: keys and controller inputs become the named buttons of the shipped
// bindings, fingers become independent touches, the back key, tilt, quit and
// the low-memory notice arrive where game logic reads them.
#include "frontends/sdl/input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"

namespace kb {
namespace {

// With KB_SOURCE_DIR unset the path becomes "./content", so the tests then have to run from the
// source root. The null check matters because building a std::string from a null pointer is
// undefined.
std::string SourceContent() {
    const char* src = std::getenv("KB_SOURCE_DIR");
    return std::string(src ? src : ".") + "/content";
}

// Helpers only queue SDL events. Nothing reaches Input until Frame() runs the engine, which calls
// the installed poller, so a test queues, calls Frame(), then reads Input. Events queued before
// the same Frame() are seen together.
class SdlInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL picks its video driver during SDL_Init, so the variable has to be set first. No
        // display is needed then.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The 200 by 100 size is what finger positions are scaled by, so the pixel values expected
        // in the touch tests depend on it.
        window = SDL_CreateWindow("t", 0, 0, 200, 100, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        engine.ResetActiveScene("T");
        // Input is static state shared by the tests in this process, so it is cleared here and
        // again in TearDown.
        Input::Reset();
        ASSERT_TRUE(InitSdlInput());
        engine.SetInputPoller(&PollSdlInput);
        // Opening the window and the input side can queue events of their own. Dropping them
        // leaves each test with just the events it pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // GoogleTest runs this even when an ASSERT in SetUp failed, hence the check on window. The
    // input side and the window go before SDL_Quit, which ends the library they belong to.
    void TearDown() override {
        ShutdownSdlInput();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        Input::Reset();
    }
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error. A failed ASSERT here leaves only the helper: the test is marked failed but
    // its body goes on.
    void Key(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(window);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // The pad number is a joystick instance id. The fixture opens no device under it, so tests can
    // make up ids, and different ids stand for different controllers.
    void PadButton(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = pad;
        e.cbutton.button = static_cast<Uint8>(b);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // SDL axis values run from -32768 to 32767. Triggers use only the part from 0 up, with 0
    // meaning released.
    void PadAxis(SDL_JoystickID pad, SDL_GameControllerAxis a, Sint16 v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = static_cast<Uint8>(a);
        e.caxis.value = v;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // x and y are fractions of the window measured from the top left, as SDL reports them. The
    // touch device id is the same for each call, so only f tells fingers apart.
    void Finger(Uint32 type, SDL_FingerID f, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = f;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = SDL_GetWindowID(window);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // Motion and button events are different members of the SDL_Event union, so the fields must be
    // written through the member that matches the type.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window);
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
            // Motion claims the left button is held, even for a move sent after the release. The
            // mouse test relies on this to show that a touch starts from a button-down event, not
            // from this mask.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = SDL_GetWindowID(window);
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void Frame() { engine.Frame(1.f / 60); }
    // Finds a touch by x alone, within half a pixel, so touches in one test need distinct x
    // positions. The pointer refers to Input's own list: look it up again after each Frame().
    const Touch* TouchAt(float x) {
        for (const auto& t : Input::touches())
            if (std::abs(t.position.x - x) < 0.5f) return &t;
        return nullptr;
    }

    // Built before SetUp and destroyed after TearDown, so it exists before SDL starts and outlives
    // SDL_Quit.
    Engine engine{EngineConfig{SourceContent(), 1}};
    SDL_Window* window = nullptr;
};

TEST_F(SdlInputTest, AButtonStaysHeldWhileAnyOfItsKeysIs) {
    Key(SDL_SCANCODE_W, true);
    Frame();
    EXPECT_TRUE(Input::GetButton("Gas"));
    EXPECT_TRUE(Input::GetButtonDown("Gas"));
    // W already holds Gas, so the second key must not produce another down edge.
    Key(SDL_SCANCODE_UP, true);
    Frame();
    EXPECT_TRUE(Input::GetButton("Gas"));
    EXPECT_FALSE(Input::GetButtonDown("Gas"));
    // The up edge belongs to the last key released, not to the first one.
    Key(SDL_SCANCODE_W, false);
    Frame();
    EXPECT_TRUE(Input::GetButton("Gas"));  // Up is still down
    EXPECT_FALSE(Input::GetButtonUp("Gas"));
    Key(SDL_SCANCODE_UP, false);
    Frame();
    EXPECT_FALSE(Input::GetButton("Gas"));
    EXPECT_TRUE(Input::GetButtonUp("Gas"));
    EXPECT_FALSE(Input::GetButton("Brake"));
}

TEST_F(SdlInputTest, GasAndSteeringTogetherFromKeys) {
    Key(SDL_SCANCODE_W, true);
    Key(SDL_SCANCODE_A, true);
    Frame();
    EXPECT_TRUE(Input::GetButton("Gas"));
    EXPECT_TRUE(Input::GetButton("Left"));
    // One key up and another down within a single frame: Left must end and Right begin without
    // disturbing Gas.
    Key(SDL_SCANCODE_A, false);
    Key(SDL_SCANCODE_D, true);
    Frame();
    EXPECT_TRUE(Input::GetButton("Gas"));
    EXPECT_FALSE(Input::GetButton("Left"));
    EXPECT_TRUE(Input::GetButton("Right"));
}

// Press and release are both queued before one Frame(). The frame reports a down edge and an up
// edge while the held state is already false, so a quick tap is not lost.
TEST_F(SdlInputTest, ATapBetweenFramesStillShowsBothEdges) {
    Key(SDL_SCANCODE_ESCAPE, true);
    Key(SDL_SCANCODE_ESCAPE, false);
    Frame();
    EXPECT_TRUE(Input::backKeyDown());
    EXPECT_TRUE(Input::GetButtonUp("Back"));
    EXPECT_FALSE(Input::backKeyHeld());
}

TEST_F(SdlInputTest, EscapeAndTheControllersBackButtonAreTheBackKey) {
    Key(SDL_SCANCODE_ESCAPE, true);
    Frame();
    EXPECT_TRUE(Input::backKeyHeld());
    Key(SDL_SCANCODE_ESCAPE, false);
    Frame();
    EXPECT_FALSE(Input::backKeyHeld());
    // No connection event was sent for pad 3; its button events count all the same.
    PadButton(3, SDL_CONTROLLER_BUTTON_BACK, true);
    Frame();
    EXPECT_TRUE(Input::backKeyHeld());
    PadButton(3, SDL_CONTROLLER_BUTTON_BACK, false);
    Frame();
    EXPECT_FALSE(Input::backKeyHeld());
}

TEST_F(SdlInputTest, ControllerButtonsAndAxesDrive) {
    // 30000 of 32767 is about 0.92 of the trigger's travel and -25000 about 0.76 of the stick's to
    // the left, both far enough to count as pressed buttons.
    PadAxis(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, -25000);
    Frame();
    EXPECT_TRUE(Input::GetButton("Gas"));
    EXPECT_TRUE(Input::GetButton("Left"));
    EXPECT_FALSE(Input::GetButton("Right"));
    PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 8000);  // inside the dead zone: neither side
    Frame();
    EXPECT_FALSE(Input::GetButton("Left"));
    EXPECT_FALSE(Input::GetButton("Right"));
    PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // A second controller holds the same button; the first letting go keeps it.
    PadButton(2, SDL_CONTROLLER_BUTTON_A, true);
    // In the same frame pad 1 lets go of Gas and pad 2 presses it, so Gas has to be tracked per
    // controller for this to hold.
    PadAxis(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    Frame();
    EXPECT_TRUE(Input::GetButton("Right"));
    EXPECT_TRUE(Input::GetButton("Gas"));
    // Unplugging the second releases what it held.
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    // For a removal SDL puts the instance id here, the same id the button events carried. No
    // button-up event is sent for A, so the release must come from the removal itself.
    e.cdevice.which = 2;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_FALSE(Input::GetButton("Gas"));
    EXPECT_TRUE(Input::GetButtonUp("Gas"));
}

TEST_F(SdlInputTest, TheHorizontalAxisFromKeysPadAndStick) {
    struct Step {
        const char* what;
        std::function<void()> act;
        float expect;
    };
    // Steps build on each other: each act changes only what it names and leaves the rest held. The
    // stick value passes through in proportion, -16384 giving about -0.5, while 3000, about 0.09
    // of full travel, reads as rest. In the last step a sum of stick and d-pad would give about
    // 0.08, so the expected 1 shows that the d-pad replaces the stick.
    const Step steps[] = {
        {"nothing held", [] {}, 0.f},
        {"Left", [&] { Key(SDL_SCANCODE_LEFT, true); }, -1.f},
        {"Left and D cancel", [&] { Key(SDL_SCANCODE_D, true); }, 0.f},
        {"D alone", [&] { Key(SDL_SCANCODE_LEFT, false); }, 1.f},
        {"released", [&] { Key(SDL_SCANCODE_D, false); }, 0.f},
        {"stick half left", [&] { PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, -16384); }, -0.5f},
        {"stick resting", [&] { PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 3000); }, 0.f},
        {"d-pad right beats the stick",
         [&] {
             PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, -30000);
             PadButton(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
         },
         1.f},
    };
    for (const Step& s : steps) {
        s.act();
        Frame();
        // The tolerance covers the uneven integer range, and the step's label tells which row
        // failed.
        EXPECT_NEAR(Input::GetAxis("Horizontal"), s.expect, 0.01f) << s.what;
    }
}

TEST_F(SdlInputTest, TheSideModeButtonsFromKeysAndPad) {
    Key(SDL_SCANCODE_RETURN, true);
    PadButton(1, SDL_CONTROLLER_BUTTON_B, true);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
    EXPECT_FALSE(Input::GetButton("Fire1"));
    Key(SDL_SCANCODE_RETURN, false);
    PadButton(1, SDL_CONTROLLER_BUTTON_B, false);
    // Ctrl goes down in the frame where the other two are released, so Fire1 must not depend on
    // them.
    Key(SDL_SCANCODE_LCTRL, true);
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Submit"));
    EXPECT_FALSE(Input::GetButton("Cancel"));
    EXPECT_TRUE(Input::GetButton("Fire1"));
}

TEST_F(SdlInputTest, LosingFocusReleasesEverything) {
    Key(SDL_SCANCODE_W, true);
    PadButton(1, SDL_CONTROLLER_BUTTON_B, true);
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Frame();
    // These are ASSERTs because the checks after the focus loss would prove nothing if the buttons
    // had never been held.
    ASSERT_TRUE(Input::GetButton("Gas"));
    ASSERT_TRUE(Input::GetButton("Brake"));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // No key-up, button-up or finger-up follows. The focus event alone has to release the
    // keyboard, the controller and the touch.
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&e);
    Frame();
    EXPECT_FALSE(Input::GetButton("Gas"));
    EXPECT_FALSE(Input::GetButton("Brake"));
    ASSERT_EQ(Input::touchCount(), 1);
    // The interrupted touch stays listed for one frame as Canceled rather than Ended, so game
    // logic can tell it from a finished tap. The next frame drops it.
    EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, FingersAreIndependentTouchesInPixelsFromBottomLeft) {
    // On the 200 by 100 window, 0.25 across is x = 50 and 0.75 is x = 150. Heights are flipped:
    // 0.9 from the top is 100 - 90 = 10 from the bottom.
    Finger(SDL_FINGERDOWN, 101, 0.25f, 0.5f);
    Finger(SDL_FINGERDOWN, 202, 0.75f, 0.9f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    const Touch* a = TouchAt(50);
    const Touch* b = TouchAt(150);
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(a->position.y, 50, 0.01);
    EXPECT_NEAR(b->position.y, 10, 0.01);  // SDL counts from the top
    EXPECT_EQ(a->phase, Touch::Phase::Began);
    EXPECT_EQ(b->phase, Touch::Phase::Began);
    EXPECT_NE(a->fingerId, b->fingerId);
    // Copied now, because b points into a list that the next frame updates.
    const int idB = b->fingerId;

    // 0.8 of 200 moves this finger to x = 160. The other gets no event and must turn Stationary by
    // itself.
    Finger(SDL_FINGERMOTION, 202, 0.8f, 0.9f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(TouchAt(50)->phase, Touch::Phase::Stationary);
    ASSERT_NE(TouchAt(160), nullptr);
    EXPECT_EQ(TouchAt(160)->phase, Touch::Phase::Moved);

    // Lifting one finger leaves the other held with the same id.
    Finger(SDL_FINGERUP, 101, 0.25f, 0.5f);
    Frame();
    // The lifted finger still counts during the frame that reports Ended. One frame later it is
    // gone and the other takes index 0, which is why identity is checked by fingerId.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(TouchAt(50)->phase, Touch::Phase::Ended);
    EXPECT_EQ(TouchAt(160)->phase, Touch::Phase::Stationary);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touches()[0].fingerId, idB);
    EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Stationary);
}

// A touch carries a single phase per frame, so unlike a key tap the two edges cannot share one.
// The release is held back a frame: Began, then Ended, then no touch.
TEST_F(SdlInputTest, AQuickTapBeginsOnOneFrameAndEndsOnTheNext) {
    Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f);
    Finger(SDL_FINGERUP, 5, 0.1f, 0.1f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Began);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, TheMouseIsOneTouchAndTouchMadeMouseEventsAreIgnored) {
    // y = 20 from the top becomes 100 - 20 = 80 from the bottom. Were the second event accepted,
    // the count or the position would differ.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Mouse(SDL_MOUSEBUTTONDOWN, 90, 90, SDL_TOUCH_MOUSEID);  // SDL's copy of a finger
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_NEAR(Input::touches()[0].position.x, 10, 0.01);
    EXPECT_NEAR(Input::touches()[0].position.y, 80, 0.01);
    Mouse(SDL_MOUSEMOTION, 30, 20);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Moved);
    EXPECT_NEAR(Input::touches()[0].position.x, 30, 0.01);
    Mouse(SDL_MOUSEBUTTONUP, 30, 20);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Ended);
    Mouse(SDL_MOUSEMOTION, 60, 60);  // moving with no button down is no touch
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, TiltFromKeysElseFromTheControllersSensor) {
    Frame();
    EXPECT_EQ(Input::acceleration(), (Vec3{0, 0, -1}));
    Key(SDL_SCANCODE_Q, true);
    Frame();
    // The tilt turns gravity instead of adding to it: with x at -0.5 the other components shrink
    // so that the length stays 1.
    EXPECT_FLOAT_EQ(Input::acceleration().x, -0.5f);
    EXPECT_NEAR(Input::acceleration().length(), 1.f, 1e-5);
    Key(SDL_SCANCODE_Q, false);
    Key(SDL_SCANCODE_E, true);
    Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.5f);
    // Only queued here; it takes effect in the Frame() after the sensor event.
    Key(SDL_SCANCODE_E, false);

    // A controller rolled to the right: its sensor reads the push against
    // gravity, so the game sees gravity towards its right side.
    SDL_Event e{};
    e.type = SDL_CONTROLLERSENSORUPDATE;
    e.csensor.which = 4;
    e.csensor.sensor = SDL_SENSOR_ACCEL;
    // SDL reports acceleration in metres per second squared. The game gets it in units of gravity
    // with the sign turned: -0.3 g in gives 0.3 out, and 0.95 g gives -0.95.
    e.csensor.data[0] = -0.3f * SDL_STANDARD_GRAVITY;
    e.csensor.data[1] = 0.95f * SDL_STANDARD_GRAVITY;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_NEAR(Input::acceleration().x, 0.3f, 1e-5);
    EXPECT_NEAR(Input::acceleration().y, -0.95f, 1e-5);
    Key(SDL_SCANCODE_Q, true);  // held keys win over the sensor
    Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, -0.5f);
    Key(SDL_SCANCODE_Q, false);
    // No new sensor event was sent, so the last reading must have been kept while the key overrode
    // it.
    Frame();
    EXPECT_NEAR(Input::acceleration().x, 0.3f, 1e-5);
}

TEST_F(SdlInputTest, QuitAndLowMemoryReachTheGame) {
    int lows = 0;
    int id = Device::AddLowMemoryListener([&] { ++lows; });
    SDL_Event e{};
    e.type = SDL_APP_LOWMEMORY;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_EQ(lows, 1);
    // The listener captures a local by reference, so it is removed before that local goes away.
    Device::RemoveLowMemoryListener(id);
    EXPECT_FALSE(engine.quitRequested());
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(SdlInputTest, OtherEventsReachTheObserver) {
    int resized = 0;
    // The observer captures resized by reference and is cleared below, before the test returns and
    // resized disappears.
    SetSdlEventObserver([&](const SDL_Event& ev) {
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_RESIZED) ++resized;
    });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_RESIZED;
    SDL_PushEvent(&e);
    Frame();
    SetSdlEventObserver(nullptr);
    EXPECT_EQ(resized, 1);
}

// SDL takes a plain C function pointer, which cannot capture, so the count lives at namespace
// scope.
int g_rumbles = 0;
int SDLCALL CountRumble(void*, Uint16, Uint16) {
    ++g_rumbles;
    return 0;
}

// Unlike the tests with made-up pad ids, this one attaches a device, so SDL itself produces the
// connection and input events.
TEST_F(SdlInputTest, AConnectedControllerDrivesAndRumbles) {
    // A virtual controller goes the whole way a real one does: connection
    // event, mapping, button events from its state, rumble requests. The test
    // window never has focus, and SDL drops controller input to unfocused
    // windows unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    // SDL checks this version field and refuses the description without it.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With the axis and button counts at SDL's maxima, the controller enum values can serve
    // directly as indices for the virtual joystick below.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    desc.Rumble = &CountRumble;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    // The sink has to exist before the Frame() that handles the connection, or the log line is
    // missed.
    MemoryLogSink log;
    Frame();
    EXPECT_TRUE(log.Contains("controller connected: test pad"));

    // These calls only store state on the virtual device. SDL turns it into events at its next
    // update, during Frame().
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_BACK, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    Frame();
    EXPECT_TRUE(Input::backKeyHeld());
    EXPECT_TRUE(Input::GetButton("Brake"));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_BACK, 0);
    Frame();
    EXPECT_FALSE(Input::backKeyHeld());

    // Zeroed right before the call, so a rumble from an earlier step cannot count. Vibrate() must
    // reach the device at once, as no Frame() follows.
    g_rumbles = 0;
    Input::Vibrate();
    EXPECT_EQ(g_rumbles, 1);

    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    Frame();
    EXPECT_FALSE(Input::GetButton("Brake"));  // unplugged: nothing stays held
}

// The Gas entry is well formed, but the rejected tilt amount discards the whole file. Escape then
// works although the file never mentions Back.
TEST(SdlInputBindings, ABrokenFileFallsBackToTheBuiltInMapping) {
    auto dir = std::filesystem::temp_directory_path() / "kb-sdl-input-bindings";
    std::filesystem::create_directories(dir / "input");
    std::ofstream(dir / "input" / "bindings.json")
        << R"({"buttons":{"Gas":{"keys":["W"]}},"tilt":{"amount":9}})";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    {
        // The inner scope destroys the engine before SDL_Quit. Its content root is the temporary
        // directory, so the bindings written above are the ones read.
        Engine engine(EngineConfig{dir.string(), 1});
        engine.ResetActiveScene("T");
        // Created before InitSdlInput(), which reads the bindings and logs what is wrong with
        // them.
        MemoryLogSink log;
        ASSERT_TRUE(InitSdlInput());
        EXPECT_TRUE(log.Contains("tilt.amount"));
        EXPECT_TRUE(log.Contains("using the built-in ones"));
        engine.SetInputPoller(&PollSdlInput);
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        // Only the scancode is filled in, and no window exists: the key lookup depends on neither
        // the key symbol nor a window id.
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_PushEvent(&e);
        engine.Frame(1.f / 60);
        EXPECT_TRUE(Input::backKeyHeld());  // from the built-in mapping
        ShutdownSdlInput();
    }
    SDL_Quit();
    Input::Reset();
    std::filesystem::remove_all(dir);
}

// An unknown name costs only its own entry, unlike a bad value in the test above: W, listed after
// the unknown key, still drives Gas.
TEST(SdlInputBindings, UnknownNamesAreLoggedAndTheRestWorks) {
    auto dir = std::filesystem::temp_directory_path() / "kb-sdl-input-names";
    std::filesystem::create_directories(dir / "input");
    std::ofstream(dir / "input" / "bindings.json")
        << R"({"buttons":{"Gas":{"keys":["NoSuchKey","W"],"pad":["nosuchbutton"]}}})";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    {
        Engine engine(EngineConfig{dir.string(), 1});
        engine.ResetActiveScene("T");
        MemoryLogSink log;
        ASSERT_TRUE(InitSdlInput());
        EXPECT_TRUE(log.Contains("unknown key \"NoSuchKey\" for Gas"));
        EXPECT_TRUE(log.Contains("unknown controller input \"nosuchbutton\" for Gas"));
        engine.SetInputPoller(&PollSdlInput);
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_W;
        SDL_PushEvent(&e);
        engine.Frame(1.f / 60);
        EXPECT_TRUE(Input::GetButton("Gas"));
        ShutdownSdlInput();
    }
    SDL_Quit();
    Input::Reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kb
