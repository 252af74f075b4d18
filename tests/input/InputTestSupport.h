#pragma once
// Devices and listeners for the input tests, and a fixture that starts from an empty static input manager with the
// game's controls.

#include "framework/input/GameInput.h"
#include "framework/input/InputDevice.h"
#include "framework/input/InputEventListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

// Posts an event for each of its numbers at every poll and counts the polls.
class CTestDevice : public CInputDevice
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CTestDevice(const CIndexedString& name) : CInputDevice(name) {}
    CTestDevice(std::initializer_list<int> posts);

    bool GetInput(CControlMap& controls, std::vector<CInputEvent>& events) override;

    std::vector<int> Posts;
    int Polls = 0;
    // Called after the events are appended.
    std::function<void()> OnPoll;
};

// The same again under a class of its own.
class COtherTestDevice : public CTestDevice
{
public:
    DECLARE_OBJECT_CLASS()

    explicit COtherTestDevice(const CIndexedString& name) : CTestDevice(name) {}
    COtherTestDevice(std::initializer_list<int> posts);
};

DECLARE_OBJECT_CLASS_RECORD(CTestDevice)
DECLARE_OBJECT_CLASS_RECORD(COtherTestDevice)

// Records the numbers it is offered and consumes those the rule picks.
class CRecordingListener : public CInputEventListener
{
public:
    CRecordingListener() = default;
    explicit CRecordingListener(std::function<bool(const CInputEvent&)> consume) : Consume(std::move(consume)) {}

    bool OnInputEvent(const CInputEvent& event) override
    {
        Seen.push_back(event.Value);
        return Consume && Consume(event);
    }

    std::vector<int> Seen;
    std::function<bool(const CInputEvent&)> Consume;
};

// The static manager emptied before and after each test; the game's controls are in it.
class InputManagerFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        Manager.Reset();
        CGameInput::AddControls(Manager.GetControlMap());
    }
    void TearDown() override { Manager.Reset(); }

    // The numbers of the events left after the latest poll.
    std::vector<int> EventsLeft() const
    {
        std::vector<int> values;
        for (const CInputEvent& event : Manager.GetEvents())
            values.push_back(event.Value);
        return values;
    }

    CInputManager& Manager = CGameInput::InputManager;
};
