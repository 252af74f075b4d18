// The enable components (from a bool property, from a Lua function) and the widget actions: animate-position,
// set-position, set-material and pause-widget.

#include "framework/UI/UIWidgetComponent_AnimatePosition.h"
#include "framework/UI/UIWidgetComponent_EnableFromProperty.h"
#include "framework/UI/UIWidgetComponent_EnableFromScript.h"
#include "framework/UI/UIWidgetComponent_PauseWidget.h"
#include "framework/UI/UIWidgetComponent_SetMaterial.h"
#include "framework/UI/UIWidgetComponent_SetPosition.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "UI/WidgetComponentTestSupport.h"
#include "support/AllocationCounter.h"

namespace
{
// Counts the enabled changes it is told of.
class CEnableCounter : public CUIWidget
{
public:
    // The fixed name serves all the tests, as they reach the widget by pointer and never look it
    // up.
    CEnableCounter() : CUIWidget(CString("counted")) {}
    // Replaces the base hook and keeps the values in order, repeats included, so a component that
    // sent the same value every frame would show up as extra entries.
    void OnSetEnabled(bool enabled) override { Changes.push_back(enabled); }
    std::vector<bool> Changes;
};

class UIEnableTest : public WidgetComponentTest
{
protected:
    // The tree belongs to the game object, not to the widget under test, so a property set here is
    // seen by the component at its next update.
    CPropertyTree& Properties() { return CGameFramework::Game->GetGameProperties(); }
    // Unlinks the node and deletes it with its property.
    void RemoveNode(const char* path)
    {
        // A failed assert leaves only this helper, not the calling test, and works here because
        // the function returns void.
        CPropertyTreeNode* node = Properties().GetPropertyNode(CString(path));
        ASSERT_NE(node, nullptr);
        // Unlinking comes first so that the tree never holds a pointer to a freed node. The path
        // must name a node that has a parent.
        node->GetParent()->RemoveChild(*node);
        delete node;
    }
};

using UIWidgetActionTest = WidgetComponentTest;

// Two keyframes of C2DVector values in the curve's XML form.
std::string Curve(const char* tag, float t0, float x0, float y0, float t1, float x1, float y1)
{
    // The fixed text takes well under half of this, and %g prints six significant digits at most,
    // so the six numbers and a short tag fit. A much longer tag would be cut off by snprintf and
    // leave broken XML.
    char text[512];
    // The tag is passed twice, for the opening and the closing element. A second key of 1.5, 30,
    // 60 becomes Time='1.5' Value='30,60'.
    std::snprintf(text, sizeof(text),
                  "<%s><Array class='C2DVector'>"
                  "<object class='C2DVector' Index='0' Time='%g' Value='%g,%g'/>"
                  "<object class='C2DVector' Index='1' Time='%g' Value='%g,%g'/>"
                  "</Array></%s>",
                  tag, t0, x0, y0, t1, x1, y1, tag);
    return text;
}
} // namespace

TEST_F(UIEnableTest, WithoutAPropertyTheWidgetIsEnabledUnlessReversed)
{
    for (bool reverse : {false, true})
    {
        CEnableCounter widget;
        ReadWidget(widget, std::string("<object><component class='CUIWidgetComponent_EnableFromProperty' reverse='") +
                               (reverse ? "true" : "false") + "'/></object>");
        // Starts from the opposite of the expected state, so the update has something to change.
        // SetEnabled itself adds nothing to Changes: the single entry expected below is the
        // component's.
        widget.SetEnabled(reverse);
        widget.Update(0.1f);
        EXPECT_EQ(widget.IsEnabled(), !reverse);
        EXPECT_EQ(widget.Changes, std::vector<bool>{!reverse});
        // The state already matches, so a second update must not tell the widget again.
        widget.Update(0.1f);
        EXPECT_EQ(widget.Changes.size(), 1u);
    }
}

