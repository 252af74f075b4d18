// The input manager: polling devices, offering events listener by listener, registration rules, the characters of
// key controls, and the UI manager's place as first listener and first device.

#include "InputTestSupport.h"

#include "framework/UI/UIInputDevice.h"
#include "framework/UI/UIManager.h"
#include "framework/game/GameFramework.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class InputManagerTest : public InputManagerFixture
{
protected:
    // Two devices: the first posts A, Mouse1 and B, the second Mouse1 and the text control.
    void AddTwoDevices()
    {
        First = new CTestDevice({11, 78, 12});
        // It has to be another class, because the manager takes only one device of each.
        Second = new COtherTestDevice({78, 137});
        ASSERT_TRUE(Manager.AddInputDevice(First));
        ASSERT_TRUE(Manager.AddInputDevice(Second));
    }

    CTestDevice* First = nullptr;
    CTestDevice* Second = nullptr;
};

// Given to a listener as its answer, this makes it consume the left mouse button and let the other
// events pass.
bool IsMouse1(const CInputEvent& event)
{
    return event.Value == EGameInputControl_Key_Mouse1_Left;
}
} // namespace

TEST_F(InputManagerTest, ListenersAreOfferedEventsInTurnAndAConsumedEventGoesNoFurther)
{
    AddTwoDevices();
    CRecordingListener consumesMouse(IsMouse1), rest;
    Manager.AddInputEventListener(&consumesMouse);
    Manager.AddInputEventListener(&rest);
    Manager.GetInput(false);

    // The first listener sees all five events, including the two it consumes; those two are
    // missing from the second listener's list and from what is left.
    EXPECT_EQ(consumesMouse.Seen, (std::vector<int>{11, 78, 12, 78, 137}));
    EXPECT_EQ(rest.Seen, (std::vector<int>{11, 12, 137}));
    // Nobody consumed these: they stay readable until the next poll, which starts afresh.
    EXPECT_EQ(EventsLeft(), (std::vector<int>{11, 12, 137}));
    for (const CInputEvent& event : Manager.GetEvents())
        EXPECT_EQ(event.Control, Manager.GetControlMap().GetControl(event.Value));
    Manager.GetInput(false);
    EXPECT_EQ(EventsLeft(), (std::vector<int>{11, 12, 137}));
    // Three events from each of the two polls; leftovers of the first were not offered again.
    EXPECT_EQ(rest.Seen.size(), 6u);
}

TEST_F(InputManagerTest, ListenersAndDeviceClassesRegisterOnce)
{
    CRecordingListener listener, stranger;
    Manager.AddInputEventListener(&listener);
    Manager.AddInputEventListener(&listener);
    // Removing a listener that was never added must leave the list as it is.
    Manager.RemoveInputEventListener(&stranger);
    EXPECT_EQ(Manager.GetListeners(), std::vector<CInputEventListener*>{&listener});

    AddTwoDevices();
    // The manager refuses this device and does not take it over, so the test has to free it.
    std::unique_ptr<CTestDevice> again(new CTestDevice({11}));
    EXPECT_FALSE(Manager.AddInputDevice(again.get()));
    EXPECT_EQ(Manager.GetInputDevices(), (std::vector<CInputDevice*>{First, Second}));

    Manager.GetInput(false);
    // Five, not ten: the listener was added twice but is called once for each event.
    EXPECT_EQ(listener.Seen.size(), 5u);
    Manager.RemoveInputEventListener(&listener);
    EXPECT_TRUE(Manager.GetListeners().empty());
}

TEST_F(InputManagerTest, ADisabledDeviceIsNotPolledUntilEnabledAgain)
{
    AddTwoDevices();
    First->Enabled = false;
    Manager.GetInput(false);
    EXPECT_EQ(First->Polls, 0);
    // Only the second device's events are there; one disabled device does not hold up the others.
    EXPECT_EQ(EventsLeft(), (std::vector<int>{78, 137}));
    First->Enabled = true;
    Manager.GetInput(false);
    EXPECT_EQ(First->Polls, 1);
    EXPECT_EQ(EventsLeft(), (std::vector<int>{11, 78, 12, 78, 137}));
}

TEST_F(InputManagerTest, TheUIOnlyFlagChangesNothingThatIsPolledOrOffered)
{
    AddTwoDevices();
    CRecordingListener listener;
    Manager.AddInputEventListener(&listener);
    Manager.SetUIOnly(true);
    EXPECT_TRUE(Manager.IsUIOnly());
    Manager.GetInput(false);
    // The same five events in the same order as without the flag.
    EXPECT_EQ(listener.Seen, (std::vector<int>{11, 78, 12, 78, 137}));
}

