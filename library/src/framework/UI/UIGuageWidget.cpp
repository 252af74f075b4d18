/*
 * Draws a value as the width of a child bar. Update takes the value from the bound property, if
 * there is one, and clamps it; the setters store theirs as given. Both then go through
 * UpdateWidgets, which turns the value into a fraction of the slider length and resizes the bar. A
 * resize or scene change runs the same step, since the width also depends on the widget's extent
 * and the screen's scale.
 */
#include "framework/UI/UIGuageWidget.h"

#include "framework/UI/UIResourceXml.h"
#include "framework/UI/UIScreen.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_Material.h"

#include <cmath>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIGuageWidget, &Class_CUIWidget, return new CUIGuageWidget(CString("text"));)

namespace
{
const char* const BarName = "BarWidget";
}

CUIGuageWidget::CUIGuageWidget(const CString& widgetName) : CUIWidget(widgetName)
{
    auto* bar = new CUIWidget(CString(BarName));
    bar->ReceivesInput = false;
    AddChild(bar, -1);
    Bar = bar;
    // The constructor makes the bar each time, so a saved one would come back as a second child.
    SaveChildren = false;
}

CUIGuageWidget::CUIGuageWidget(const CUIGuageWidget& other)
    : CUIWidget(other), Value(other.Value), MinValue(other.MinValue), MaxValue(other.MaxValue),
      BarMaterial(other.BarMaterial), PropertyPath(other.PropertyPath), Property(other.Property)
{
    // Looked up among this widget's children, because the other gauge's pointer would make the
    // copy resize the wrong bar.
    Bar = GetChildByName(BarName, false, false);
}

float CUIGuageWidget::Fraction() const
{
    const float range = MaxValue - MinValue;
    // With a range of 20 to 60, a value of 30 gives 10 / 40 = 0.25. A value outside the range
    // gives a result below 0 or above 1.
    return range != 0.0f ? (Value - MinValue) / range : 0.0f;
}

float CUIGuageWidget::UnitsPerPixel() const
{
    const CUIScreen* screen = GetScreen();
    return screen ? screen->GetUIUnitsPerRenderPixel().X : 0.0f;
}

float CUIGuageWidget::Borders(const CUIWidget& widget, float unitsPerPixel)
{
    const CNineGridData& grid = widget.GetNineGridData();
    return static_cast<float>(grid.Left + grid.Right) * unitsPerPixel;
}

float CUIGuageWidget::GetSliderLength() const
{
    // Without a screen there is no pixel scale to convert the borders with, so the full width is
    // returned.
    if (!GetScreen())
        return GetExtent().X;
    return GetExtent().X - Borders(*this, UnitsPerPixel());
}

void CUIGuageWidget::UpdateWidgets()
{
    const float length = GetSliderLength();
    CUIWidget* bar = Bar.Get();
    if (!GetScreen() || !bar)
        return;
    // Runs every frame: an unmoved bar is left alone, so the UI's render data is not rebuilt for nothing.
    const C2DVector extent(Borders(*this, UnitsPerPixel()) + length * Fraction(), GetExtent().Y);
    // The borders are added back to the length, so a fraction of 0 still leaves room for them and
    // 1 fills the widget. With a width of 200 and borders of 10 units, the length is 190 and a
    // fraction of 0.25 gives 10 + 47.5 = 57.5.
    if (bar->GetRequestedPosition() != C2DVector() || bar->GetExtent() != extent)
        bar->SetBounds(C2DVector(), extent);
}

void CUIGuageWidget::SetSliderValue(float value)
{
    Value = value;
    UpdateWidgets();
}

void CUIGuageWidget::SetSliderMaxValue(float value)
{
    MaxValue = value;
    UpdateWidgets();
}

void CUIGuageWidget::Update(float dt)
{
    // The base update may destroy this widget, so its members are read only after the check.
    CWeakPointer<CUIWidget> self(this);
    CUIWidget::Update(dt);
    if (!self)
        return;
    if (Property)
    {
        const float bound = Property->GetValue();
        // A value that is no number (a damaged settings file) shows as the minimum.
        if (std::isnan(bound))
            Value = MinValue;
        else
            Value = MinValue > bound ? MinValue : (MaxValue < bound ? MaxValue : bound);
    }
    UpdateWidgets();
}

void CUIGuageWidget::ReadFromXML(const CXmlElement& element)
{
    CUIWidget::ReadFromXML(element);
    const CString& path = element.getStringAttribute("property", CString::EmptyString);
    PropertyPath = path;
    CGameFramework* game = CGameFramework::Game;
    if (!path.empty() && game)
    {
        Property = game->GetGameProperties().GetProperty<CProperty_Float>(path, true);
        // With a null property Update leaves the value alone, and the gauge shows what
        // SetSliderValue last stored.
        if (!Property)
            CLogOutput::Printf("WARNING: gauge property \"%s\" is not a float; the gauge binds nothing\n", path.c_str());
    }
    MinValue = element.getFloatAttribute("min_value", MinValue);
    MaxValue = element.getFloatAttribute("max_value", MaxValue);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("Bar"))
        {
            ReadUIResource(BarMaterial, *child, Class_CResourceObject_Material);
            // The bar already exists from construction, so the material is handed to it here.
            if (CUIWidget* bar = Bar.Get())
                bar->SetMaterial(BarMaterial.Get());
        }
}

void CUIGuageWidget::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidget::WriteToXML(element, full);
    element.setAttribute("property", PropertyPath);
    element.setAttribute("min_value", MinValue);
    element.setAttribute("max_value", MaxValue);
    // The bar itself is not saved, so its material is written as an element of the gauge, under
    // the tag ReadFromXML looks for.
    WriteUIResource(element, "Bar", BarMaterial.Get());
}
