// The XML form of widgets: keys over a template, children and components, platform filters, writing and reading back.

#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidget.h"
#include "framework/UI/UIWidgetComponent_Rotate.h"
#include "framework/UI/UIWidgetLayout.h"
#include "framework/UI/UIWidgetComponent_Script.h"
#include "framework/core/Property.h"
#include "framework/core/Script.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Remembers the setting it had when it was attached, and reads one of its own.
class CAttachOrderComponent : public CUIWidgetComponent
{
public:
    // The class needs its own record because the XML below asks for it by class name and the test
    // later looks it up through that record.
    DECLARE_OBJECT_CLASS()

    void OnAddToWidget() override { SettingWhenAdded = Setting; }
    void ReadFromXML(const CXmlElement& element) override
    {
        // The base class reads its own attributes first, so a component read here behaves like the
        // others and only adds "setting".
        CUIWidgetComponent::ReadFromXML(element);
        // The current value is the fallback, so an element without "setting" leaves the field as
        // it was.
        Setting = element.getIntAttribute("setting", Setting);
    }

    int Setting = 0;
    // Starts at -1, which neither the default 0 nor the 5 in the test can produce, so a component
    // that was never attached can be told from one attached early.
    int SettingWhenAdded = -1;
};
} // namespace

// Ties the name to its parent class and to the factory that makes an instance. Reading a
// "component" element by class name depends on both.
IMPLEMENT_OBJECT_CLASS_RECORD(CAttachOrderComponent, &Class_CUIWidgetComponent, return new CAttachOrderComponent();)

namespace
{
// Parses the text and has the widget read it. The element lives only for this call. A failed
// ASSERT leaves this helper but not the calling test, which then goes on with an unread widget.
void Read(CUIWidget& widget, const std::string& xml)
{
    const auto element = ParseXml(xml);
    ASSERT_NE(element, nullptr) << xml;
    widget.ReadFromXML(*element);
}
} // namespace

TEST(UIWidgetXml, AnInstanceOverTheTemplateResetsUnitsButKeepsAlignments)
{
    CUIWidget widget(CString("w"));
    // Sets units, alignments, size mode and bias to telling values first, so that the second read
    // shows which of them fall back and which survive.
    Read(widget, "<object class='CUIWidget'><Position x='1' y='2' unitsx='%' unitsy='rpx' AlignX='right' "
                 "AlignY='bottom' z_bias='3'/><Extent x='4' y='5' unitsx='+' SizeMode='FitX'/></object>");
    EXPECT_EQ(widget.GetPositionUnitsX(), EUIUnits_Percent);
    EXPECT_EQ(widget.GetAlignX(), EUIPositionMode_Right);
    // The second read names no units, leaves AlignX out and gives AlignY as empty text. Missing
    // units become px, while a missing or an empty alignment both keep the earlier one.
    Read(widget, "<object class='CUIWidget'><Position x='6' AlignY=''/><Extent y='7'/></object>");
    EXPECT_EQ(widget.GetPositionUnitsX(), EUIUnits_px);
    EXPECT_EQ(widget.GetPositionUnitsY(), EUIUnits_px);
    EXPECT_EQ(widget.GetExtentUnitsX(), EUIUnits_px);
    EXPECT_EQ(widget.GetAlignX(), EUIPositionMode_Right);
    EXPECT_EQ(widget.GetAlignY(), EUIPositionMode_Bottom);
    EXPECT_EQ(widget.GetSizeMode(), EUISizeMode_FitX);
    EXPECT_EQ(widget.GetRequestedPosition().X, 6.0f);
    // The y of 2 from the first read is not kept: once a "Position" element is present, a
    // coordinate missing from it counts as 0.
    EXPECT_EQ(widget.GetRequestedPosition().Y, 0.0f);
    // The bias sits on the same element as the coordinates, yet leaving out z_bias keeps the
    // earlier 3.
    EXPECT_EQ(widget.ZBias, 3.0f);

    // Without a "Position" element the widget stays where it is.
    Read(widget, "<object class='CUIWidget' WidgetName='renamed'/>");
    EXPECT_EQ(widget.GetRequestedPosition().X, widget.GetPosition().X);
    EXPECT_EQ(widget.GetWidgetName(), "renamed");
}

TEST(UIWidgetXml, InitiallyClosedDecidesVisibleAndEnabled)
{
    CUIWidget widget(CString("w"));
    // One attribute drives three things: the flag itself, visibility and the enabled state.
    Read(widget, "<object InitiallyClosed='true'/>");
    EXPECT_FALSE(widget.IsVisible());
    EXPECT_FALSE(widget.IsEnabled());
    EXPECT_TRUE(widget.InitiallyClosed);
    // Makes sure the widget is disabled before the next read, so IsEnabled() can only turn true
    // because the read sets it and does not merely leave it alone.
    widget.SetEnabled(false);
    Read(widget, "<object InitiallyClosed='false'/>");
    EXPECT_TRUE(widget.IsVisible());
    EXPECT_TRUE(widget.IsEnabled());
}