TEST_F(InputManagerTest, ListenersThatLeaveJoinOrPollDuringThePassAreSafe)
{
    AddTwoDevices();
    // On the heap, because the first listener deletes it in the middle of the pass; the manager
    // must not call it afterwards.
    CRecordingListener* third = new CRecordingListener();
    CRecordingListener late;
    // The first leaves at its first event and takes the third with it; the second adds a late one and polls again.
    CRecordingListener first([&](const CInputEvent&) {
        // Leaves the list while the manager is going through it, so the pass has to stand a change
        // at its current place.
        Manager.RemoveInputEventListener(&first);
        Manager.RemoveInputEventListener(third);
        delete third;
        third = nullptr;
        return false;
    });
    CRecordingListener second([&](const CInputEvent& event) {
        // Runs for each of the five events, but registering once means that only the first call
        // adds anything.
        Manager.AddInputEventListener(&late);
        // A poll from inside a pass has to do nothing, or it would replace the events being
        // offered; the single poll counted below shows that it did.
        Manager.GetInput(false);
        return IsMouse1(event);
    });
    Manager.AddInputEventListener(&first);
    Manager.AddInputEventListener(&second);
    Manager.AddInputEventListener(third);

    Manager.GetInput(false);
    EXPECT_EQ(first.Seen, std::vector<int>{11});
    EXPECT_EQ(second.Seen, (std::vector<int>{11, 78, 12, 78, 137}));
    // Joined behind the second listener during the pass and still got its turn, without the two
    // mouse events the second had consumed.
    EXPECT_EQ(late.Seen, (std::vector<int>{11, 12, 137}));
    EXPECT_EQ(First->Polls, 1);
    EXPECT_EQ(Manager.GetListeners(), (std::vector<CInputEventListener*>{&second, &late}));
}

TEST_F(InputManagerTest, ADeviceAddedWhilePollingIsPolledInTheSamePass)
{
    CTestDevice* first = new CTestDevice({11});
    COtherTestDevice* second = new COtherTestDevice({137});
    // Adds a device while the manager is going through its device list, which may move the list's
    // storage.
    first->OnPoll = [&] { Manager.AddInputDevice(second); };
    Manager.AddInputDevice(first);
    Manager.GetInput(false);
    EXPECT_EQ(EventsLeft(), (std::vector<int>{11, 137}));
}

TEST(InputManager, KeyControlsStandForTheirCharacters)
{
    const struct
    {
        unsigned int Control;
        bool Shift;
        // Zero stands for no character.
        char Character;
    } cases[] = {
        {11, false, 'a'}, {11, true, 'A'}, {36, false, 'z'}, {36, true, 'Z'}, {1, false, '0'}, {1, true, ')'},
        {2, true, '!'},   {10, false, '9'}, {10, true, '('}, {0, true, ' '},  {0, false, ' '}, {60, false, ','},
        {60, true, '<'},  {63, true, '+'},  {65, false, '\''}, {65, true, '"'}, {50, false, 0},  {37, true, 0},
        {59, false, 0},   {66, true, 0},    {78, false, 0},  {137, false, 0}, {1000, true, 0},
    };
    // Letters run from 11 to 36 and digits from 1 to 10, so 36 = 11 + 25 gives z. Shift picks the
    // other character of the key, and a number far outside the controls, such as 1000, gives zero
    // instead of being looked up.
    for (const auto& c : cases)
        EXPECT_EQ(CInputManager::GetInputAsAscii(c.Control, c.Shift), c.Character) << c.Control << " " << c.Shift;
}

TEST_F(InputManagerTest, TheUIManagerIsTheFirstListenerWithTheFirstDeviceAndLeavesWhenDestroyed)
{
    CTempWorkingFolder folder;
    CGameFramework* game = nullptr;
    CaptureStdoutOf([&] { game = NewTestFramework(); });
    CUIManager* ui = game->UIManager.Get();
    ASSERT_NE(ui, nullptr);
    ASSERT_FALSE(Manager.GetListeners().empty());
    // The cast gives the address of the listener part, which is what the list holds.
    EXPECT_EQ(Manager.GetListeners().front(), static_cast<CInputEventListener*>(ui));
    ASSERT_FALSE(Manager.GetInputDevices().empty());
    EXPECT_EQ(&Manager.GetInputDevices().front()->GetClass(), &Class_CUIInputDevice);

    // A second framework's UI manager keeps the one device of its class.
    CaptureStdoutOf([&] { delete game; });
    // Destroying the framework has to take the UI manager off the list, or the next poll would
    // call a deleted listener.
    EXPECT_TRUE(Manager.GetListeners().empty());
    CaptureStdoutOf([&] { game = NewTestFramework(); });
    // Still one: a second framework does not add another device of the same class, while its UI
    // manager registers as a new listener.
    EXPECT_EQ(Manager.GetInputDevices().size(), 1u);
    EXPECT_EQ(Manager.GetListeners().size(), 1u);
    CaptureStdoutOf([&] { delete game; });
}