TEST_F(UIEnableTest, APropertyDecidesFromTheFrameItExistsAsABoolUntilItsNodeGoes)
{
    CEnableCounter widget;
    // With reverse, a missing property means disabled, while a bool gives the opposite of its
    // value.
    ReadWidget(widget, "<object><component class='CUIWidgetComponent_EnableFromProperty' property='progress.open' "
                       "reverse='true'/></object>");
    // Missing: disabled with reverse.
    widget.Update(0.1f);
    EXPECT_FALSE(widget.IsEnabled());
    // Of another type: still missing.
    Properties().SetProperty(CString("progress.open"), CProperty_Int(1));
    widget.Update(0.1f);
    EXPECT_FALSE(widget.IsEnabled());
    // Takes the int away with its node, so the bool below is created afresh at the same path.
    RemoveNode("progress.open");

    // False reversed is enabled, which also differs from the missing state, so the change proves
    // that the property is now being read.
    Properties().SetProperty(CString("progress.open"), CProperty_Bool(false));
    widget.Update(0.1f);
    EXPECT_TRUE(widget.IsEnabled());
    Properties().SetProperty(CString("progress.open"), CProperty_Bool(true));
    widget.Update(0.1f);
    widget.Update(0.1f);
    EXPECT_FALSE(widget.IsEnabled());
    // Five updates give three entries: false while missing, nothing new for the int, true for the
    // bool false, false for the bool true, and nothing for the repeated frame.
    EXPECT_EQ(widget.Changes, (std::vector<bool>{false, true, false}));

    // The node removed with its property: counted as missing, never read.
    RemoveNode("progress.open");
    // The removed bool was true, giving disabled, and missing with reverse is disabled too. The
    // state therefore holds and no fourth change is recorded.
    widget.Update(0.1f);
    EXPECT_FALSE(widget.IsEnabled());
    EXPECT_EQ(widget.Changes.size(), 3u);
}

TEST_F(UIEnableTest, FollowingAPropertyTakesNoBlockPerFrame)
{
    CEnableCounter widget;
    // Room for every entry is taken beforehand, so the recording in OnSetEnabled cannot allocate
    // inside the counted loop.
    widget.Changes.reserve(16);
    ReadWidget(widget, "<object><component class='CUIWidgetComponent_EnableFromProperty' "
                       "property='settings.\"music.on\".unlocked'/></object>");
    // Built once outside the counted part, so that making the string is not charged to the frames.
    // The quotes keep the dot of music.on inside one name instead of splitting it into two levels.
    const CString path("settings.\"music.on\".unlocked");
    Properties().SetProperty(path, CProperty_Bool(true));
    widget.SetEnabled(false);
    // An uncounted first update: whatever the component sets up when it first finds its property
    // is done before the count is taken. It also records the first true.
    widget.Update(0.1f);
    const size_t before = AllocationCounter::Count();
    for (int frame = 0; frame < 8; ++frame)
    {
        // True for frames 0, 1, 4 and 5, false for 2, 3, 6 and 7. Overwriting the existing
        // property is inside the count as well, so it too must do without a block.
        Properties().SetProperty(path, CProperty_Bool(frame % 4 < 2));
        widget.Update(0.1f);
    }
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    // The first true comes from the update before the loop; frames 0 and 1 repeat it, and the
    // changes then fall at frames 2, 4 and 6.
    EXPECT_EQ(widget.Changes, (std::vector<bool>{true, false, true, false}));
    // The quoted part is found as a single node directly under settings, which shows that the path
    // was not split at the inner dot.
    EXPECT_NE(Properties().GetPropertyNode(CString("settings.\"music.on\"")), nullptr);
}

TEST_F(UIEnableTest, AScriptFunctionEnablesOnlyWithATrueAndOnlyOnceShown)
{
    auto* widget = new CEnableCounter();
    // The function reads the global answer at each call, so the test can change the result later
    // without loading the function again.
    ReadWidget(*widget, "<object><component class='CUIWidgetComponent_Script'>"
                        "answer = true function Enabled() return answer end</component>"
                        "<component class='CUIWidgetComponent_EnableFromScript' script_func='Enabled'/></object>");
    // Disabled beforehand, because the script answers true: if the component acted before the
    // show, the widget would become enabled.
    widget->SetEnabled(false);
    // Not shown yet: left alone.
    widget->Update(0.1f);
    EXPECT_FALSE(widget->IsEnabled());
    ShowOnScreen(widget);
    widget->Update(0.1f);
    widget->Update(0.1f);
    EXPECT_TRUE(widget->IsEnabled());
    // Lua itself would treat 1 and 'yes' as true in a condition. The component accepts only the
    // boolean, so these disable the widget just as nil does.
    for (const char* answer : {"nil", "1", "'yes'"})
    {
        // Enabled again for each answer, so that every one of them has to cause a change of its
        // own; this direct call is not recorded.
        widget->SetEnabled(true);
        // Runs a further chunk in the same script, which replaces the global answer and leaves
        // Enabled defined.
        widget->GetScript()->LoadString((std::string("answer = ") + answer).c_str());
        widget->Update(0.1f);
        EXPECT_FALSE(widget->IsEnabled()) << answer;
    }
    // One true for the two updates after the show, then one false for each of the three answers.
    EXPECT_EQ(widget->Changes, (std::vector<bool>{true, false, false, false}));

    // Without a script component nothing changes.
    CEnableCounter bare;
    ReadWidget(bare, "<object><component class='CUIWidgetComponent_EnableFromScript' script_func='Enabled'/></object>");
    CaptureStdoutOf([&] { bare.Show(nullptr); });
    bare.Update(0.1f);
    EXPECT_TRUE(bare.IsEnabled());
    EXPECT_TRUE(bare.Changes.empty());
}

