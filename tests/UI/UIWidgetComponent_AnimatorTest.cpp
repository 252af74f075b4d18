// The render-data animators: blink periods and the changed mark, the pressed look of a held or stay-highlighted
// button, colour curves with and without loop, scrolled UVs and the spin, their order against a fade, and their XML.

#include "framework/UI/UIButton.h"
#include "framework/UI/UIWidgetComponent_AnimateColor.h"
#include "framework/UI/UIWidgetComponent_Blink.h"
#include "framework/UI/UIWidgetComponent_FadeTransition.h"
#include "framework/UI/UIWidgetComponent_HighlightOnPress.h"
#include "framework/UI/UIWidgetComponent_Rotate.h"
#include "framework/UI/UIWidgetComponent_ScrollUVs.h"
#include "framework/core/ClassManager.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "UI/WidgetComponentTestSupport.h"

#include <memory>

namespace
{
using UIAnimatorTest = WidgetComponentTest;

// The settings a widget hands its components, run through them in order.
CWidgetRenderSettings Built(std::initializer_list<CUIWidgetComponent*> components, const CColor& colour = CColor(0.2f, 0.4f, 0.6f, 0.8f))
{
    // Fields other than Color keep their defaults, so a Material, UVOffset, Rotation or
    // ForceRebuild seen in the result was put there by a component. One settings object goes
    // through the whole list, which makes the argument order matter.
    CWidgetRenderSettings settings;
    settings.Color = colour;
    for (CUIWidgetComponent* component : components)
        component->ProcessRenderData(settings);
    return settings;
}

// The xml argument continues an opening tag that is still unclosed: it gives the remaining
// attributes, then its own '>', then any child elements. With nothing to set it is just ">". T has
// to be the class that the record describes.
template <class T>
T* Read(CUIWidget& widget, const CClass& record, const std::string& xml)
{
    ReadWidget(widget, "<object><component class='" + std::string(record.GetName().c_str()) + "' " + xml +
                           "</component></object>");
    return ComponentOf<T>(widget, record);
}
} // namespace

TEST_F(UIAnimatorTest, BlinkShowsTheFirstHalfOfEachPeriodAndMarksAlphaChanges)
{
    CUIWidget widget(CString("w"));
    auto* blink = Read<CUIWidgetComponent_Blink>(widget, Class_CUIWidgetComponent_Blink, "BlinkTime='1'>");
    ASSERT_NE(blink, nullptr);
    EXPECT_FLOAT_EQ(blink->BlinkTime, 1.0f);
    // The first build is marked changed.
    EXPECT_TRUE(Built({blink}).ForceRebuild);
    // The running times are 0.25, 0.5, 0.75, 1.0, 1.25 and 1.75 s. Both edges belong to the
    // earlier phase: 0.5 still shows, and 1.0 is still hidden because the time wraps only once it
    // passes the period. Quarter steps are exact in binary, so rounding cannot tip an edge.
    const struct
    {
        float Step;
        float Alpha;
        bool Changed;
    } steps[] = {{0.25f, 0.8f, false}, {0.25f, 0.8f, false}, {0.25f, 0.0f, true},
                 {0.25f, 0.0f, false}, {0.25f, 0.8f, true},  {0.5f, 0.0f, true}};
    float time = 0.0f;
    for (const auto& s : steps)
    {
        blink->Update(s.Step);
        time += s.Step;
        // Build once per step only. The changed mark compares with the previous build, so a second
        // call here would find the alpha unchanged and report false.
        const CWidgetRenderSettings settings = Built({blink});
        EXPECT_FLOAT_EQ(settings.Color.a, s.Alpha) << time;
        EXPECT_EQ(settings.ForceRebuild, s.Changed) << time;
    }
    // 1.75 s: wrapped to 0.75, hidden.
    EXPECT_FLOAT_EQ(blink->Time, 0.75f);

    // A period of 0 or less never hides, and a huge step wraps at once.
    for (float period : {0.0f, -1.0f})
    {
        // No widget owns this component, so Update and ProcessRenderData must work without an
        // owner.
        CUIWidgetComponent_Blink never;
        never.BlinkTime = period;
        never.Update(0.7f);
        EXPECT_FLOAT_EQ(Built({&never}).Color.a, 0.8f) << period;
    }
    // This step spans about 1e12 periods. Taking one period off at a time would never finish,
    // since 1e6f - 1e-6f rounds back to 1e6f; the wrap has to be done in one calculation.
    CUIWidgetComponent_Blink tiny;
    tiny.BlinkTime = 1e-6f;
    tiny.Update(1e6f);
    EXPECT_LE(tiny.Time, 1e-6f);
}

