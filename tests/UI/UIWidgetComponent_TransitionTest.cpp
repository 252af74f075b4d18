// The transitions: the slide's eased offsets and their scaling by the screen, the transition type it reacts to, the
// fade's alpha, the zoom about the UI origin, delays, restarts, lengths of 0, and the XML of the three.

#include "framework/UI/UIWidgetComponent_FadeTransition.h"
#include "framework/UI/UIWidgetComponent_SlideTransition.h"
#include "framework/UI/UIWidgetComponent_ZoomTransition.h"
#include "UI/WidgetComponentTestSupport.h"

namespace
{
// Fixture that plays one transition component by hand. Make builds the widget and its screen, Show
// or Close starts the transition, Frame moves time on, and Drawn shows what the component does to
// a widget's box and colour.
class UITransitionTest : public WidgetComponentTest
{
protected:
    // A widget with the one component, on a 480 x 320 screen drawn at the render size.
    template <class T>
    T* Make(const CClass& record, const std::string& attributes, const C2DVector& render = C2DVector(480, 320))
    {
        // Each call replaces Widget and Screen, so a component from an earlier call is not used
        // again after the next one.
        Widget = new CUIWidget(CString("w"));
        Widget->SetBounds(10.0f, 20.0f, 100.0f, 50.0f);
        ReadWidget(*Widget, "<object><component class='" + std::string(record.GetName().c_str()) + "' " +
                                attributes + "/></object>");
        Screen = new CUIScreen(CString("s"));
        // The scale a slide uses comes from this size: 960 against the 480 of the layout gives a
        // horizontal factor of 2.
        Screen->SetRenderResolution(render);
        Screen->AddChild(Widget, -1);
        return static_cast<T*>(Widget->GetComponent(record));
    }

    // One frame as the UI manager runs it: the transition step sees the time of the frames before.
    void Frame(float dt)
    {
        // Time is added in Update, after the transition step. A step therefore acts on time only
        // one frame later, which is why tests follow a timed frame with Frame(0.0f).
        Widget->UpdateTransitionState(dt);
        Widget->Update(dt);
    }

    C3DBox Drawn(CUIWidgetComponent& component) const
    {
        CWidgetRenderSettings settings;
        // The box matches the bounds set in Make, with its centre at (60, 45), so expected values
        // can be worked out from 10, 20, 110 and 70.
        settings.Box = C3DBox(C3DVector(10, 20, 0), C3DVector(110, 70, 0));
        settings.Color = CColor(1, 1, 1, 0.8f);
        component.ProcessRenderData(settings);
        LastColor = settings.Color;
        return settings.Box;
    }

    CUIWidget* Widget = nullptr;
    CSmartPointer<CUIScreen> Screen;
    // Mutable so that Drawn can stay const: it returns the box and leaves the colour here for
    // tests of the fade.
    mutable CColor LastColor;
};
} // namespace

TEST(UISlideTransition, TheEaseIsCubicInAndOut)
{
    // The first half follows 4t³, so 0.25 gives 0.0625; the second half mirrors it, so 0.75 gives
    // 1 - 0.0625 = 0.9375. Input outside 0 to 1 is clamped.
    const float cases[][2] = {{-1, 0}, {0, 0}, {0.25f, 0.0625f}, {0.5f, 0.5f}, {0.75f, 0.9375f}, {1, 1}, {2, 1}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CUIWidgetComponent_SlideTransition::Ease(c[0]), c[1]) << c[0];
}

