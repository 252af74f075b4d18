/*
 * Keeps a gauge's fraction, the handle's place and the bar's width in step. UpdateWidgets goes
 * from the fraction to the handle and bar, and WidgetDragged goes back from the handle's place to
 * the value and the bound property. Both scale by GetSliderLength, so one undoes the other. The
 * handle is a child of the gauge's bar and is held weakly, so it is checked before each use.
 */
#include "framework/UI/UISliderWidget.h"

#include "framework/UI/UIResourceXml.h"
#include "framework/core/Property.h"
#include "framework/graphics/ResourceObject_Material.h"

#include <algorithm>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUISliderWidget, &Class_CUIGuageWidget,
                                       return new CUISliderWidget(CString("text"));)

namespace
{
const char* const HandleName = "ControlWidget";
}

CUISliderWidget::CUISliderWidget(const CString& widgetName) : CUIGuageWidget(widgetName)
{
    auto* handle = new CDraggableWidget(CString(HandleName));
    handle->RegisterDragListener(*this);
    handle->SetBounds(0.0f, 0.0f, 1.0f, 1.0f);
    if (CUIWidget* bar = Bar.Get())
        bar->AddChild(handle, -1);
    Handle = handle;
}

CUISliderWidget::CUISliderWidget(const CUISliderWidget& other)
    : CUIGuageWidget(other), CWidgetDragListener(other), HandleWidth(other.HandleWidth),
      HandleMaterial(other.HandleMaterial)
{
    // other.Handle belongs to the original's bar. The copy needs the handle in its own bar, or
    // WidgetDragged would compare drags with the wrong widget.
    if (CUIWidget* bar = Bar.Get())
        Handle = dynamic_cast<CDraggableWidget*>(bar->GetChildByName(HandleName, false, false));
    if (CDraggableWidget* handle = Handle.Get())
        handle->RegisterDragListener(*this);
}

CUISliderWidget::~CUISliderWidget()
{
    // The handle can outlive the slider if something else holds it, so it must drop its reference
    // to this listener.
    if (CDraggableWidget* handle = Handle.Get())
        handle->UnregisterDragListener(*this);
}

float CUISliderWidget::GetSliderLength() const
{
    // Without a screen the borders are not converted, and the whole width counts as the length.
    if (!GetScreen())
        return GetExtent().X;
    const float s = UnitsPerPixel();
    const CDraggableWidget* handle = Handle.Get();
    const float handleLength = handle ? handle->GetExtent().X - Borders(*handle, s) : 0.0f;
    // A slider 200 wide with borders of 4 and a borderless handle of 32 gives 196 - 32 = 164. A
    // handle wider than the track gives a negative length.
    return (GetExtent().X - Borders(*this, s)) - handleLength;
}

void CUISliderWidget::UpdateWidgets()
{
    CDraggableWidget* handle = Handle.Get();
    // The handle is sized first because GetSliderLength reads its extent.
    if (handle)
        handle->SetExtent(C2DVector(HandleWidth, GetExtent().Y));
    const float length = GetSliderLength();
    const float x = length * Fraction();
    if (handle)
    {
        handle->SetPosition(C2DVector(x, 0.0f));
        // The box runs between 0 and the length in either direction: 0 to 164 for a length of 164,
        // -12 to 0 for -12. Y stays 0, so the handle moves only sideways.
        C2DBox bounds;
        bounds += C2DVector(std::min(length, 0.0f), 0.0f);
        bounds += C2DVector(std::max(length, 0.0f), 0.0f);
        handle->SetDragBounds(bounds);
    }
    CUIWidget* bar = Bar.Get();
    if (GetScreen() && bar)
        bar->SetBounds(C2DVector(), C2DVector(x + Borders(*this, UnitsPerPixel()), GetExtent().Y));
}

void CUISliderWidget::WidgetDragged(CDraggableWidget& widget, const C2DVector&)
{
    if (&widget != Handle.Get())
        return;
    // With a length of 164, a handle at 41 is 0.25 along, which in a range of 0 to 10 gives 2.5. A
    // negative length works too, as the signs cancel.
    const float length = GetSliderLength();
    // No length, no place along it: the minimum, never a division by zero.
    const float along = length != 0.0f ? widget.GetBounds().Min.X / length : 0.0f;
    Value = MinValue + along * (MaxValue - MinValue);
    if (Property)
        Property->Set(Value);
}

void CUISliderWidget::ReadFromXML(const CXmlElement& element)
{
    CUIGuageWidget::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("Control"))
        {
            // The material is kept in the member as well, since WriteToXML writes it from there.
            ReadUIResource(HandleMaterial, *child, Class_CResourceObject_Material);
            if (CDraggableWidget* handle = Handle.Get())
                handle->SetMaterial(HandleMaterial.Get());
        }
}

void CUISliderWidget::WriteToXML(CXmlElement& element, bool full) const
{
    CUIGuageWidget::WriteToXML(element, full);
    WriteUIResource(element, "Control", HandleMaterial.Get());
}
