/*
 * Shows a virtual button of the platform by asking a replaceable source function, by ID, for the
 * button's control, centre and radius. Update compares whether that control is held with the state
 * last drawn and marks the widget dirty on a difference. BuildRenderData then asks the source
 * again, moves and sizes the widget to the answer, records the held state and draws with the
 * matching material.
 */
#include "framework/UI/TouchscreenButtonWidget.h"

#include "Platform/Platform_Blackberry/PlatformInput.h"
#include "framework/UI/UIResourceXml.h"
#include "framework/UI/UIScreen.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControlBase.h"

#include <algorithm>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CTouchscreenButtonWidget, &Class_CUIWidget,
                                       return new CTouchscreenButtonWidget(CString("touchscreenbutton"));)

namespace
{
// Shared by all widgets of this class, so replacing it redirects every one of them.
CTouchscreenButtonWidget::VirtualButtonSource Source = &CPlatformInput::GetVirtualButton;
}

CTouchscreenButtonWidget::VirtualButtonSource
CTouchscreenButtonWidget::SetVirtualButtonSource(VirtualButtonSource source)
{
    VirtualButtonSource old = Source;
    // Null brings back the platform's function, so Source is never null and is called without a
    // check.
    Source = source ? source : &CPlatformInput::GetVirtualButton;
    return old;
}

CTouchscreenButtonWidget::CTouchscreenButtonWidget(const CString&) : CUIWidget(CString("unnamed")) {}

bool CTouchscreenButtonWidget::IsControlHeld() const
{
    EGameInputControl control = static_cast<EGameInputControl>(CControlMap::ControlCount);
    float x = 0.0f, y = 0.0f, radius = 0.0f;
    if (!Source(static_cast<int>(VirtualButtonID), control, x, y, radius))
        return false;
    // A negative control is not looked up and counts as not held.
    const CInputControlBase* held =
        static_cast<int>(control) >= 0 ? CGameInput::InputManager.GetControlMap().GetControl(control) : nullptr;
    return held && held->GetHeld();
}

void CTouchscreenButtonWidget::Update(float dt)
{
    // A component's update may free the widget.
    CWeakPointer<CUIWidget> self(MayBeFreedByUpdate() ? this : nullptr);
    // An empty self can mean "not watched" or "freed", so the difference is noted before the base
    // update runs.
    const bool watched = self;
    CUIWidget::Update(dt);
    if (watched && !self)
        return;
    // DrawnHeld is not written here; BuildRenderData sets it when it draws the new look.
    if (IsControlHeld() != DrawnHeld)
        RenderDirty = true;
}

void CTouchscreenButtonWidget::BuildRenderData(CGraphicsObject_PrimitiveListBase& list,
                                               const CWidgetRenderSettings& settings,
                                               const CWidgetRenderSettings& parent)
{
    EGameInputControl control = static_cast<EGameInputControl>(CControlMap::ControlCount);
    float x = 0.0f, y = 0.0f, radius = 0.0f;
    if (!Source(static_cast<int>(VirtualButtonID), control, x, y, radius))
        return;
    // The source reports the centre while a position is a corner: centre (300, 200) with radius 40
    // gives (260, 160).
    SetPosition(C2DVector(x - radius, y - radius));
    C2DVector s(1.0f, 1.0f);
    if (const CUIScreen* screen = GetScreen())
        s = screen->GetUIUnitsPerRenderPixel();
    // A screen not sized yet has no pixels to measure by.
    if (!(s.X > 0.0f) || !(s.Y > 0.0f))
        s = C2DVector(1.0f, 1.0f);
    // Units per pixel can differ by axis, so the larger pixel radius is used for both, which keeps
    // the button square on screen. Radius 40 at (0.5, 0.4) units per pixel gives 80 and 100
    // pixels; d = 100 makes the extent (100, 80) units, or 200 by 200 pixels.
    const float d = std::max(radius / s.X, radius / s.Y);
    SetExtent(C2DVector(2.0f * s.X * d, 2.0f * s.Y * d));

    const CInputControlBase* held =
        static_cast<int>(control) >= 0 ? CGameInput::InputManager.GetControlMap().GetControl(control) : nullptr;
    DrawnHeld = held && held->GetHeld();
    // Works on a copy, so the pressed material lasts for this build only.
    CWidgetRenderSettings look = settings;
    if (DrawnHeld && PressedMaterial)
        look.Material = PressedMaterial.Get();
    CUIWidget::BuildRenderData(list, look, parent);
}

void CTouchscreenButtonWidget::ReadFromXML(const CXmlElement& element)
{
    CUIWidget::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        // An empty resource name, which WriteToXML stores for a button without a pressed material,
        // is skipped and leaves the material as it was.
        if (child->hasTagName("Settings"))
            VirtualButtonID = static_cast<unsigned int>(child->getIntAttribute("ID", 0));
        else if (child->hasTagName("PressedMaterial") &&
                 !child->getStringAttribute("resource", CString::EmptyString).empty())
            ReadUIResource(PressedMaterial, *child, Class_CResourceObject_Material);
    }
}

void CTouchscreenButtonWidget::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidget::WriteToXML(element, full);
    auto* settings = new CXmlElement(CString("Settings"));
    settings->setAttribute("ID", static_cast<int>(VirtualButtonID));
    element.addChildElement(settings);
    auto* pressed = new CXmlElement(CString("PressedMaterial"));
    pressed->setAttribute("resource", PressedMaterial ? PressedMaterial->GetFileSource().GetRelativePathName(true)
                                                      : CString::EmptyString);
    element.addChildElement(pressed);
}