TEST_F(UITransitionTest, ASlideUpMovesByTheEasedRestScaledByTheHorizontalFactor)
{
    // The second screen is twice as wide: its horizontal factor 2 scales the vertical move too.
    for (float width : {480.0f, 960.0f})
    {
        auto* slide = Make<CUIWidgetComponent_SlideTransition>(Class_CUIWidgetComponent_SlideTransition,
                                                               "transition_time='0.5'", C2DVector(width, 320));
        const float sx = Screen->GetTargetScale().X;
        ASSERT_FLOAT_EQ(sx, width / 480.0f);
        CaptureStdoutOf([&] { Widget->Show(nullptr); });
        // The starting pose at once.
        EXPECT_FLOAT_EQ(slide->OffsetY, 1.0f);
        // 0.125 of 0.5 seconds is a quarter of the way, which eases to 0.0625 and leaves an offset
        // of 0.9375. Times the height of 320 that is 300 units down, or 600 on the wide screen.
        Widget->Update(0.125f);
        Frame(0.0f);
        EXPECT_FLOAT_EQ(slide->OffsetY, 0.9375f);
        EXPECT_FLOAT_EQ(slide->OffsetX, 0.0f);
        const C3DBox box = Drawn(*slide);
        // Min, Max and Centre all have to move by the same amount, or the box would change size or
        // lose its centre.
        EXPECT_FLOAT_EQ(box.Min.Y - 20.0f, 300.0f * sx);
        EXPECT_FLOAT_EQ(box.Max.Y - 70.0f, 300.0f * sx);
        EXPECT_FLOAT_EQ(box.Centre.Y - 45.0f, 300.0f * sx);
        EXPECT_FLOAT_EQ(box.Min.X, 10.0f);
        EXPECT_EQ(slide->GetTransitionState(), EWidgetTransitionState_TransitioningIn);

        // The fifth step sees 0.125 + 4 × 0.1 = 0.525 seconds, just past the length of 0.5; four
        // frames would not be enough.
        for (int i = 0; i < 5; ++i)
            Frame(0.1f);
        EXPECT_EQ(slide->GetTransitionState(), EWidgetTransitionState_Shown);
        EXPECT_FLOAT_EQ(slide->OffsetY, 0.0f);
        // Shown: the bounds are left alone.
        EXPECT_FLOAT_EQ(Drawn(*slide).Min.Y, 20.0f);
    }
}

TEST_F(UITransitionTest, ClosingIgnoresTheDelayAndHidesTheWidgetAtTheEnd)
{
    auto* slide = Make<CUIWidgetComponent_SlideTransition>(
        Class_CUIWidgetComponent_SlideTransition, "delay='1' transition_time='0.5' direction='LEFT' out_direction='up'");
    // Direction names are read without regard to case.
    EXPECT_EQ(slide->Direction, CUIWidgetComponent_SlideTransition::Direction_Left);
    CaptureStdoutOf([&] { Widget->Show(nullptr); });
    // The delay holds the start pose.
    Frame(0.5f);
    // 0.9 seconds in all, still inside the delay of 1, so the offset stays at its full starting
    // value.
    Frame(0.4f);
    EXPECT_FLOAT_EQ(slide->OffsetX, 1.0f);
    // Showing needs 1.5 seconds, delay and length together. The eighth step sees about 0.9 + 0.7 =
    // 1.6.
    for (int i = 0; i < 8; ++i)
        Frame(0.1f);
    ASSERT_EQ(slide->GetTransitionState(), EWidgetTransitionState_Shown);

    CaptureStdoutOf([&] { Widget->Close(); });
    // Closing counts from 0 again. 0.25 of 0.5 seconds is half way, which eases to 0.5; had the
    // delay of 1 applied, nothing would have moved yet.
    Frame(0.25f);
    Frame(0.0f);
    // Half way at once, upwards; the horizontal offset stays where showing left it.
    EXPECT_FLOAT_EQ(slide->OffsetY, -0.5f);
    EXPECT_FLOAT_EQ(slide->OffsetX, 0.0f);
    EXPECT_TRUE(Widget->IsVisible());
    // This brings closing to 0.55 seconds, past its length, and only then is the widget hidden.
    Frame(0.3f);
    Frame(0.0f);
    EXPECT_EQ(slide->GetTransitionState(), EWidgetTransitionState_Closed);
    EXPECT_FLOAT_EQ(slide->OffsetY, -1.0f);
    EXPECT_FALSE(Widget->IsVisible());
}