TEST_F(UIAnimatorTest, BlinkAfterAFadeHidesWhileBeforeItTheFadeWins)
{
    CUIWidget widget(CString("w"));
    widget.SetColor(CColor(1, 1, 1, 1));
    auto* fade = new CUIWidgetComponent_FadeTransition();
    auto* blink = new CUIWidgetComponent_Blink();
    widget.AddComponent(*fade);
    widget.AddComponent(*blink);
    fade->CurrentFade = 0.6f;
    blink->Update(0.75f);
    // Both components write alpha outright, so the last in the list decides. The fade gives 0.6
    // rather than 0.8 * 0.6 = 0.48, and it also overwrites the 0 that a blink before it left.
    EXPECT_FLOAT_EQ(Built({fade, blink}).Color.a, 0.0f);
    EXPECT_FLOAT_EQ(Built({blink, fade}).Color.a, 0.6f);
}

TEST_F(UIAnimatorTest, HighlightShowsThePressedLookWhileHeldAndFlashesWhenItStays)
{
    for (bool stay : {false, true})
    {
        // Each pass gets a fresh button, so no highlight or timer carries over from the other
        // setting.
        std::unique_ptr<CUIButton> button(new CUIButton(CString("b")));
        auto* highlight = Read<CUIWidgetComponent_HighlightOnPress>(
            *button, Class_CUIWidgetComponent_HighlightOnPress,
            std::string("StayHighlighted='") + (stay ? "true" : "false") +
                "'><PressedColor r='1' g='0' b='0'/>");
        ASSERT_NE(highlight, nullptr);
        const CColor own(0.2f, 0.4f, 0.6f, 0.8f);
        // The XML leaves out the alpha of PressedColor, and it is expected to read as 1.
        const CColor pressed(1, 0, 0, 1);
        // Rebuilds on each call, so it shows the highlight's state at that moment.
        auto colour = [&] { return Built({highlight}, own).Color; };
        EXPECT_EQ(colour(), own);
        CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("pressed"));
        highlight->PressedMaterial = material;
        // Setting a pressed material changes nothing until the button is pressed; until then the
        // settings keep their null material.
        EXPECT_EQ(Built({highlight}).Material, nullptr);

        // The touch goes through the button rather than straight to the component, so this also
        // checks that the highlight was registered as a listener when it was read.
        CaptureStdoutOf([&] { button->OnMouseDown(PointerAt(1, 1)); });
        EXPECT_EQ(Built({highlight}).Material, material.Get());
        // Held: steady, whatever the flash clock says.
        for (float t : {0.05f, 0.1f})
        {
            highlight->Update(t);
            EXPECT_EQ(colour(), pressed) << stay;
        }
        CaptureStdoutOf([&] { button->OnMouseUp(PointerAt(1, 1)); });
        // Starts the flash from a known point. The steps below then sample 0.05, 0.15, 0.25 and
        // 0.35 s, the middle of each 0.1 s phase, where small rounding errors do no harm.
        highlight->Timer = 0.0f;
        // Released: 0.1 s normal, 0.1 s pressed, only when it stays.
        highlight->Update(0.05f);
        EXPECT_EQ(colour(), own) << stay;
        highlight->Update(0.1f);
        EXPECT_EQ(colour(), stay ? pressed : own) << stay;
        highlight->Update(0.1f);
        EXPECT_EQ(colour(), own) << stay;
        highlight->Update(0.1f);
        EXPECT_EQ(colour(), stay ? pressed : own) << stay;
        // A show ends the flashing.
        highlight->OnShow();
        EXPECT_EQ(colour(), own) << stay;
    }
}

