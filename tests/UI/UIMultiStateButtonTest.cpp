// Multi-state and toggle buttons: stepping through states bound to game properties both ways, applying a state's
// enabled flag, text and material, the toggle's boolean property, and the XML form.

#include "framework/UI/UIButton.h"
#include "framework/UI/UIMultiStateButton.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UIToggleButton.h"
#include "framework/core/ClassManager.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/input/InputEvent.h"
#include "framework/io/XmlElement.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/CStringText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Gives no auto_increment, so the tests using it rely on the default, under which a press moves on
// to the next state. Every state is enabled explicitly, because one without the attribute would
// disable the button.
const char* const ThreeStates = "<object property='demo.option'>"
                                "<State index='0' text='zero' enabled='true'/>"
                                "<State index='1' text='one' enabled='true'/>"
                                "<State index='2' text='two' enabled='true'/></object>";

class UIMultiStateButtonTest : public ::testing::Test
{
protected:
    // Each test gets a new framework and with it a property tree of its own, so a value left at
    // "demo.option" by one test cannot reach the next.
    void SetUp() override { NewTestFramework(); }
    void TearDown() override { CGameFramework::Game = nullptr; }
    // Looks the tree up through Game on each call, so it may be used between SetUp and TearDown
    // but not after Game has been cleared.
    CPropertyTree& Tree() { return CGameFramework::Game->GetGameProperties(); }

    // Creates the object by class name through the class manager and then reads the XML into it.
    // The record and T must agree: if the created object is not a T, the result is null. XML that
    // fails to parse still yields an object, just one that has read nothing.
    template <typename T>
    std::unique_ptr<T> Read(const CClass& record, const std::string& xml)
    {
        std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(record.GetName()));
        T* typed = dynamic_cast<T*>(made.get());
        if (!typed)
            return nullptr;
        // Released after the cast has succeeded, so on the early return above made still deletes
        // the object. From here until the final return nothing owns it but the bare pointer.
        made.release();
        const auto element = ParseXml(xml);
        if (element)
            typed->ReadFromXML(*element);
        return std::unique_ptr<T>(typed);
    }

    CTempWorkingFolder Folder;
};
} // namespace

TEST_F(UIMultiStateButtonTest, PressesStepThroughTheStatesAndThePropertyFollows)
{
    // The property exists before the button is read, so the button binds to it while reading: the
    // pointer below is set without any update.
    Tree().SetProperty(CString("demo.option"), CProperty_Int(0));
    auto button = Read<CUIMultiStateButton>(Class_CUIMultiStateButton, ThreeStates);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetWidgetName(), "text");
    ASSERT_NE(button->GetBoundProperty(), nullptr);
    EXPECT_EQ(Str(button->GetText()), "zero");
    // Three presses from state 0 give 1, 2 and then 0 again, past the last of the three states.
    // The property is compared right after each press, so it must follow without waiting for an
    // update.
    const int expected[] = {1, 2, 0};
    for (int state : expected)
    {
        button->OnPressed();
        EXPECT_EQ(button->GetButtonState(), state);
        EXPECT_EQ(button->GetBoundProperty()->GetValue(), state);
    }
    EXPECT_EQ(Str(button->GetText()), "zero");
}

