// The game input component: the devices a game description names, its written form, and polling only while the game
// has focus.

#include "InputTestSupport.h"

#include "framework/UI/UIInputDevice.h"
#include "framework/game/GameFramework.h"
#include "framework/input/InputDevice_Mouse.h"
#include "framework/input/InputDevice_PlatformNative.h"
#include "framework/input/InputDevice_Stylus.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/LogLines.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A device class registered without a factory.
CClass NoFactoryDevice("CTestNoFactoryDevice", nullptr, &Class_CInputDevice);

// A class whose factory makes a mouse: the manager refuses it while a mouse is there.
CObjectBase* MakeMouse()
{
    // The result is an ordinary CInputDevice_Mouse, named from the mouse class's own record; the
    // alias is only the name by which the factory is found.
    return new CInputDevice_Mouse(Class_CInputDevice_Mouse.GetUniqueObjectName());
}
CClass MouseAlias("CTestMouseAlias", MakeMouse, &Class_CInputDevice);

// Each test gets a whole framework, and the component under test is that framework's own
// CGameInput. The devices it reads show up in the base fixture's Manager, which is where the tests
// look for them.
class GameInputTest : public InputManagerFixture
{
protected:
    void SetUp() override
    {
        InputManagerFixture::SetUp();
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
        // Borrowed from Game, so it must not be used once TearDown has deleted the framework.
        Input = Game->GameInput;
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the framework's UI manager takes itself off the manager's
        // listeners when it is destroyed, so the base fixture has to be still in place.
        CaptureStdoutOf([&] { delete Game; });
        InputManagerFixture::TearDown();
    }

    // Reads the component's element with these children; returns what went to standard output.
    std::string Read(const std::string& children)
    {
        std::unique_ptr<CXmlElement> element = Parse("<GameComponent class='CGameInput'>" + children +
                                                     "</GameComponent>");
        return CaptureStdoutOf([&] { Input->ReadFromXML(*element); });
    }

    // Copies the names in the manager's order, so that a list taken before Manager.Reset() can be
    // compared with one taken after it.
    std::vector<std::string> DeviceClasses() const
    {
        std::vector<std::string> names;
        for (const CInputDevice* device : Manager.GetInputDevices())
            names.push_back(device->GetClass().GetName().c_str());
        return names;
    }

    // A member, so the temporary folder is there before SetUp builds the framework and until after
    // TearDown has deleted it.
    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CGameInput* Input = nullptr;
};
} // namespace

TEST_F(GameInputTest, TwoElementsOfOneClassGiveOneDeviceThatReadsBoth)
{
    Read("<InputDevice class='CInputDevice_Mouse' name='FirstMouse'/><Other class='CInputDevice_Stylus'/>"
         "<InputDevice class='CInputDevice_Mouse' name='SecondMouse'/>");
    // The first entry is the device the framework's UI manager brought along, which puts the mouse
    // at index 1.
    EXPECT_EQ(DeviceClasses(), (std::vector<std::string>{"CUIInputDevice", "CInputDevice_Mouse"}));
    // The second element was read into the device the first one had made, so the later name wins.
    EXPECT_EQ(Manager.GetInputDevices()[1]->GetName().GetString(), "SecondMouse");
    EXPECT_TRUE(Input->HasInputDevice(Class_CInputDevice_Mouse));
    // A device stands for its registered parent too.
    EXPECT_TRUE(Input->HasInputDevice(Class_CInputDevice));
    EXPECT_FALSE(Input->HasInputDevice(Class_CInputDevice_Stylus));
}

