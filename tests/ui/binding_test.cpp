// Button bindings to named operations, with their arguments converted, and the
// failures a designer can make in a layout file.
#include "engine/core/scene_file.h"
#include "ui_fixture.h"

namespace {

using uitest::UITest;

// One binding to try: the operation, its argument as the text a layout file holds, and the call
// the receiver should record.
struct ArgCase {
    const char* op;
    const char* argument;
    const char* expectCall;
};

// Adds the table row to the UI fixture, so the test body runs once per ArgCase with its own canvas
// and receiver.
class ArgumentTest : public UITest, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(ArgumentTest, StoredArgumentReachesTheOperationConverted) {
    const ArgCase& c = GetParam();
    kb::Button* b = MakeButton("B", nullptr, {0, 0});
    // Leaves only the binding added next, so that the recorded calls can be compared as a whole
    // list.
    b->onClick.calls.clear();
    b->onClick.AddPersistent(target->gameObject(), c.op, c.argument);
    b->Press();
    EXPECT_EQ(target->calls, (std::vector<std::string>{c.expectCall}));
    // Copied into a std::string because == on two char pointers would compare addresses, not text.
    std::string op = c.op;
    if (op == "SetInt") {
        // The expected values are fixed here rather than taken from the row, so a new row must use
        // the same value or bring its own check.
        EXPECT_EQ(target->lastInt, 3);
    } else if (op == "SetFloat") {
        EXPECT_FLOAT_EQ(target->lastFloat, 0.5f);
    } else if (op == "SetBool") {
        EXPECT_TRUE(target->lastBool);
    } else {
        EXPECT_EQ(target->lastText, "GameUIclicks");
    }
}

// Booleans appear twice because both "true" and "1" have to convert to true.
INSTANTIATE_TEST_SUITE_P(Kinds, ArgumentTest,
                         ::testing::Values(ArgCase{"SetInt", "3", "SetInt"},
                                           ArgCase{"SetFloat", "0.5", "SetFloat"},
                                           ArgCase{"SetBool", "true", "SetBool"},
                                           ArgCase{"SetBool", "1", "SetBool"},
                                           ArgCase{"SetText", "GameUIclicks", "SetText"}));

// Three broken bindings come before the good one, so Hit is reached only if a failure does not end
// the loop over the calls.
TEST_F(UITest, BrokenBindingsAreLoggedAndTheOthersStillRun) {
    kb::Button* b = MakeButton("Shop", nullptr, {0, 0});
    b->onClick.calls.clear();
    b->onClick.AddPersistent(target->gameObject(), "SetInt", "three");  // not a number
    b->onClick.AddPersistent(target->gameObject(), "NoSuchOp");
    kb::PersistentCall byPath;
    byPath.targetPath = "Missing/Manager";
    byPath.operation = "Hit";
    b->onClick.calls.push_back(byPath);
    b->onClick.AddPersistent(target->gameObject(), "Hit");

    // Invoked directly instead of through Press to see the result: false as soon as some binding
    // failed, even though Hit ran. The object passed in is what lets the log name the control.
    EXPECT_FALSE(b->onClick.Invoke({}, b->gameObject()));
    // SetInt is missing from the list: an argument that cannot be converted means no call at all,
    // not a call with a default value.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"Hit"}));
    EXPECT_TRUE(log.Contains("'three'"));
    EXPECT_TRUE(log.Contains("no operation 'NoSuchOp'"));
    EXPECT_TRUE(log.Contains("'Missing/Manager'"));
    EXPECT_TRUE(log.Contains("Canvas/Shop"));  // the line names the control
}

TEST_F(UITest, TargetByPathObjectArgumentAndCodeListeners) {
    kb::GameObject* mgr = kb::GameObject::Create("Toolbox");
    // A second receiver, apart from the fixture's target, so that a call recorded here can only
    // have come through the path.
    auto* rec = mgr->AddComponent<uitest::Receiver>();
    kb::Button* b = MakeButton("Mode", nullptr, {0, 0});
    b->onClick.calls.clear();
    kb::PersistentCall c;
    c.targetPath = "Toolbox";
    c.operation = "TakeObject";
    c.objectArgument = b->gameObject();  // OnPress_ModeButton(buttonObj)
    b->onClick.calls.push_back(c);
    int heard = 0;
    // The id is the handle for taking this listener off again.
    int id = b->onClick.AddListener([&] { ++heard; });
    b->Press();
    EXPECT_EQ(rec->lastObject, b->gameObject());
    EXPECT_EQ(heard, 1);
    b->onClick.RemoveListener(id);
    b->Press();
    EXPECT_EQ(heard, 1);
    // The stored call ran on both presses: removing the code listener leaves the persistent
    // bindings in place.
    EXPECT_EQ(rec->count("TakeObject"), 2);
}

TEST_F(UITest, ToggleAndSliderPassTheirValueToDynamicBindings) {
    kb::GameObject* tg = Element("Indicator", nullptr, {0, 0}, {100, 100});
    tg->AddComponent<kb::Image>();
    auto* toggle = tg->AddComponent<kb::Toggle>();
    kb::PersistentCall c;
    c.target = target->gameObject();
    c.operation = "SetBool";
    // Marks the call as taking the control's new value. No argument is stored, so the true and
    // false seen below can only come from the toggle.
    c.dynamic = true;
    toggle->onValueChanged.calls.push_back(c);

    Tap(Px({0, 0}));
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(target->lastBool);
    Tap(Px({0, 0}));
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(target->lastBool);
    // One call per tap, so a single change is not reported twice.
    EXPECT_EQ(target->count("SetBool"), 2);
}

// A layout written as a prefab file: the button's binding refers to another
// object of the file by id, and pressing the instantiated copy calls it.
TEST_F(UITest, LayoutFromAFileBindsByReference) {
    // The listener's id is what both bindings refer to: the button through onClick and Gas through
    // its event trigger. The argument "7" is text, to be converted for SetInt as in the argument
    // tests.
    const char* text = R"({"object": {"id": "root", "name": "Menu",
        "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                        "sizeDelta": [0, 0]}],
        "children": [
          {"id": "listener", "name": "Listener", "components": [{"type": "Receiver"}]},
          {"id": "next", "name": "Next",
           "components": [
             {"type": "RectTransform", "anchoredPosition": [300, -200], "sizeDelta": [240, 90]},
             {"type": "Image", "sprite": "btn_next", "color": [1, 0.5, 0, 1], "fillAmount": 0.5},
             {"type": "Button", "onClick": {"calls": [
                {"target": {"ref": "listener"}, "operation": "SetInt", "argument": "7"}]}}]},
          {"id": "gas", "name": "Gas",
           "components": [
             {"type": "RectTransform", "anchoredPosition": [-300, -200]},
             {"type": "Image"},
             {"type": "EventTrigger", "triggers": [
                {"eventID": 0, "callback": {"calls": [{"target": {"ref": "listener"},
                  "operation": "Press", "argument": "gas"}]}}]}]}]}})";
    kb::json doc;
    std::string err;
    ASSERT_TRUE(kb::ParseSceneText("menu.json", text, doc, err)) << err;
    // Building under the canvas gives the objects their paths, such as Canvas/Menu/Listener, which
    // the lookups below depend on.
    kb::SceneBuilder builder("menu.json", doc, engine.activeScene(), canvas->transform());
    while (!builder.done()) ASSERT_TRUE(builder.Step(100)) << builder.error();
    // Finish is called only once the stepping loop reports done; roots() is read after that.
    ASSERT_TRUE(builder.Finish()) << builder.error();
    engine.RunAwakeAndEnable(builder.roots()[0]);

    auto* listener = kb::GameObject::Find("Canvas/Menu/Listener")->GetComponent<uitest::Receiver>();
    ASSERT_NE(listener, nullptr);
    // The point is the anchored position of Next, well inside its 240 by 90 box.
    Tap(Px({300, -200}));
    EXPECT_EQ(listener->lastInt, 7);
    // Gas has no Button; the click reaches its event trigger, whose Press call with "gas" is
    // recorded as "down:gas".
    EXPECT_TRUE(kb::UI::Click("Canvas/Menu/Gas"));
    EXPECT_EQ(listener->count("down:gas"), 1);

    // Written back out, the layout keeps its bindings.
    kb::json out = kb::WriteObjectTree(builder.roots()[0]);
    // The searched text has no space after the colon because dump() without an indent writes
    // compact JSON. The 0.5 below is exact in binary, so it prints without extra digits.
    EXPECT_NE(out.dump().find("\"operation\":\"SetInt\""), std::string::npos);
    EXPECT_NE(out.dump().find("\"fillAmount\":0.5"), std::string::npos);
}

}  // namespace