// A slide whose type differs from the screen's is skipped: Show makes it Shown without a frame,
// and closing ends at the next step. It also leaves the widget visible, so hiding is left to a
// transition that really plays.
TEST_F(UITransitionTest, ASlideForAnotherTransitionTypeShowsAndClosesAtOnceWithoutHiding)
{
    auto* slide = Make<CUIWidgetComponent_SlideTransition>(Class_CUIWidgetComponent_SlideTransition,
                                                           "transition_type='slide' direction='right'");
    Screen->TransitionType = CIndexedString(CString("fade"), CIndexedString::NoNumber);
    CaptureStdoutOf([&] { Widget->Show(nullptr); });
    EXPECT_EQ(slide->GetTransitionState(), EWidgetTransitionState_Shown);
    CaptureStdoutOf([&] { Widget->Close(); });
    Frame(0.0f);
    EXPECT_EQ(slide->GetTransitionState(), EWidgetTransitionState_Closed);
    EXPECT_TRUE(Widget->IsVisible());

    // With the screen's type matching, it plays.
    Screen->TransitionType = CIndexedString(CString("slide"), CIndexedString::NoNumber);
    // Set back to Closed so that the next Show starts anew; the widget was never hidden by the
    // skipped slide.
    Widget->SetTransitionState(EWidgetTransitionState_Closed);
    CaptureStdoutOf([&] { Widget->Show(nullptr); });
    EXPECT_EQ(slide->GetTransitionState(), EWidgetTransitionState_TransitioningIn);
    // Moving right starts one distance to the left, hence the negative offset.
    EXPECT_FLOAT_EQ(slide->OffsetX, -1.0f);
}

// The alpha is the incoming 0.8 times the current fade, which rises evenly from 0 to the target
// 0.5. Half way that is 0.8 × 0.25 = 0.2, and at the end 0.8 × 0.5 = 0.4.
TEST_F(UITransitionTest, AFadeKeepsItsTargetShareOfTheWidgetsAlpha)
{
    auto* fade = Make<CUIWidgetComponent_FadeTransition>(Class_CUIWidgetComponent_FadeTransition,
                                                         "targetfade='0.5' transition_time='1'");
    Widget->SetColor(CColor(1, 1, 1, 0.8f));
    CaptureStdoutOf([&] { Widget->Show(nullptr); });
    Drawn(*fade);
    EXPECT_FLOAT_EQ(LastColor.a, 0.0f);
    Frame(0.5f);
    Frame(0.0f);
    Drawn(*fade);
    EXPECT_FLOAT_EQ(LastColor.a, 0.8f * 0.25f);
    Frame(0.6f);
    Frame(0.0f);
    EXPECT_EQ(fade->GetTransitionState(), EWidgetTransitionState_Shown);
    Drawn(*fade);
    EXPECT_FLOAT_EQ(LastColor.a, 0.4f);

    CaptureStdoutOf([&] { Widget->Close(); });
    // The whole length in one frame; the step after it sets the fade to 0 and hides the widget.
    Frame(1.0f);
    Frame(0.0f);
    EXPECT_EQ(fade->GetTransitionState(), EWidgetTransitionState_Closed);
    EXPECT_FALSE(Widget->IsVisible());
    Drawn(*fade);
    EXPECT_FLOAT_EQ(LastColor.a, 0.0f);
}

// The zoom runs evenly from the target, 10 by default, to 1, so half way it is 10 - 9 × 0.5 = 5.5.
// Coordinates are multiplied directly: 10 becomes 55, 110 becomes 605 and the centre's 45 becomes
// 247.5, so the widget moves as well as grows.
TEST_F(UITransitionTest, AZoomScalesAboutTheUIOriginAndShowingAgainRestarts)
{
    auto* zoom = Make<CUIWidgetComponent_ZoomTransition>(Class_CUIWidgetComponent_ZoomTransition, "transition_time='1'");
    CaptureStdoutOf([&] { Widget->Show(nullptr); });
    EXPECT_FLOAT_EQ(zoom->CurrentZoom, 10.0f);
    Frame(0.5f);
    Frame(0.0f);
    EXPECT_FLOAT_EQ(zoom->CurrentZoom, 5.5f);
    const C3DBox box = Drawn(*zoom);
    EXPECT_FLOAT_EQ(box.Min.X, 55.0f);
    EXPECT_FLOAT_EQ(box.Min.Y, 110.0f);
    EXPECT_FLOAT_EQ(box.Max.X, 605.0f);
    EXPECT_FLOAT_EQ(box.Centre.Y, 247.5f);
    EXPECT_TRUE(box.Valid);
    EXPECT_EQ(box.BoundingRadius, -1.0f);

    // Shown again before finishing: from the target zoom once more.
    Widget->SetTransitionState(EWidgetTransitionState_Closed);
    CaptureStdoutOf([&] { Widget->Show(nullptr); });
    // The elapsed time has to be cleared too, or the second showing would carry on from the
    // middle.
    EXPECT_FLOAT_EQ(zoom->GetElapsed(), 0.0f);
    EXPECT_FLOAT_EQ(zoom->CurrentZoom, 10.0f);

    // Closed, it keeps the target zoom.
    CaptureStdoutOf([&] { Widget->Close(); });
    Frame(2.0f);
    Frame(0.0f);
    EXPECT_EQ(zoom->GetTransitionState(), EWidgetTransitionState_Closed);
    EXPECT_FLOAT_EQ(zoom->CurrentZoom, 10.0f);
}

