// Gauges draw a bar for where a value lies in a range, bound to a float property that they follow every frame;
// sliders set the value and the property from their handle. Empty ranges and sliders of no length give the minimum.

#include "framework/UI/UIGuageWidget.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UISliderWidget.h"
#include "framework/core/ClassManager.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/game/GameFramework.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/UIPointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
class UIGuageWidgetTest : public testing::Test
{
protected:
    void SetUp() override { CaptureStdoutOf([] { NewTestFramework(); }); }
    // The screen goes first, since gauges on it may still be bound to float properties that live
    // in the framework's property tree.
    void TearDown() override
    {
        Screen.reset();
        CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    }

    CPropertyTree& Properties() { return CGameFramework::Game->GetGameProperties(); }

    // One UI unit per render pixel.
    CUIScreen& MakeScreen()
    {
        // Replaces the screen of an earlier call, so a reference from that call must not be used
        // afterwards. Target and render resolution are equal, which gives 480 / 480 = 1 unit per
        // pixel.
        Screen.reset(new CUIScreen(CString("screen")));
        Screen->SetTargetResolution(C2DVector(480.0f, 320.0f));
        Screen->SetRenderResolution(C2DVector(480.0f, 320.0f));
        return *Screen;
    }

    // Builds a widget of the given class and feeds it the XML. The result is a bare pointer, so
    // the caller has to put it on a screen or into a unique_ptr.
    template <class T>
    T* Read(const std::string& xml)
    {
        auto* widget = new T(CString("text"));
        auto element = ParseXml(xml);
        // An ASSERT would return without a value, which this function cannot do. The failure is
        // recorded instead, the test goes on, and the check below keeps a null element from being
        // read.
        EXPECT_NE(element, nullptr);
        if (element)
            CaptureStdoutOf([&] { widget->ReadFromXML(*element); });
        return widget;
    }

    CTempWorkingFolder Folder;
    std::unique_ptr<CUIScreen> Screen;
};
} // namespace

TEST_F(UIGuageWidgetTest, TheBarSpansTheBordersPlusTheValuesShareOfTheLengthOnlyOnAScreen)
{
    // Without a screen nothing moves the bar.
    std::unique_ptr<CUIGuageWidget> loose(new CUIGuageWidget(CString("text")));
    loose->SetBounds(0.0f, 0.0f, 200.0f, 20.0f);
    // The value is taken, but the bar's width stays 0 because there is no screen to give the scale
    // for its borders.
    loose->SetSliderValue(0.5f);
    EXPECT_EQ(loose->GetBar()->GetExtent().X, 0.0f);
    EXPECT_FALSE(loose->GetBar()->ReceivesInput);
    EXPECT_FALSE(loose->SaveChildren);

    CUIScreen& screen = MakeScreen();
    // An ASSERT because the widths below are worked out in pixels and mean nothing at another
    // scale.
    ASSERT_FLOAT_EQ(screen.GetUIUnitsPerRenderPixel().X, 1.0f);
    auto* gauge = new CUIGuageWidget(CString("text"));
    gauge->SetBounds(0.0f, 0.0f, 200.0f, 20.0f);
    screen.AddChild(gauge, -1);
    // The default nine-grid borders are 10 and 16 texels.
    gauge->SetSliderValue(0.5f);
    // The borders take 10 + 16 = 26 and leave 174 of the 200. Half of that is 87, so the bar is 26
    // + 87 = 113 wide.
    EXPECT_FLOAT_EQ(gauge->GetBar()->GetExtent().X, 113.0f);
    EXPECT_FLOAT_EQ(gauge->GetBar()->GetExtent().Y, 20.0f);

    // An empty range draws the borders alone.
    gauge->SetSliderMaxValue(0.0f);
    // Maximum and minimum now coincide, so there is no range to divide by. The share counts as 0
    // and the 26 of the borders remain.
    EXPECT_FLOAT_EQ(gauge->GetBar()->GetExtent().X, 26.0f);
}