TEST_F(UIWidgetActionTest, AnAnimationStopsAfterItsLastKeyOrWrapsRoundWithLoop)
{
    for (bool loop : {false, true})
    {
        CUIWidget widget(CString("w"));
        ReadWidget(widget, std::string("<object><component class='CUIWidgetComponent_AnimatePosition' "
                                       "event='OnShow' loop='") +
                               (loop ? "true" : "false") + "'>" + Curve("Positions", 0, 0, 0, 1.5f, 30, 60) +
                               "</component></object>");
        auto* animation = static_cast<CUIWidgetComponent_AnimatePosition*>(
            widget.GetComponent(Class_CUIWidgetComponent_AnimatePosition));
        // An elapsed time of -1 marks an animation that is not running; 0 is already its first
        // moment.
        EXPECT_FLOAT_EQ(animation->GetElapsed(), -1.0f);
        CaptureStdoutOf([&] { widget.Show(nullptr); });
        EXPECT_FLOAT_EQ(animation->GetElapsed(), 0.0f);
        // Half of the 1.5 s, so the offset is half of (30, 60), that is (15, 30). The left edge
        // goes from 0 to 15 and the centre's Y from 5 to 35.
        widget.Update(0.75f);
        CWidgetRenderSettings settings;
        settings.Box = C3DBox(C3DVector(0, 0, 0), C3DVector(10, 10, 0));
        animation->ProcessRenderData(settings);
        EXPECT_FLOAT_EQ(settings.Box.Min.X, 15.0f);
        EXPECT_FLOAT_EQ(settings.Box.Centre.Y, 35.0f);
        // Elapsed would be 0.75 + 0.85 = 1.6, past the last key at 1.5. With loop it wraps to 0.1,
        // without it the animation ends at -1. The sum is not exact in floats, hence the
        // tolerance.
        widget.Update(0.85f);
        EXPECT_NEAR(animation->GetElapsed(), loop ? 0.1f : -1.0f, 1e-5f) << loop;
        // Each event starts it again.
        animation->DoAction();
        EXPECT_FLOAT_EQ(animation->GetElapsed(), 0.0f);
    }
}

TEST_F(UIWidgetActionTest, ScalesResizeAboutTheMovedCentreAndALoopOfNoLengthHolds)
{
    CUIWidget widget(CString("w"));
    // Both keys of each curve lie at time 0, so the animation has no length to wrap by. No loop
    // attribute is given.
    ReadWidget(widget, "<object><component class='CUIWidgetComponent_AnimatePosition' event='OnShow'>" +
                           Curve("Positions", 0, 10, 0, 0, 10, 0) + Curve("Scales", 0, 2, 0.5f, 0, 2, 0.5f) +
                           "</component></object>");
    auto* animation =
        static_cast<CUIWidgetComponent_AnimatePosition*>(widget.GetComponent(Class_CUIWidgetComponent_AnimatePosition));
    CaptureStdoutOf([&] { widget.Show(nullptr); });
    widget.Update(0.3f);
    // Still 0 after 0.3 s, not -1 and not a NaN from wrapping by a zero length: the animation goes
    // on holding its keys.
    EXPECT_FLOAT_EQ(animation->GetElapsed(), 0.0f);
    CWidgetRenderSettings settings;
    settings.Box = C3DBox(C3DVector(0, 0, 1), C3DVector(10, 20, 1));
    animation->ProcessRenderData(settings);
    // The centre (5, 10) moves by 10 to (15, 10). The half sizes 5 and 10 are scaled by 2 and 0.5
    // to 10 and 5, which gives 5 to 25 across and 5 to 15 down.
    EXPECT_FLOAT_EQ(settings.Box.Min.X, 5.0f);
    EXPECT_FLOAT_EQ(settings.Box.Max.X, 25.0f);
    EXPECT_FLOAT_EQ(settings.Box.Min.Y, 5.0f);
    EXPECT_FLOAT_EQ(settings.Box.Max.Y, 15.0f);
    EXPECT_FLOAT_EQ(settings.Box.Min.Z, 1.0f);
    EXPECT_EQ(settings.Box.BoundingRadius, -1.0f);
}

