// Touch-screen buttons sit where the platform places its virtual button and draw nothing when it reports none.
// Conditional widgets show only while their property (or, without one, their script function) agrees with "inverse".

#include "framework/UI/TouchscreenButtonWidget.h"
#include "framework/UI/UIConditionalWidget.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent_Script.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/game/GameFramework.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Checks two widgets whose appearance is decided outside them. A touch-screen button asks a static
// source function for its place while it builds render data; the function here answers for id 3
// alone and stands in for the platform. A conditional widget decides in Show, from a game property
// or a script function, whether it appears and is enabled, so a changed property takes effect at
// the next Show. The source pointer outlives a test, and the properties belong to the framework
// that SetUp makes, so TearDown clears both.
bool ReportsButtonThree(int id, EGameInputControl& control, float& x, float& y, float& radius)
{
    if (id != 3)
        return false;
    control = EGameInputControl_Key_B;
    x = 100.0f;
    y = 200.0f;
    radius = 20.0f;
    return true;
}

// Counts what the widget tells itself about its enabled flag.
class CCountedConditional : public CUIConditionalWidget
{
public:
    // Passes a fixed name so that tests can create the widget without arguments.
    CCountedConditional() : CUIConditionalWidget(CString("CUIConditionalWidget")) {}
    // Replaces the base handler without calling it; the counters show how often the flag's change
    // was announced, not what the flag is.
    void OnSetEnabled(bool enabled) override { enabled ? ++Enabled : ++Disabled; }
    int Enabled = 0;
    int Disabled = 0;
};

// Holds what both widgets need: a framework for properties and scripts, and a working folder that
// lasts as long as the test.
class UITouchscreenAndConditionalTest : public testing::Test
{
protected:
    void SetUp() override { CaptureStdoutOf([] { NewTestFramework(); }); }
    void TearDown() override
    {
        // The source is static. Left in place, it would place button 3 in later tests that expect
        // no source.
        CTouchscreenButtonWidget::SetVirtualButtonSource(nullptr);
        CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    }

    void SetFlag(const char* path, bool value)
    {
        // Writes to the property tree of the current game, so it can be used only between SetUp
        // and TearDown.
        CGameFramework::Game->GetGameProperties().SetProperty(CString(path), CProperty_Bool(value));
    }

    // A conditional widget with a script whose Allowed() answers as given.
    std::unique_ptr<CCountedConditional> WithScript(bool answer)
    {
        std::unique_ptr<CCountedConditional> widget(new CCountedConditional());
        // Handed to the widget by the next line; the test does not delete it.
        auto* script = new CUIWidgetComponent_Script();
        widget->AddComponent(*script);
        const std::string text = std::string("<component class=\"CUIWidgetComponent_Script\">function Allowed() "
                                             "return ") +
                                 (answer ? "true" : "false") + " end</component>";
        auto element = ParseXml(text);
        // ASSERT macros return without a value and cannot be used in a function that returns one,
        // hence the EXPECT followed by a test for null.
        EXPECT_NE(element, nullptr);
        if (element)
            CaptureStdoutOf([&] { script->ReadFromXML(*element); });
        // Names the function the component's text defines. PropertyPath stays empty, so the script
        // gets to decide.
        widget->ScriptFunction = "Allowed";
        return widget;
    }

    CTempWorkingFolder Folder;
};
} // namespace

TEST_F(UITouchscreenAndConditionalTest, ATouchscreenButtonSitsOnItsVirtualButtonOrIsNotPlacedAtAll)
{
    std::unique_ptr<CUIScreen> screen(new CUIScreen(CString("screen")));
    screen->SetTargetResolution(C2DVector(480.0f, 320.0f));
    screen->SetRenderResolution(C2DVector(960.0f, 640.0f));
    // Half a UI unit per pixel, deliberately not 1, so that a scaled position would differ from an
    // unscaled one.
    ASSERT_FLOAT_EQ(screen->GetUIUnitsPerRenderPixel().X, 0.5f);
    auto* button = new CTouchscreenButtonWidget(CString("touchscreenbutton"));
    EXPECT_EQ(button->GetWidgetName(), "unnamed");
    // Odd values that the source does not report, so an untouched button can be recognised.
    button->SetBounds(5.0f, 6.0f, 7.0f, 8.0f);
    screen->AddChild(button, -1);
    CWidgetRenderSettings settings;

    // The host reports no virtual buttons.
    button->VirtualButtonID = 3;
    button->BuildRenderData(*button->GetPrimitiveList(), settings, settings);
    EXPECT_EQ(button->GetPosition().X, 5.0f);
    EXPECT_EQ(button->GetExtent().X, 7.0f);

    CTouchscreenButtonWidget::SetVirtualButtonSource(&ReportsButtonThree);
    // A source is set now, but it returns false for id 2, and the bounds stay as they were.
    button->VirtualButtonID = 2;
    button->BuildRenderData(*button->GetPrimitiveList(), settings, settings);
    EXPECT_EQ(button->GetPosition().X, 5.0f);
    button->VirtualButtonID = 3;
    button->BuildRenderData(*button->GetPrimitiveList(), settings, settings);
    // The source gives a centre and a radius, used as they are without the screen's factor of 0.5:
    // the corner is (100 - 20, 200 - 20) and the size 2 * 20.
    EXPECT_FLOAT_EQ(button->GetPosition().X, 80.0f);
    EXPECT_FLOAT_EQ(button->GetPosition().Y, 180.0f);
    EXPECT_FLOAT_EQ(button->GetExtent().X, 40.0f);
    EXPECT_FLOAT_EQ(button->GetExtent().Y, 40.0f);

    auto element = ParseXml("<object><Settings ID='7'/><PressedMaterial resource=''/></object>");
    ASSERT_NE(element, nullptr);
    CaptureStdoutOf([&] { button->ReadFromXML(*element); });
    EXPECT_EQ(button->VirtualButtonID, 7u);
    EXPECT_EQ(button->PressedMaterial.Get(), nullptr);
}