TEST_F(GameInputTest, ClassesThatGiveNoNewDeviceAreSkipped)
{
    // A mouse has to be there first, or the alias case would have nothing to collide with.
    Read("<InputDevice class='CInputDevice_Mouse'/>");
    CLogLines log;
    const struct
    {
        const char* Class;
        size_t Reports;
    } cases[] = {
        {"CNoSuchDevice", 0},        // not registered: silently
        {"", 0},                     // no class at all
        {"CTestNoFactoryDevice", 1}, // reported
        {"CWorldObject", 0},         // made, not a device: freed
        {"CTestMouseAlias", 0},      // makes a second mouse: refused and freed
    };
    for (const auto& c : cases)
    {
        const std::string out = Read(std::string("<InputDevice class='") + c.Class + "'/>");
        EXPECT_EQ(CountReports(out), c.Reports) << c.Class;
        // A count of zero reports would still let other output through, so the silent cases must
        // print nothing at all.
        if (!c.Reports)
        {
            EXPECT_EQ(out, "") << c.Class;
        }
    }
    EXPECT_EQ(log.Text, "");
    // Checked once after the loop: had one of the cases added a device, it would still be in the
    // list.
    EXPECT_EQ(DeviceClasses(), (std::vector<std::string>{"CUIInputDevice", "CInputDevice_Mouse"}));
}

TEST_F(GameInputTest, AWrittenDescriptionReadsBackToTheSameDevices)
{
    Read("<InputDevice class='CInputDevice_PlatformNative'/><InputDevice class='CInputDevice_Stylus'/>");
    const std::vector<std::string> before = DeviceClasses();
    // Three are the UI manager's device and the two just read.
    ASSERT_EQ(before.size(), 3u);

    CXmlElement written(CString("GameComponent"));
    Input->WriteToXML(written, true);
    size_t children = 0;
    for (const CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
    {
        ASSERT_TRUE(child->hasTagName("InputDevice"));
        // The UI device is written like the others, so child 0 is compared with CUIInputDevice and
        // the order has to match as well.
        EXPECT_EQ(child->getStringAttribute("class", CString()), before[children].c_str());
        ++children;
    }
    // The loop checks only the children it finds; this count catches a device that was left out.
    EXPECT_EQ(children, before.size());

    // Emptied first, so that the equal list below comes from reading and not from devices still
    // registered.
    Manager.Reset();
    CaptureStdoutOf([&] { Input->ReadFromXML(written); });
    EXPECT_EQ(DeviceClasses(), before);
}

TEST_F(GameInputTest, WithoutFocusNothingIsPolledOrOfferedAndTheLastEventsStay)
{
    CTestDevice* device = new CTestDevice({78});
    Manager.AddInputDevice(device);
    CRecordingListener listener;
    Manager.AddInputEventListener(&listener);

    // The run with focus shows that the device and the listener are connected, which gives the
    // unchanged counts below their meaning.
    Game->HasFocus = true;
    Game->Update(0.02f);
    EXPECT_EQ(device->Polls, 1);
    EXPECT_EQ(listener.Seen, std::vector<int>{78});

    Game->HasFocus = false;
    Game->Update(0.02f);
    Game->Update(0.02f);
    EXPECT_EQ(device->Polls, 1);
    EXPECT_EQ(listener.Seen, std::vector<int>{78});
    // A poll starts the event list afresh, and no poll came after the focus was lost, so the 78 is
    // still there.
    EXPECT_EQ(EventsLeft(), std::vector<int>{78});
    // The manager holds a plain pointer to this local listener, so it must go before the test
    // returns.
    Manager.RemoveInputEventListener(&listener);
}

TEST_F(GameInputTest, ASecondComponentAddsNoControlsAndUpdatesNothing)
{
    CInputControlBase* space = Manager.GetControlMap().GetControl(EGameInputControl_Key_Space);
    {
        // The inner scope ends the second component's life before the checks, so they cover its
        // destructor too.
        CGameInput second(CIndexedString(CString("SecondInput"), CIndexedString::NoNumber));
        EXPECT_TRUE(second.UpdateWhenPaused());
        second.Update(0.02f);
    }
    EXPECT_EQ(Manager.GetControlMap().GetControl(EGameInputControl_Key_Space), space);
    // 138 is one past the text control's 137, so a control here would mean that something was
    // appended to the map.
    EXPECT_EQ(Manager.GetControlMap().GetControl(static_cast<EGameInputControl>(138)), nullptr);
}