TEST(UIWidgetXml, ChildrenAndComponentsAreFilteredByPlatformAndClass)
{
    CUIWidget widget(CString("w"));
    // Has to exist before the read, since the error line checked at the end is logged during it.
    CLogLines log;
    // The platform attribute is a comma-separated list in which one match is enough. Case counts,
    // so 'Blackberry' does not match, and an empty list lets the element through. CWorldObject and
    // CNoSuchWidget test the class instead of the platform.
    Read(widget, "<object>"
                 "<object class='CUIWidget' WidgetName='others' platform='ios,android'/>"
                 "<object class='CUIWidget' WidgetName='ours' platform='ios,blackberry'/>"
                 "<object class='CUIWidget' WidgetName='capital' platform='Blackberry'/>"
                 "<object class='CUIWidget' WidgetName='any' platform=''/>"
                 "<object class='CUIWidgetLayout' WidgetName='derived'/>"
                 "<object class='CWorldObject'/>"
                 "<object class='CNoSuchWidget'/>"
                 "<component class='CUIWidgetComponent_Rotate' rotation='0.5'/>"
                 "<component class='CUIWidget'/>"
                 "<component class='CUIWidgetComponent_Rotate' platform='ios'/>"
                 "</object>");
    // Any class that is a widget by its registered parents makes a child.
    ASSERT_EQ(widget.GetNumChildren(), 3u);
    // Children keep the order of the XML, and skipped elements leave no gaps: "ours" is second in
    // the text but child 0.
    EXPECT_EQ(widget.GetChild(0)->GetWidgetName(), "ours");
    EXPECT_EQ(widget.GetChild(1)->GetWidgetName(), "any");
    // Comparing record addresses shows that the child is exactly a CUIWidgetLayout and not a plain
    // CUIWidget made in its place.
    EXPECT_EQ(&widget.GetChild(2)->GetClass(), &Class_CUIWidgetLayout);
    EXPECT_EQ(widget.GetChild(0)->GetParent(), &widget);
    // One of three component elements remains: CUIWidget is no component class, and the second
    // rotation is for ios only.
    ASSERT_EQ(widget.GetNumComponents(), 1u);
    // The cast relies on the lookup having used the record of the same class. A null result stays
    // null through it and is caught by the next line.
    auto* rotate = static_cast<CUIWidgetComponent_Rotate*>(widget.GetComponent(Class_CUIWidgetComponent_Rotate));
    ASSERT_NE(rotate, nullptr);
    EXPECT_EQ(rotate->Rotation, 0.5f);
    EXPECT_TRUE(log.Contains("ERROR: CreateClassFromName(): 'CNoSuchWidget' not found.\n")) << log.Text;
}

TEST(UIWidgetXml, AComponentIsAttachedBeforeItReads)
{
    CUIWidget widget(CString("w"));
    Read(widget, "<object><component class='CAttachOrderComponent' setting='5'/></object>");
    auto* component = static_cast<CAttachOrderComponent*>(widget.GetComponent(Class_CAttachOrderComponent));
    ASSERT_NE(component, nullptr);
    // A value of 0 proves the order. Reading before attaching would give 5 here, and never
    // attaching would leave -1.
    EXPECT_EQ(component->SettingWhenAdded, 0);
    EXPECT_EQ(component->Setting, 5);
    EXPECT_EQ(component->GetOwner(), &widget);
}

TEST(UIWidgetXml, AnEmptyMaterialResourceClearsTheMaterial)
{
    CUIWidget widget(CString("w"));
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("m"));
    widget.SetMaterial(material);
    // The attribute is present but empty, which removes the material set just before instead of
    // keeping it.
    Read(widget, "<object><Material resource=''/></object>");
    EXPECT_EQ(widget.GetMaterial(), nullptr);
}