TEST_F(UIGuageWidgetTest, ABoundPropertyIsClampedForTheBarButKeepsItsValue)
{
    // Set before the XML is read, because the gauge looks for the named property then. The value
    // 2.5 lies above the maximum of 1 on purpose.
    Properties().SetProperty(CString("test.gauge.value"), CProperty_Float(2.5f));
    CUIScreen& screen = MakeScreen();
    auto* gauge = Read<CUIGuageWidget>("<object property='test.gauge.value' min_value='0' max_value='1'>"
                                       "<Extent x='200' y='20'/></object>");
    screen.AddChild(gauge, -1);
    // The update is what carries the property's value over to the gauge. 2.5 is clamped to 1, and
    // the full share gives 26 + 174 = 200.
    gauge->Update(0.1f);
    EXPECT_EQ(gauge->GetSliderValue(), 1.0f);
    EXPECT_FLOAT_EQ(gauge->GetBar()->GetExtent().X, 200.0f);
    // The clamp applies to the gauge's own value; the property is shared with other code and must
    // not be written back.
    EXPECT_EQ(Properties().GetProperty<CProperty_Float>(CString("test.gauge.value"), false)->GetValue(), 2.5f);
    // No number shows as the minimum.
    Properties().GetProperty<CProperty_Float>(CString("test.gauge.value"), false)->Set(std::nanf(""));
    // NaN compares false with every number, so a clamp built from plain comparisons could let it
    // through. The gauge must end at 0 with the 26 wide bar.
    gauge->Update(0.1f);
    EXPECT_EQ(gauge->GetSliderValue(), 0.0f);
    EXPECT_FLOAT_EQ(gauge->GetBar()->GetExtent().X, 26.0f);

    // A property of another kind binds nothing and stays as it was.
    Properties().SetProperty(CString("test.gauge.count"), CProperty_Int(3));
    // An int property has the name but not the kind the gauge needs. It must be neither replaced
    // by a float nor converted, hence the check that it still reads 3.
    auto element = ParseXml("<object property='test.gauge.count'/>");
    ASSERT_NE(element, nullptr);
    std::unique_ptr<CUIGuageWidget> other(new CUIGuageWidget(CString("text")));
    const std::string log = CaptureStdoutOf([&] { other->ReadFromXML(*element); });
    EXPECT_EQ(log, "WARNING: gauge property \"test.gauge.count\" is not a float; the gauge binds nothing\n");
    EXPECT_EQ(other->GetBoundProperty(), nullptr);
    EXPECT_EQ(Properties().GetProperty<CProperty_Int>(CString("test.gauge.count"), false)->GetValue(), 3);
}

TEST_F(UIGuageWidgetTest, ASliderCreatesAMissingPropertyAndItsHandleSetsValueAndProperty)
{
    // No property of this name exists beforehand: reading the XML creates it with the minimum of
    // 0. The slider is on no screen, so the unique_ptr owns it.
    std::unique_ptr<CUISliderWidget> slider(Read<CUISliderWidget>(
        "<object property='test.slider.volume' min_value='0' max_value='10'><Extent x='100' y='20'/></object>"));
    CProperty_Float* property = Properties().GetProperty<CProperty_Float>(CString("test.slider.volume"), false);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->GetValue(), 0.0f);
    slider->Update(0.1f);
    EXPECT_EQ(slider->GetSliderValue(), 0.0f);

    CDraggableWidget* handle = slider->GetHandle();
    ASSERT_NE(handle, nullptr);
    // The handle is a child of the bar, so its position is measured from the bar's corner.
    EXPECT_EQ(handle->GetParent(), slider->GetBar());
    EXPECT_EQ(handle->GetExtent().X, 32.0f);
    handle->OnMouseDown(At(0.0f, 0.0f));
    // The handle follows x and ignores the 7 in y. 25 of a length of 100 is a quarter, and a
    // quarter of the range 0 to 10 is 2.5, which goes to the slider and the property in the same
    // call.
    handle->OnMouseDrag(At(25.0f, 7.0f));
    EXPECT_EQ(handle->GetPosition().X, 25.0f);
    EXPECT_EQ(handle->GetPosition().Y, 0.0f);
    EXPECT_FLOAT_EQ(slider->GetSliderValue(), 2.5f);
    EXPECT_FLOAT_EQ(property->GetValue(), 2.5f);

    // A slider of no length sets the minimum: no division by zero reaches the property.
    slider->SetBounds(0.0f, 0.0f, 0.0f, 20.0f);
    // Continues the drag begun above, now with a length of 0 to divide by. The earlier 2.5 must
    // give way to the minimum in both places.
    handle->OnMouseDrag(At(40.0f, 0.0f));
    EXPECT_EQ(slider->GetSliderValue(), 0.0f);
    EXPECT_FALSE(std::isnan(property->GetValue()));
    EXPECT_EQ(property->GetValue(), 0.0f);
}

TEST_F(UIGuageWidgetTest, ASliderMadeByNameIsAGaugeAndBothAreNamedText)
{
    for (const char* name : {"CUISliderWidget", "CUIGuageWidget"})
    {
        std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(CString(name)));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(made->GetClass().IsA(Class_CUIGuageWidget)) << name;
        EXPECT_TRUE(made->GetClass().IsA(Class_CUIWidget)) << name;
        // The cast relies on the check just above that the object is a CUIWidget.
        EXPECT_EQ(static_cast<CUIWidget*>(made.get())->GetWidgetName(), "text") << name;
    }
}