TEST_F(UITouchscreenAndConditionalTest, ATruePropertyShowsAndInverseHidesAndDisables)
{
    // Set before the widgets are shown, because Show is where the property is read.
    SetFlag("test.cond.on", true);
    struct CCase
    {
        const char* Path;
        bool Inverse;
        bool Shown;
    };
    // A missing property and one of another kind count as false.
    CGameFramework::Game->GetGameProperties().SetProperty(CString("test.cond.count"), CProperty_Int(1));
    const CCase cases[] = {{"test.cond.on", false, true},
                           {"test.cond.on", true, false},
                           {"test.cond.missing", false, false},
                           {"test.cond.missing", true, true},
                           {"test.cond.count", false, false}};
    // A widget is shown when the property's truth differs from Inverse. A missing property is
    // false, so with Inverse set it shows.
    for (const CCase& c : cases)
    {
        CCountedConditional widget;
        widget.PropertyPath = c.Path;
        widget.Inverse = c.Inverse;
        CaptureStdoutOf([&] { widget.Show(nullptr); });
        EXPECT_EQ(widget.IsVisible(), c.Shown) << c.Path << c.Inverse;
        EXPECT_EQ(widget.IsEnabled(), c.Shown) << c.Path << c.Inverse;
        // A new widget is already enabled, so showing it announces no disabling, while hiding it
        // announces exactly one.
        EXPECT_EQ(widget.Disabled, c.Shown ? 0 : 1) << c.Path << c.Inverse;
        // A hidden widget does not even begin its transition: its own state stays None.
        EXPECT_EQ(widget.GetOwnTransitionState() != EWidgetTransitionState_None, c.Shown) << c.Path << c.Inverse;
        widget.Close();
    }

    // Shown again once the property turns: enabled again and told so.
    CCountedConditional widget;
    widget.PropertyPath = "test.cond.on";
    widget.Inverse = true;
    // The property is true and Inverse is set, so this first Show hides and disables the widget.
    // After the flag turns false the second Show has to undo both.
    CaptureStdoutOf([&] { widget.Show(nullptr); });
    SetFlag("test.cond.on", false);
    CaptureStdoutOf([&] { widget.Show(nullptr); });
    EXPECT_TRUE(widget.IsVisible());
    EXPECT_TRUE(widget.IsEnabled());
    EXPECT_EQ(widget.Enabled, 1);
    widget.Close();
}

TEST_F(UITouchscreenAndConditionalTest, ThePropertyDecidesOverTheScriptAndWithNeitherTheWidgetShows)
{
    SetFlag("test.cond.off", false);
    // The script says yes and the property says no, so the outcome shows which of them is asked.
    std::unique_ptr<CCountedConditional> both = WithScript(true);
    both->PropertyPath = "test.cond.off";
    CaptureStdoutOf([&] { both->Show(nullptr); });
    EXPECT_FALSE(both->IsVisible());

    // No property path here, so the script's answer is the outcome.
    for (bool answer : {true, false})
    {
        std::unique_ptr<CCountedConditional> scripted = WithScript(answer);
        CaptureStdoutOf([&] { scripted->Show(nullptr); });
        EXPECT_EQ(scripted->IsVisible(), answer);
        scripted->Close();
    }

    // With nothing to ask, Inverse has nothing to turn round and must not hide the widget.
    for (bool inverse : {false, true})
    {
        CCountedConditional plain;
        plain.Inverse = inverse;
        CaptureStdoutOf([&] { plain.Show(nullptr); });
        EXPECT_TRUE(plain.IsVisible()) << inverse;
        plain.Close();
    }
}