TEST_F(UIMultiStateButtonTest, APropertyChangeMovesTheButtonAtItsNextUpdateAndAnUnknownStateWaitsForAPress)
{
    auto button = Read<CUIMultiStateButton>(Class_CUIMultiStateButton, ThreeStates);
    ASSERT_NE(button, nullptr);
    // Nothing at the path yet: the first update makes the property, holding 0.
    EXPECT_EQ(button->GetBoundProperty(), nullptr);
    button->Update(0.01f);
    ASSERT_NE(button->GetBoundProperty(), nullptr);
    EXPECT_EQ(button->GetBoundProperty(), Tree().GetProperty(CString("demo.option"), PropertyType_Int));

    Tree().SetProperty(CString("demo.option"), CProperty_Int(2));
    // The button looks at its property when it updates, so a change made from outside is not
    // visible yet.
    EXPECT_EQ(button->GetButtonState(), 0);
    button->Update(0.01f);
    EXPECT_EQ(button->GetButtonState(), 2);
    EXPECT_EQ(Str(button->GetText()), "two");

    // No state has index 7. The button still takes the number, so it agrees with the property, but
    // with nothing to apply it keeps the text "two" until a press takes it to 0.
    Tree().SetProperty(CString("demo.option"), CProperty_Int(7));
    button->Update(0.01f);
    EXPECT_EQ(button->GetButtonState(), 7);
    EXPECT_EQ(Str(button->GetText()), "two");
    button->OnPressed();
    EXPECT_EQ(button->GetButtonState(), 0);
    EXPECT_EQ(Str(button->GetText()), "zero");

    // The largest value still moves on to 0.
    Tree().SetProperty(CString("demo.option"), CProperty_Int(2147483647));
    // The value is the largest a 32-bit int holds, so adding 1 to it before checking the range
    // would overflow. The press must come out at 0 without that.
    button->Update(0.01f);
    button->OnPressed();
    EXPECT_EQ(button->GetButtonState(), 0);

    // Invalid indices change nothing.
    button->SetButtonState(-1);
    // The valid indices are 0 to 2. Unlike a value arriving through the property, which could move
    // the button to 7, an index passed here is refused when no such state exists.
    button->SetButtonState(3);
    EXPECT_EQ(button->GetButtonState(), 0);
    button->SetButtonState(1);
    EXPECT_EQ(Str(button->GetText()), "one");
}

TEST_F(UIMultiStateButtonTest, AStateWithoutEnabledDisablesAndOneWithoutMaterialKeepsTheLast)
{
    CSmartPointer<CResourceObject_Material> first = new CResourceObject_Material(CString("ui/first.mtl"));
    // Registered under "ui/first.mtl", so the path "resources/ui/first.mtl" in the state resolves
    // to this object and no file is needed.
    CResourceObject::ResourceManager.RegisterResource(*first);
    auto button = Read<CUIMultiStateButton>(
        Class_CUIMultiStateButton, "<object><DisabledText Text='off'/>"
                                   "<State index='0' text='a' enabled='true' resource='resources/ui/first.mtl'/>"
                                   "<State index='1' text='b'/></object>");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsEnabled());
    button->SetButtonState(0);
    EXPECT_EQ(button->GetMaterial(), first.Get());
    // State 1 has neither an enabled flag nor a resource. The missing flag counts as disabled,
    // while the missing material means no change, so the first state's material stays.
    button->SetButtonState(1);
    EXPECT_FALSE(button->IsEnabled());
    // The state's text wins over the disabled text.
    EXPECT_EQ(Str(button->GetText()), "b");
    EXPECT_EQ(button->GetMaterial(), first.Get());
    button->SetButtonState(0);
    EXPECT_TRUE(button->IsEnabled());
    // The resource manager is global and outlives the test, so the entry has to be taken out again
    // before later tests run.
    CResourceObject::ResourceManager.UnregisterResource(*first);
}

TEST_F(UIMultiStateButtonTest, AHugeStateIndexIsSkippedWithAWarning)
{
    std::unique_ptr<CUIMultiStateButton> button;
    const std::string log = CaptureStdoutOf([&] {
        button = Read<CUIMultiStateButton>(Class_CUIMultiStateButton,
                                           "<object><State index='2000000000' text='x'/><State index='-1'/>"
                                           "<State index='1' text='y'/></object>");
    });
    ASSERT_NE(button, nullptr);
    // Index 1 makes the list two long, with slot 0 present though the XML never describes it. The
    // index of two billion and the -1 add nothing; sizing the list to the former would ask for an
    // enormous block.
    EXPECT_EQ(button->GetNumStates(), 2u);
    EXPECT_NE(log.find("WARNING: CUIMultiStateButton 'text': state 2000000000 skipped, beyond the last of 1024"),
              std::string::npos)
        << log;
}