TEST_F(UIWidgetActionTest, SetPositionDefaultsToTheTopLeftOriginAndKeepsItsUnits)
{
    CUIWidget parent(CString("parent"));
    parent.SetBounds(0.0f, 0.0f, 200.0f, 100.0f);
    auto* widget = new CUIWidget(CString("w"));
    parent.AddChild(widget, -1);
    widget->SetBounds(50.0f, 40.0f, 20.0f, 10.0f);
    // Position and alignment both start away from the defaults, so each check after the action
    // sees a real change.
    widget->SetAlign(EUIPositionMode_Right, EUIPositionMode_Bottom);
    ReadWidget(*widget, "<object><component class='CUIWidgetComponent_SetPosition' unitsx='%'/></object>");
    auto* action =
        static_cast<CUIWidgetComponent_SetPosition*>(widget->GetComponent(Class_CUIWidgetComponent_SetPosition));
    action->DoAction();
    EXPECT_EQ(widget->GetAlignX(), EUIPositionMode_Left);
    EXPECT_EQ(widget->GetAlignY(), EUIPositionMode_Top);
    EXPECT_FLOAT_EQ(widget->GetPosition().X, 0.0f);
    EXPECT_FLOAT_EQ(widget->GetPosition().Y, 0.0f);
    // The percent stays with the action: running it leaves the widget's own position units in
    // pixels.
    EXPECT_EQ(action->UnitsX, EUIUnits_Percent);
    EXPECT_EQ(widget->GetPositionUnitsX(), EUIUnits_px);

    CXmlElement written(CString("component"));
    action->WriteToXML(written, true);
    EXPECT_EQ(written.getStringAttribute("unitsx", CString()), "%");
    // AlignY was not in the XML that was read, yet its default is written out by name.
    EXPECT_EQ(written.getStringAttribute("AlignY", CString()), CEnumClass_EUIPositionMode::GetString(EUIPositionMode_Top));

    // Read over the same component. It names unitsy but not unitsx, so the earlier percent must
    // fall back to pixels instead of lingering.
    std::unique_ptr<CXmlElement> aligned =
        ParseXml("<component x='5' y='6' AlignX='right' AlignY='bottom' unitsy='px'/>");
    action->ReadFromXML(*aligned);
    action->DoAction();
    EXPECT_EQ(widget->GetAlignX(), EUIPositionMode_Right);
    EXPECT_EQ(widget->GetAlignY(), EUIPositionMode_Bottom);
    EXPECT_EQ(action->UnitsX, EUIUnits_px);
    EXPECT_EQ(widget->GetRequestedPosition().X, 5.0f);
}

TEST_F(UIWidgetActionTest, AMaterialThatCannotBeHadClearsTheWidgetsAndPauseFindsItsWidgetByName)
{
    auto* widget = new CUIWidget(CString("w"));
    CSmartPointer<CResourceObject_Material> material(new CResourceObject_Material(CString("m")));
    // A material is in place first, so that the null afterwards shows it was cleared and not
    // merely never set.
    widget->SetMaterial(material.Get());
    ReadWidget(*widget, "<object><component class='CUIWidgetComponent_SetMaterial' resource='@(ui.skin)'/>"
                        "<component class='CUIWidgetComponent_PauseWidget' widget='target' pause='true'/>"
                        "<component class='CUIWidgetComponent_PauseWidget' widget='target'/></object>");
    // Set after the widget was read, so the macro in resource can find its value only when the
    // action runs.
    CGameFramework::Game->GetGameProperties().SetProperty(CString("ui.skin"),
                                                          CProperty_String(CString("resources/ui/none.mat")));
    auto* setMaterial =
        static_cast<CUIWidgetComponent_SetMaterial*>(widget->GetComponent(Class_CUIWidgetComponent_SetMaterial));
    CaptureStdoutOf([&] { setMaterial->DoAction(); });
    EXPECT_EQ(widget->GetMaterial(), nullptr);

    auto* target = new CUIWidget(CString("target"));
    CUIScreen* screen = ShowOnScreen(widget);
    // The target is a sibling under the same screen, not a child of the widget, and has to be
    // there before the actions search for its name.
    screen->AddChild(target, -1);
    std::vector<CUIWidgetComponent*> pauses;
    widget->GetComponents(Class_CUIWidgetComponent_PauseWidget, pauses);
    ASSERT_EQ(pauses.size(), 2u);
    // Relies on the components coming back in their XML order: the first has pause='true', the
    // second has no pause attribute.
    static_cast<CUIWidgetComponent_PauseWidget*>(pauses[0])->DoAction();
    EXPECT_TRUE(target->Paused);
    // Without "pause" it resumes.
    static_cast<CUIWidgetComponent_PauseWidget*>(pauses[1])->DoAction();
    EXPECT_FALSE(target->Paused);
}