// With no length to play, the fade holds 0 during the delay and jumps to 1 once 0.3 seconds have
// passed the delay of 0.2. A negative length behaves like 0.
TEST_F(UITransitionTest, ALengthOfZeroOrLessFinishesOnceTheDelayHasPassed)
{
    for (const char* time : {"0", "-1"})
    {
        auto* fade = Make<CUIWidgetComponent_FadeTransition>(Class_CUIWidgetComponent_FadeTransition,
                                                             std::string("delay='0.2' transition_time='") + time + "'");
        CaptureStdoutOf([&] { Widget->Show(nullptr); });
        EXPECT_FLOAT_EQ(fade->CurrentFade, 0.0f) << time;
        Frame(0.3f);
        Frame(0.0f);
        EXPECT_EQ(fade->GetTransitionState(), EWidgetTransitionState_Shown) << time;
        EXPECT_FLOAT_EQ(fade->CurrentFade, 1.0f) << time;
        CaptureStdoutOf([&] { Widget->Close(); });
        // Closing skips the delay, so a single frame without any time is enough to finish.
        Frame(0.0f);
        EXPECT_EQ(fade->GetTransitionState(), EWidgetTransitionState_Closed) << time;
    }
}

// "x" is no direction, so out_direction stays at its default and is written as "default". The
// second read gives only the unknown "sideways", and the written "down", delay and distance show
// that nothing was reset.
TEST_F(UITransitionTest, TheXmlKeepsTemplateValuesAndWritesEveryAttribute)
{
    auto* slide = Make<CUIWidgetComponent_SlideTransition>(
        Class_CUIWidgetComponent_SlideTransition,
        "delay='0.1' transition_time='2' transition_type='slide' distance='0.5' direction='down' out_direction='x'");
    // An unknown direction keeps the current one; a second read without attributes keeps everything.
    std::unique_ptr<CXmlElement> empty = ParseXml("<component direction='sideways'/>");
    slide->ReadFromXML(*empty);
    CXmlElement written(CString("component"));
    slide->WriteToXML(written, true);
    const struct
    {
        const char* Attribute;
        const char* Value;
    } cases[] = {{"delay", "0.100000"},  {"transition_time", "2.000000"}, {"transition_type", "slide"},
                 {"distance", "0.500000"}, {"direction", "down"},        {"out_direction", "default"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(written.getStringAttribute(c.Attribute, CString("(absent)")).c_str()), c.Value)
            << c.Attribute;

    auto* fade = Make<CUIWidgetComponent_FadeTransition>(Class_CUIWidgetComponent_FadeTransition, "targetfade='0.3'");
    CXmlElement fadeXml(CString("component"));
    fade->WriteToXML(fadeXml, true);
    EXPECT_FLOAT_EQ(fadeXml.getFloatAttribute("targetfade", 0.0f), 0.3f);
    // No transition type was given here, yet the attribute is still written.
    EXPECT_TRUE(fadeXml.hasAttribute(CString("transition_type")));
    auto* zoom = Make<CUIWidgetComponent_ZoomTransition>(Class_CUIWidgetComponent_ZoomTransition, "targetzoom='4'");
    CXmlElement zoomXml(CString("component"));
    zoom->WriteToXML(zoomXml, true);
    EXPECT_FLOAT_EQ(zoomXml.getFloatAttribute("targetzoom", 0.0f), 4.0f);
}