TEST_F(UIMultiStateButtonTest, TheXmlFormWritesEveryStateInIndexOrder)
{
    // The states are listed with 1 before 0, so the checks after the round trip also show that
    // text and flag belong to the index and not to the position in the XML.
    auto button = Read<CUIMultiStateButton>(Class_CUIMultiStateButton,
                                            "<object property='demo.x' auto_increment='false'>"
                                            "<State index='1' text='b' enabled='true'/>"
                                            "<State index='0' text='a'/></object>");
    ASSERT_NE(button, nullptr);
    CXmlElement written(CString("object"));
    button->WriteToXML(written, true);
    auto copy = Read<CUIMultiStateButton>(Class_CUIMultiStateButton, "<object/>");
    // Reads a second time into a button that had no states, path or flag from its first XML, so
    // what is checked below comes from the written element.
    copy->ReadFromXML(written);
    EXPECT_EQ(Str(copy->GetPropertyPath()), "demo.x");
    EXPECT_FALSE(copy->AutoIncrement);
    ASSERT_EQ(copy->GetNumStates(), 2u);
    copy->SetButtonState(1);
    EXPECT_EQ(Str(copy->GetText()), "b");
    EXPECT_TRUE(copy->IsEnabled());
    // Auto increment off: a press re-applies the state.
    copy->OnPressed();
    EXPECT_EQ(copy->GetButtonState(), 1);
    // State 0 was read without an enabled flag, and that must survive writing: the copy is
    // disabled again in this state.
    copy->SetButtonState(0);
    EXPECT_FALSE(copy->IsEnabled());
}

TEST_F(UIMultiStateButtonTest, AToggleMakesItsPropertyWhenReadAndFollowsItBothWays)
{
    auto toggle = Read<CUIToggleButton>(Class_CUIToggleButton,
                                        "<object property='demo.sound'><State index='0' text='Off' enabled='true'/>"
                                        "<State index='1' text='On' enabled='true'/></object>");
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->GetClass().IsA(Class_CUITextButton));
    EXPECT_TRUE(toggle->GetClass().IsA(Class_CUIButton));
    // The cast relies on the lookup having asked for PropertyType_Bool. The property is there
    // before any update, unlike that of the multi-state button, which made its missing property at
    // the first update.
    auto* flag = static_cast<CProperty_Bool*>(Tree().GetProperty(CString("demo.sound"), PropertyType_Bool));
    ASSERT_NE(flag, nullptr);
    EXPECT_FALSE(flag->GetValue());
    EXPECT_EQ(toggle->GetBoundFlag(), flag);

    toggle->OnPressed();
    EXPECT_EQ(toggle->GetButtonState(), 1);
    EXPECT_TRUE(flag->GetValue());
    EXPECT_EQ(Str(toggle->GetText()), "On");

    // A change of the property flips the button at its next update.
    flag->Set(false);
    toggle->Update(0.01f);
    EXPECT_EQ(toggle->GetButtonState(), 0);
    EXPECT_EQ(Str(toggle->GetText()), "Off");
    // A second update with the property unchanged must leave the state alone; this would catch a
    // toggle that flips on each frame instead of on a change.
    toggle->Update(0.01f);
    EXPECT_EQ(toggle->GetButtonState(), 0);

    // Any state but 0 and 1 goes to 0 when pressed.
    auto unbound = Read<CUIToggleButton>(Class_CUIToggleButton, "<object/>");
    for (int i = 0; i < 6; ++i)
        unbound->SetButtonState(i);
    // With no State elements none of the indices tried takes hold, and the toggle is still at 0.
    // The press afterwards moves it to 1 even so, so toggling needs neither listed states nor a
    // bound property.
    EXPECT_EQ(unbound->GetButtonState(), 0);
    unbound->OnPressed();
    EXPECT_EQ(unbound->GetButtonState(), 1);
}