TEST(UIWidgetXml, WrittenAndReadBackGivesTheSameWidget)
{
    CUIWidget widget(CString("written"));
    // The two axes get different units, and likewise different alignments below, so a mix-up of x
    // and y in writing or reading would show.
    widget.SetPositionUnits(EUIUnits_Percent, EUIUnits_dip);
    widget.SetExtentUnits(EUIUnits_Plus, EUIUnits_rpx);
    widget.SetAlign(EUIPositionMode_Centered, EUIPositionMode_FullBottom);
    widget.SetSizeMode(EUISizeMode_FitY);
    // The fractions used in this test are exact in binary, such as 0.25 or 12.5, so the values
    // read back can be compared without a tolerance.
    widget.SetBounds(C2DVector(0.25f, 3.0f), C2DVector(-10.0f, 12.5f));
    widget.SetColor(CColor(0.5f, 0.25f, 0.125f, 0.75f));
    widget.SetLifetime(4.5f);
    widget.EnableClipChildren(true);
    widget.DoAnalytics = true;
    widget.Draggable = true;
    widget.ReceivesInput = true;
    widget.ZBias = 2.0f;
    widget.AddChild(new CUIWidget(CString("saved")), -1);
    auto* skipped = new CUIWidget(CString("skipped"));
    // A child marked this way is left out when its parent is written, which is why only one of the
    // two children comes back.
    skipped->NotSaved = true;
    widget.AddChild(skipped, -1);
    widget.AddComponent(*new CUIWidgetComponent_Rotate());

    CXmlElement written(CString("object"));
    widget.WriteToXML(written, true);
    // Starts with another name, so "written" can only have come from the XML.
    CUIWidget back(CString("other"));
    back.ReadFromXML(written);
    EXPECT_EQ(back.GetWidgetName(), "written");
    EXPECT_EQ(back.GetRequestedPosition().X, 0.25f);
    EXPECT_EQ(back.GetRequestedPosition().Y, 3.0f);
    EXPECT_EQ(back.GetRequestedExtent().X, -10.0f);
    EXPECT_EQ(back.GetRequestedExtent().Y, 12.5f);
    EXPECT_EQ(back.GetPositionUnitsX(), EUIUnits_Percent);
    EXPECT_EQ(back.GetPositionUnitsY(), EUIUnits_dip);
    EXPECT_EQ(back.GetExtentUnitsX(), EUIUnits_Plus);
    EXPECT_EQ(back.GetExtentUnitsY(), EUIUnits_rpx);
    EXPECT_EQ(back.GetAlignX(), EUIPositionMode_Centered);
    EXPECT_EQ(back.GetAlignY(), EUIPositionMode_FullBottom);
    EXPECT_EQ(back.GetSizeMode(), EUISizeMode_FitY);
    EXPECT_EQ(back.GetColor().r, 0.5f);
    EXPECT_EQ(back.GetColor().g, 0.25f);
    EXPECT_EQ(back.GetColor().b, 0.125f);
    EXPECT_EQ(back.GetColor().a, 0.75f);
    EXPECT_EQ(back.GetLifetime(), 4.5f);
    EXPECT_TRUE(back.GetClipsChildren());
    EXPECT_TRUE(back.DoAnalytics);
    EXPECT_TRUE(back.Draggable);
    EXPECT_TRUE(back.WantsInput());
    EXPECT_FALSE(back.InitiallyClosed);
    EXPECT_EQ(back.ZBias, 2.0f);
    ASSERT_EQ(back.GetNumChildren(), 1u);
    EXPECT_EQ(back.GetChild(0)->GetWidgetName(), "saved");
    EXPECT_EQ(back.GetNumComponents(), 1u);

    // Without saving children only the components are written.
    widget.SaveChildren = false;
    // A fresh element is needed, because the first one already holds the "object" child from the
    // earlier write.
    CXmlElement childless(CString("object"));
    widget.WriteToXML(childless, true);
    EXPECT_EQ(childless.getChildByName("object"), nullptr);
    EXPECT_NE(childless.getChildByName("component"), nullptr);
}

TEST(UIWidgetXml, TheScriptComponentRunsItsTextWithTheWidgetsName)
{
    CUIScreen screen(CString("screen"));
    // Made with new because it is handed to the screen as a child further down.
    auto* widget = new CUIWidget(CString("panel"));
    // The element's text is the script itself. Its two functions report on names the script
    // expects to find set: MyWidgetName and Self for the widget, Screen for the screen it is on.
    Read(*widget, "<object><component class='CUIWidgetComponent_Script'>"
                  "function IsPanel() return MyWidgetName == 'panel' and Self ~= nil end "
                  "function IsOnScreen() return Screen ~= nil end"
                  "</component></object>");
    CScript* script = widget->GetScript();
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->CallBoolFunction("IsPanel", CManagedPropertyArray()));
    // Screen is still nil, as the widget has no screen yet. The same script object is asked again
    // after AddChild, so the value has to change in the running script.
    EXPECT_FALSE(script->CallBoolFunction("IsOnScreen", CManagedPropertyArray()));
    // Given a screen, the widget tells its script which.
    screen.AddChild(widget, -1);
    EXPECT_TRUE(script->CallBoolFunction("IsOnScreen", CManagedPropertyArray()));

    auto* component = static_cast<CUIWidgetComponent_Script*>(widget->GetComponent(Class_CUIWidgetComponent_Script));
    CUIWidget watched(CString("watched"));
    component->RegisterListenForUIEvents(&watched);
    // Registering twice is deliberate. One unregister below ends the listening, so registrations
    // are not counted.
    component->RegisterListenForUIEvents(&watched);
    EXPECT_TRUE(component->IsListeningTo(&watched));
    component->UnregisterListenForUIEvents(&watched);
    EXPECT_FALSE(component->IsListeningTo(&watched));
}