TEST_F(UIAnimatorTest, HighlightEndsOnACancelOrTheNextTouchAndNeedsAButton)
{
    std::unique_ptr<CUIButton> button(new CUIButton(CString("b")));
    auto* highlight = Read<CUIWidgetComponent_HighlightOnPress>(*button, Class_CUIWidgetComponent_HighlightOnPress,
                                                                "StayHighlighted='1'>");
    // The press callback comes after the up callback here. It is the press that makes the
    // highlight stay after release.
    highlight->OnButtonDown(*button);
    highlight->OnButtonUp(*button);
    highlight->OnButtonPress(*button);
    EXPECT_TRUE(highlight->IsHighlighted());
    highlight->OnButtonPressCancel(*button);
    EXPECT_FALSE(highlight->IsHighlighted());
    highlight->OnButtonPress(*button);
    // A new touch clears the highlight left by the earlier press. With no press following this
    // release, nothing sets it again, so it ends with the up callback.
    highlight->OnButtonDown(*button);
    EXPECT_TRUE(highlight->IsHeld());
    highlight->OnButtonUp(*button);
    EXPECT_FALSE(highlight->IsHighlighted());

    // A plain widget never highlights.
    CUIWidget plain(CString("p"));
    auto* unheard = Read<CUIWidgetComponent_HighlightOnPress>(plain, Class_CUIWidgetComponent_HighlightOnPress, ">");
    CaptureStdoutOf([&] { plain.OnMouseDown(PointerAt(1, 1)); });
    EXPECT_FALSE(unheard->IsHighlighted());
}

TEST_F(UIAnimatorTest, AHighlightLeavesItsButtonWhenDestroyed)
{
    std::unique_ptr<CUIButton> button(new CUIButton(CString("b")));
    CSmartPointer<CUIWidgetComponent_HighlightOnPress> highlight = new CUIWidgetComponent_HighlightOnPress();
    highlight->SetOwner(button.get());
    // The owner is set twice on purpose. If that registered the listener twice, a single removal
    // on destruction would leave one entry behind.
    highlight->SetOwner(button.get());
    EXPECT_TRUE(button->IsButtonListener(*highlight));
    CUIWidgetComponent_HighlightOnPress* raw = highlight.Get();
    // The component was never added to the button's component list, so the test counts on this
    // being the last reference and on destruction itself removing the listener.
    highlight = nullptr;
    EXPECT_FALSE(button->IsButtonListener(*raw));
    // A touch after it went reaches nothing freed.
    CaptureStdoutOf(
        [&]
        {
            button->OnMouseDown(PointerAt(1, 1));
            button->OnMouseUp(PointerAt(1, 1));
        });
}

TEST_F(UIAnimatorTest, AnimateColorFollowsItsCurveWrapsByTheLastKeyOrHolds)
{
    // The first key sits at 1 s, not 0, so the curve has a stretch before its first key, and its
    // last key time (3) differs from its span (2).
    const std::string curve = "<Colors><Array class='CColor'>"
                              "<object Index='0' class='CColor' Time='1'><Value r='0' g='0' b='0' a='1'/></object>"
                              "<object Index='1' class='CColor' Time='3'><Value r='1' g='0' b='0' a='1'/></object>"
                              "</Array></Colors>";
    CUIWidget widget(CString("w"));
    // Without keys: white over the widget's own colour.
    auto* none = Read<CUIWidgetComponent_AnimateColor>(widget, Class_CUIWidgetComponent_AnimateColor, ">");
    // The white replaces the incoming colour, alpha included: 0.8 becomes 1.
    none->Update(0.5f);
    EXPECT_EQ(Built({none}).Color, CColor(1, 1, 1, 1));

    for (bool loop : {false, true})
    {
        CUIWidget owner(CString("o"));
        auto* animate = Read<CUIWidgetComponent_AnimateColor>(
            owner, Class_CUIWidgetComponent_AnimateColor, std::string("loop='") + (loop ? "1" : "0") + "'>" + curve);
        ASSERT_EQ(animate->Colors.Keyframes.size(), 2u);
        // At 0.5 s the time is before the first key, whose black is held. At 2.0 s it is halfway
        // between the keys, (2 - 1) / (3 - 1) = 0.5, so red is 0.5.
        animate->Update(0.5f);
        EXPECT_EQ(Built({animate}).Color, CColor(0, 0, 0, 1)) << loop;
        animate->Update(1.5f);
        EXPECT_FLOAT_EQ(Built({animate}).Color.r, 0.5f) << loop;
        // 3.5 s: a loop wraps by the last key's time (3), not by the span (2), to 0.5 s.
        animate->Update(1.5f);
        // Without a loop the time runs on past the last key and only the colour holds. Wrapping by
        // the span would give 1.5 s and a red of 0.25 instead of black.
        EXPECT_FLOAT_EQ(animate->Time, loop ? 0.5f : 3.5f);
        EXPECT_EQ(Built({animate}).Color, loop ? CColor(0, 0, 0, 1) : CColor(1, 0, 0, 1)) << loop;
        animate->OnShow();
        EXPECT_FLOAT_EQ(animate->Time, 0.0f);
    }

    // A loop whose last key sits at 0 holds.
    CUIWidget held(CString("h"));
    // The loop length would be 0 here, and a remainder by 0 is not a number, so this case must
    // skip the wrap.
    auto* atZero = Read<CUIWidgetComponent_AnimateColor>(
        held, Class_CUIWidgetComponent_AnimateColor,
        "loop='1'><Colors><Array class='CColor'><object Index='0' class='CColor' Time='0'>"
        "<Value r='0' g='1' b='0' a='1'/></object></Array></Colors>");
    atZero->Update(2.0f);
    EXPECT_EQ(Built({atZero}).Color, CColor(0, 1, 0, 1));
}