namespace
{
class CToggleRecorder : public CUIButtonListener
{
public:
    void OnButtonPress(CUIButton&) override { Heard += "press "; }
    void OnButtonToggle(CUIToggleButton& button) override
    {
        // The state is read while the event is being delivered, so "toggle1" also proves that the
        // button had already changed when its listeners were told.
        Heard += "toggle" + std::to_string(button.GetButtonState()) + " ";
    }
    std::string Heard;
};
} // namespace

TEST_F(UIMultiStateButtonTest, AToggleTellsItsListenersOfATapAfterThePressAndOfAPropertyChangeAlone)
{
    auto toggle = Read<CUIToggleButton>(Class_CUIToggleButton,
                                        "<object property='demo.music'><State index='0' text='Off' enabled='true'/>"
                                        "<State index='1' text='On' enabled='true'/></object>");
    ASSERT_NE(toggle, nullptr);
    CToggleRecorder heard;
    toggle->RegisterButtonListener(heard);
    // One left-button event at the default position serves as both the down and the up of a tap.
    // The listener hears the press first and then the toggle to state 1.
    const CUIMouseEvent tap(C2DVector(), C2DVector(), CInputEvent(nullptr, EGameInputControl_Key_Mouse1_Left), 0);
    toggle->OnMouseDown(tap);
    toggle->OnMouseUp(tap);
    EXPECT_EQ(heard.Heard, "press toggle1 ");

    heard.Heard.clear();
    // Changing the property directly brings no press. The toggle is announced from the next
    // update, when the button notices the new value.
    toggle->GetBoundFlag()->Set(false);
    toggle->Update(0.01f);
    EXPECT_EQ(heard.Heard, "toggle0 ");
    // Setting a state directly applies it without telling anyone.
    toggle->SetButtonState(1);
    EXPECT_EQ(heard.Heard, "toggle0 ");
    // The recorder is declared after the toggle and is therefore destroyed first, so it has to be
    // unregistered while both still exist.
    toggle->UnregisterButtonListener(heard);
}

TEST_F(UIMultiStateButtonTest, APathHoldingAnotherKindBindsNothingAndLooksAgainEveryFrameWithoutABlock)
{
    // The path holds a float, while the multi-state button looks for an int and the toggle for a
    // bool. Neither may bind to it or replace it.
    Tree().SetProperty(CString("demo.kind"), CProperty_Float(1.5f));
    auto button = Read<CUIMultiStateButton>(
        Class_CUIMultiStateButton, "<object property='demo.kind'><State index='0'/><State index='1'/></object>");
    auto toggle = Read<CUIToggleButton>(Class_CUIToggleButton, "<object property='demo.kind'/>");
    button->Update(0.01f);
    toggle->Update(0.01f);
    EXPECT_EQ(button->GetBoundProperty(), nullptr);
    EXPECT_EQ(toggle->GetBoundFlag(), nullptr);
    // Both buttons have been updated once before the count starts. Being unbound, they search for
    // their property again in each of the five frames, and that repeated lookup must not allocate.
    const size_t before = AllocationCounter::Count();
    for (int frame = 0; frame < 5; ++frame)
    {
        button->Update(0.01f);
        toggle->Update(0.01f);
    }
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    EXPECT_EQ(button->GetBoundProperty(), nullptr);
    // With nothing bound, the press must not write its new state to the path; the float keeps its
    // 1.5.
    button->OnPressed();
    auto* kept = static_cast<CProperty_Float*>(Tree().GetProperty(CString("demo.kind"), PropertyType_Float));
    ASSERT_NE(kept, nullptr);
    EXPECT_FLOAT_EQ(kept->GetValue(), 1.5f);
}