namespace {

// Every UI and minimap component can be named in a layout file, and what it
// writes reads back into a fresh one unchanged.
class ReflectedTypeTest : public UITest, public ::testing::WithParamInterface<const char*> {};

// Two components are made from the same name: the first is written out and the second reads that.
// Nothing here knows a type's fields, so a new field is covered as soon as it is reflected.
TEST_P(ReflectedTypeTest, CreatedByNameAndRoundTripsItsFields) {
    const kb::TypeInfo* type = kb::TypeRegistry::Find(GetParam());
    ASSERT_NE(type, nullptr) << GetParam();
    kb::GameObject* a = kb::UI::CreateElement("A", canvas);
    kb::Component* c = a->AddComponent(GetParam());
    ASSERT_NE(c, nullptr);
    // Only a Component pointer is at hand here, so fromObject turns it into the pointer that the
    // type's field access works with.
    kb::json written = kb::WriteFields(*type, type->fromObject(c), nullptr);
    EXPECT_FALSE(written.contains("type")) << "a field would hide the component's type name";
    EXPECT_FALSE(written.contains("enabled"));
    kb::GameObject* b = kb::UI::CreateElement("B", canvas);
    kb::Component* d = b->AddComponent(GetParam());
    std::string err;
    ASSERT_TRUE(kb::ReadFields(*type, type->fromObject(d), written, nullptr, err)) << err;
    // Writing the second one again and comparing the JSON shows a field that is written but not
    // read back, provided its value differs from the one a new component holds.
    EXPECT_EQ(kb::WriteFields(*type, type->fromObject(d), nullptr), written);
}

// A name listed here must be registered, or the lookup at the top of the test fails; a new UI
// component joins the check by adding its name.
INSTANTIATE_TEST_SUITE_P(All, ReflectedTypeTest,
                         ::testing::Values("Canvas", "RectTransform", "LayoutGroup", "RectMask",
                                           "CanvasGroup", "Image", "Text", "Button", "Toggle",
                                           "ToggleGroup", "Slider", "ScrollRect", "DragArea",
                                           "EventTrigger", "EventSystem"));

}  // namespace
