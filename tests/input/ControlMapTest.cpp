// The game's named controls: the vocabulary the game input component builds, lookups by number and by name, and the
// reset of each control kind.

#include "framework/input/ControlMap.h"

#include "framework/input/GameInput.h"
#include "framework/input/InputControl_AsciiBuffer.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Checks the control map as the game input component fills it: which numbers exist, what kind and
// name each has, and how lookups and resets behave. The fixture fills a new map before each test,
// and At turns plain numbers into the enumeration so that values outside it can be tried too.
// KindOf sorts a control into one of three kinds, whose values also serve as indexes into the
// array of counts.
enum EKind
{
    Key,
    Float,
    Text
};

EKind KindOf(const CInputControlBase& control)
{
    if (dynamic_cast<const CInputControl_Key*>(&control))
        return Key;
    // Text is the fallback for whatever is neither key nor float, so a new control class would be
    // counted as text until it is added here.
    return dynamic_cast<const CInputControl_Float*>(&control) ? Float : Text;
}

class ControlMapTest : public testing::Test
{
protected:
    void SetUp() override { CGameInput::AddControls(Controls); }

    CInputControlBase* At(int value) { return Controls.GetControl(static_cast<EGameInputControl>(value)); }

    CControlMap Controls;
};
} // namespace

TEST_F(ControlMapTest, TheGameInputBuildsTheVocabularyNamedByEnumerator)
{
    int counts[3] = {0, 0, 0};
    for (int value = 0; value < 138; ++value)
    {
        CInputControlBase* control = At(value);
        // Must stop the test, because the next line dereferences the control.
        ASSERT_NE(control, nullptr) << value;
        ++counts[KindOf(*control)];
        // Names are unique, so each leads back to its own number.
        EXPECT_EQ(Controls.GetControlIndex(control->GetName()), value) << control->GetName().c_str();
    }
    // The three counts add up to 138, the number of controls looped over. Adding a control means
    // changing its kind's count, the loop bounds and any sample numbers after it.
    EXPECT_EQ(counts[Key], 107);
    EXPECT_EQ(counts[Float], 30);
    EXPECT_EQ(counts[Text], 1);
    // The first number after the list and the last one before it: both must give null instead of
    // reading outside the storage.
    EXPECT_EQ(At(138), nullptr);
    EXPECT_EQ(At(-1), nullptr);

    // The group boundaries of the list.
    const struct
    {
        int Value;
        const char* Name;
        EKind Kind;
    } samples[] = {
        {0, "EGameInputControl_Key_Space", Key},
        {10, "EGameInputControl_Key_9", Key},
        {37, "EGameInputControl_Key_F1", Key},
        {59, "EGameInputControl_Key_Back", Key},
        {66, "EGameInputControl_Key_BackTick", Key},
        {77, "EGameInputControl_Key_Cursor_Right", Key},
        {78, "EGameInputControl_Key_Mouse1_Left", Key},
        {89, "EGameInputControl_Key_Mouse4_Right", Key},
        {96, "EGameInputControl_Controller_DPad_Center", Key},
        {97, "EGameInputControl_Controller_Analog_XAxis", Float},
        {113, "EGameInputControl_Controller_Cursor_ZAxis", Float},
        {114, "EGameInputControl_Controller_Button_A", Key},
        {118, "EGameInputControl_Controller_Button_Start", Key},
        {120, "EGameInputControl_Cursor1_XAxis", Float},
        {127, "EGameInputControl_Cursor4_YAxis", Float},
        {128, "EGameInputControl_Stylus_Pressure", Float},
        {129, "EGameInputControl_TouchScreen_Button_A", Key},
        {132, "EGameInputControl_TouchScreen_Button_Z", Key},
        {136, "EGameInputControl_TouchScreen_Thumbstick2_YAxis", Float},
        {137, "EGameInputControl_Keyboard_AsciiInput", Text},
    };
    for (const auto& sample : samples)
    {
        EXPECT_EQ(At(sample.Value)->GetName(), sample.Name) << sample.Value;
        EXPECT_EQ(KindOf(*At(sample.Value)), sample.Kind) << sample.Value;
    }

    // Only the controller cursor starts in the middle.
    for (int value = 0; value < 138; ++value)
    {
        if (auto* axis = dynamic_cast<CInputControl_Float*>(At(value)))
        {
            // Numbers 111 to 113 are the controller cursor axes, ending with the ZAxis sampled
            // above; the other float controls start at 0.
            EXPECT_FLOAT_EQ(axis->Value, value >= 111 && value <= 113 ? 0.5f : 0.0f) << value;
        }
    }
}

TEST_F(ControlMapTest, ANameMatchesOnlyWhenWholeAndOfTheSameCase)
{
    // The wrong names differ from real ones by case, by a missing last letter or by one letter too
    // many, so neither a prefix match nor a comparison that ignores case would pass.
    const struct
    {
        const char* Name;
        int Index;
    } cases[] = {
        {"EGameInputControl_Key_A", 11},
        {"egameinputcontrol_key_a", -1},
        {"EGameInputControl_Key_", -1},
        {"EGameInputControl_Key_AB", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Controls.GetControlIndex(c.Name), c.Index) << c.Name;
}

TEST_F(ControlMapTest, ANegativeNumberIsReportedAndStoresNothing)
{
    const std::string out = CaptureStdoutOf([&] {
        // The name is looked up afterwards as well as the number, since a refused control must not
        // be left behind under either.
        Controls.AddControl(static_cast<EGameInputControl>(-1), new CInputControl_Key("EGameInputControl_Test"));
    });
    EXPECT_EQ(CountReports(out), 1u);
    EXPECT_EQ(Controls.GetControlIndex("EGameInputControl_Test"), -1);
    EXPECT_EQ(At(-1), nullptr);
}

TEST_F(ControlMapTest, ResetClearsKeyStatesAndAxesButLeavesTheText)
{
    // The cast to a reference throws if the control is of another kind, so no null check is needed
    // after it.
    auto& key = dynamic_cast<CInputControl_Key&>(*At(EGameInputControl_Key_A));
    key.UpdateKeyState(true);
    ASSERT_TRUE(key.GetKeyPressed());
    key.Reset();
    EXPECT_FALSE(key.GetKeyPressed() || key.GetHeld() || key.GetKeyReleased());

    // This axis starts at 0.5, so the check shows that Reset goes to 0 and does not restore the
    // starting value.
    auto& axis = dynamic_cast<CInputControl_Float&>(*At(EGameInputControl_Controller_Cursor_XAxis));
    axis.Reset();
    EXPECT_EQ(axis.Value, 0.0f);

    auto& text = dynamic_cast<CInputControl_AsciiBuffer&>(*At(EGameInputControl_Keyboard_AsciiInput));
    text.Text = "typed";
    // Reset does nothing to the typed text, so code that wants it gone has to clear it separately.
    text.Reset();
    EXPECT_EQ(text.Text, "typed");
}