TEST_F(UIAnimatorTest, ScrollUVsReachesOneInTwoSecondsStaysInRangeAndCarriesOn)
{
    CUIWidget widget(CString("w"));
    auto* scroll = Read<CUIWidgetComponent_ScrollUVs>(widget, Class_CUIWidgetComponent_ScrollUVs,
                                                      "><Speed x='0.5'/>");
    EXPECT_FLOAT_EQ(scroll->Speed.X, 0.5f);
    EXPECT_FLOAT_EQ(scroll->Speed.Y, 0.0f);
    scroll->Update(1.0f);
    scroll->Update(1.0f);
    // An offset of 1 is kept rather than turned into 0. The next step brings it to 1.1, which
    // wraps to 0.1.
    EXPECT_NEAR(Built({scroll}).UVOffset.X, 1.0f, 1e-5f);
    scroll->Update(0.2f);
    EXPECT_NEAR(scroll->Offset.X, 0.1f, 1e-5f);
    // Unlike the colour curve, which starts over on a show, the scroll keeps its offset.
    scroll->OnShow();
    EXPECT_NEAR(Built({scroll}).UVOffset.X, 0.1f, 1e-5f);

    // The bound is on the magnitude, so negative offsets are allowed. At 1e30 one step moves 1e29,
    // far too much to bring back by subtracting 1 repeatedly.
    for (float speed : {-7.3f, 7.3f, 1e30f, -1e30f})
    {
        CUIWidgetComponent_ScrollUVs fast;
        // Opposite signs make each pass test both directions, one on each axis.
        fast.Speed = C2DVector(speed, -speed);
        for (int i = 0; i < 5; ++i)
        {
            fast.Update(0.1f);
            EXPECT_LE(std::fabs(fast.Offset.X), 1.0f) << speed;
            EXPECT_LE(std::fabs(fast.Offset.Y), 1.0f) << speed;
        }
    }
}

TEST_F(UIAnimatorTest, RotateWrapsAboveAFullTurnButNeverBelowZero)
{
    CUIWidget widget(CString("w"));
    auto* rotate = Read<CUIWidgetComponent_Rotate>(widget, Class_CUIWidgetComponent_Rotate, "speed='2' rotation='6'>");
    EXPECT_FLOAT_EQ(rotate->Speed, 2.0f);
    // The angle is in radians: 6 + 2 * 0.1 = 6.2 is still below a full turn of about 6.2832. The
    // next step reaches 6.4 and wraps to about 0.117.
    rotate->Update(0.1f);
    EXPECT_FLOAT_EQ(Built({rotate}).Rotation, 6.2f);
    rotate->Update(0.1f);
    EXPECT_NEAR(rotate->Rotation, 6.4f - 6.2831855f, 1e-5f);

    CUIWidgetComponent_Rotate backwards;
    backwards.Speed = -2.0f;
    // Fifty steps of -0.2 add up to -10, more than one full turn backwards, and stay unwrapped.
    // The wider tolerance covers the rounding of fifty additions.
    for (int i = 0; i < 50; ++i)
        backwards.Update(0.1f);
    EXPECT_NEAR(backwards.Rotation, -10.0f, 1e-4f);
}

