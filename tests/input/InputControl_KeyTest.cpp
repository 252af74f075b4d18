// The one key-state rule every input device moves keys by.

#include "framework/input/InputControl_Key.h"

#include "support/FakeKeyClock.h"

#include <gtest/gtest.h>

namespace
{
class InputControl_KeyTest : public testing::Test
{
protected:
    // The clock starts at 50 fake seconds and moves only when a test moves it, so the repeat delay
    // does not depend on how fast the test runs.
    CFakeKeyClock Clock{50.0};
    double& FakeSeconds = CFakeKeyClock::Seconds;
    CInputControl_Key Key{"EGameInputControl_Key_A"};
};
} // namespace

TEST_F(InputControl_KeyTest, PressedHeldAndReleasedEachHoldForTheirUpdatesOnly)
{
    // The clock stands still through all four rows, so the flags follow from the order of the
    // updates alone.
    const struct
    {
        bool Down;
        bool Pressed;
        bool Held;
        bool Released;
    } steps[] = {
        {true, true, true, false},
        {true, false, true, false},
        {false, false, false, true},
        {false, false, false, false},
    };
    int step = 0;
    for (const auto& s : steps)
    {
        Key.UpdateKeyState(s.Down);
        EXPECT_EQ(Key.GetKeyPressed(), s.Pressed) << step;
        EXPECT_EQ(Key.GetHeld(), s.Held) << step;
        EXPECT_EQ(Key.GetKeyReleased(), s.Released) << step;
        ++step;
    }
}

TEST_F(InputControl_KeyTest, RepeatStartsAfterAThirdOfASecondAndLastsUntilTheRelease)
{
    Key.UpdateKeyState(true);
    const double pressed = FakeSeconds;
    // Half a second of frames at 20 ms.
    for (int frame = 1; frame <= 25; ++frame)
    {
        FakeSeconds = pressed + 0.02 * frame;
        Key.UpdateKeyState(true);
        // Frame 15 is at 0.30 s and does not repeat yet; frame 16, at 0.32 s, does. The small
        // margin keeps rounding from tipping frame 15 over.
        EXPECT_EQ(Key.GetRepeat(), frame * 0.02 > 0.3 + 1e-6) << frame;
    }
    Key.UpdateKeyState(false);
    EXPECT_FALSE(Key.GetRepeat());

    // A new press waits its own delay.
    FakeSeconds += 1.0;
    Key.UpdateKeyState(true);
    FakeSeconds += 0.2;
    Key.UpdateKeyState(true);
    // Only 0.2 s into the new press; a delay counted from the first press would have run out long
    // ago.
    EXPECT_FALSE(Key.GetRepeat());
}