TEST_F(UIAnimatorTest, TheAnimatorsWriteWhatTheyReadBack)
{
    CUIWidget widget(CString("w"));
    auto* blink = Read<CUIWidgetComponent_Blink>(widget, Class_CUIWidgetComponent_Blink, "BlinkTime='0.4'>");
    auto* highlight = Read<CUIWidgetComponent_HighlightOnPress>(
        widget, Class_CUIWidgetComponent_HighlightOnPress,
        "StayHighlighted='1'><PressedMaterial resource=''/><PressedColor r='0.5' g='0.25' b='1'/>");
    auto* scroll = Read<CUIWidgetComponent_ScrollUVs>(widget, Class_CUIWidgetComponent_ScrollUVs,
                                                      "><Speed x='0.25' y='-0.5'/>");
    auto* rotate = Read<CUIWidgetComponent_Rotate>(widget, Class_CUIWidgetComponent_Rotate, "speed='1.5' rotation='0.5'>");
    auto* animate = Read<CUIWidgetComponent_AnimateColor>(
        widget, Class_CUIWidgetComponent_AnimateColor,
        "loop='1'><Colors><Array class='CColor'><object Index='0' class='CColor' Time='2'>"
        "<Value r='0' g='1' b='0' a='0.5'/></object></Array></Colors>");

    // The copies go into a second widget, so the lookups below cannot find the originals.
    CUIWidget copy(CString("c"));
    for (CUIWidgetComponent* component : std::initializer_list<CUIWidgetComponent*>{blink, highlight, scroll, rotate, animate})
    {
        CXmlElement element(CString("component"));
        component->WriteToXML(element, true);
        // The class is created from its registered name, so the test also needs each animator to
        // be known to the class manager. The cast holds because each class in the list derives
        // from CUIWidgetComponent.
        auto* made = static_cast<CUIWidgetComponent*>(
            CClass::GetClassManager()->CreateClassFromName(CString(component->GetClass().GetName())));
        ASSERT_NE(made, nullptr);
        // The component gets its owner before it reads its XML.
        copy.AddComponent(*made);
        CaptureStdoutOf([&] { made->ReadFromXML(element); });
    }
    EXPECT_FLOAT_EQ(ComponentOf<CUIWidgetComponent_Blink>(copy, Class_CUIWidgetComponent_Blink)->BlinkTime, 0.4f);
    auto* h = ComponentOf<CUIWidgetComponent_HighlightOnPress>(copy, Class_CUIWidgetComponent_HighlightOnPress);
    EXPECT_TRUE(h->StayHighlighted);
    EXPECT_EQ(h->PressedMaterial.Get(), nullptr);
    EXPECT_EQ(h->PressedColor, CColor(0.5f, 0.25f, 1.0f, 1.0f));
    auto* s = ComponentOf<CUIWidgetComponent_ScrollUVs>(copy, Class_CUIWidgetComponent_ScrollUVs);
    EXPECT_FLOAT_EQ(s->Speed.X, 0.25f);
    EXPECT_FLOAT_EQ(s->Speed.Y, -0.5f);
    auto* r = ComponentOf<CUIWidgetComponent_Rotate>(copy, Class_CUIWidgetComponent_Rotate);
    EXPECT_FLOAT_EQ(r->Rotation, 0.5f);
    EXPECT_FLOAT_EQ(r->Speed, 1.5f);
    auto* a = ComponentOf<CUIWidgetComponent_AnimateColor>(copy, Class_CUIWidgetComponent_AnimateColor);
    EXPECT_TRUE(a->Loop);
    // The size is asserted, not just expected, because the next lines index the first key.
    ASSERT_EQ(a->Colors.Keyframes.size(), 1u);
    EXPECT_FLOAT_EQ(a->Colors.Keyframes[0].Time, 2.0f);
    EXPECT_EQ(a->Colors.Keyframes[0].Value, CColor(0, 1, 0, 0.5f));
}
