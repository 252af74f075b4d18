/*
 * Turns a finger's offset from the widget's centre into a stick position and keeps a draggable
 * knob in step with it. Mouse events on the knob only store TouchOffset; Update then derives both
 * StickPosition and the knob's place from it each frame, and the end of a drag or a resize clears
 * it. The knob is owned as a child and held here by a weak pointer, so its uses check for null.
 * OnShow registers the stick with the UI input device if both axes name a control, and OnClose or
 * the destructor takes it out again.
 */
#include "framework/UI/ThumbstickWidget.h"

#include "framework/UI/UIInputDevice.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIResourceXml.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControlBase.h"

#include <cmath>
#include <cstdint>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CThumbstickWidget, &Class_CUIWidget,
                                       return new CThumbstickWidget(CString("thumbstick"));)

namespace
{
const char* const KnobName = "ControlWidget";

int ControlIndex(const CString& name)
{
    return CGameInput::InputManager.GetControlMap().GetControlIndex(name);
}

// A value without a control gives the empty string, which ReadFromXML takes as "leave the axis as
// it is".
const CString& ControlName(int value)
{
    const CInputControlBase* control =
        value >= 0 ? CGameInput::InputManager.GetControlMap().GetControl(static_cast<EGameInputControl>(value))
                   : nullptr;
    return control ? control->GetName() : CString::EmptyString;
}
} // namespace

CThumbstickWidget::CThumbstickWidget(const CString&) : CUIWidget(CString("unnamed")), ResponseCurve(1.0f)
{
    // The curve's input is the finger's distance as a fraction of the radius: 0 at the centre
    // gives 0, 1 at the rim gives 1.
    ResponseCurve.Keyframes.emplace_back(0.0f, 0.0f);
    ResponseCurve.Keyframes.emplace_back(1.0f, 1.0f);
    auto* knob = new CDraggableWidget(CString(KnobName));
    knob->RegisterDragListener(*this);
    knob->SetBounds(0.0f, 0.0f, 1.0f, 1.0f);
    AddChild(knob, -1);
    Knob = knob;
    // Each new stick makes its own knob, so the child is not saved; WriteToXML stores the knob's
    // material as StickMaterial instead.
    SaveChildren = false;
}

CThumbstickWidget::CThumbstickWidget(const CThumbstickWidget& other)
    : CUIWidget(other), CWidgetDragListener(other), StickSize(other.StickSize), MaxTravelX(other.MaxTravelX),
      MaxTravelY(other.MaxTravelY), ResponseCurve(other.ResponseCurve), VirtualInputX(other.VirtualInputX),
      VirtualInputY(other.VirtualInputY)
{
    // The copy looks up its own knob by name, since copying other.Knob would leave it steering the
    // original's. It must also register itself as listener, or the end of a drag would never reset
    // it. The touch state is not copied.
    Knob = dynamic_cast<CDraggableWidget*>(GetChildByName(KnobName, false, false));
    if (CDraggableWidget* knob = Knob.Get())
        knob->RegisterDragListener(*this);
}

CThumbstickWidget::~CThumbstickWidget()
{
    if (CUIInputDevice* device = CUIManager::GetUIInputDevice())
        device->UnregisterThumbstick(this);
    // The knob dies with the children after this body; it must not call back into a half-destroyed listener.
    if (CDraggableWidget* knob = Knob.Get())
        knob->UnregisterDragListener(*this);
}

C2DVector CThumbstickWidget::GetRestPosition() const
{
    // Positions are of the knob's corner, so centring takes half of what the stick leaves free: an
    // extent of 200 and a transformed stick size of 50 give 75.
    const C2DVector extent = GetExtent();
    const C2DVector stick = TransformSizeForMode(C2DVector(StickSize, StickSize));
    return C2DVector((extent.X - stick.X) * 0.5f, (extent.Y - stick.Y) * 0.5f);
}

void CThumbstickWidget::SetOffsetFrom(const CUIMouseEvent& event)
{
    // Measured from the centre of this widget, not of the knob, so moving the knob does not change
    // the offset. With bounds from (100, 300) of size (200, 200), a finger at (260, 400) gives
    // (60, 0).
    const C2DBox& bounds = GetBounds();
    TouchOffset = event.Position - (bounds.Min + bounds.Size * 0.5f);
}

void CThumbstickWidget::OnChildMouseDown(const CUIMouseEvent& event, CUIWidget& child)
{
    CDraggableWidget* knob = Knob.Get();
    if (&child != knob)
        return;
    SetOffsetFrom(event);
    // The knob jumps under the finger.
    knob->SetPosition(GetRestPosition() + TouchOffset);
}

void CThumbstickWidget::OnChildMouseDrag(const CUIMouseEvent& event, CUIWidget& child)
{
    // Only the offset is stored; the next Update turns it into a stick position and holds the knob
    // within its limits.
    if (&child == Knob.Get())
        SetOffsetFrom(event);
}

void CThumbstickWidget::WidgetDragEnded(CDraggableWidget& widget)
{
    if (&widget != Knob.Get())
        return;
    widget.SetPosition(GetRestPosition());
    // Both must be cleared: Update works StickPosition out from TouchOffset, so an offset left
    // behind would deflect the stick again on the next frame.
    StickPosition = C2DVector();
    TouchOffset = C2DVector();
}

void CThumbstickWidget::OnResize()
{
    // The rest position depends on the extent, so the knob is centred anew. A drag in progress
    // reads as centred until its next event.
    if (GetScreen())
        if (CDraggableWidget* knob = Knob.Get())
            knob->SetPosition(GetRestPosition());
    StickPosition = C2DVector();
    TouchOffset = C2DVector();
}

void CThumbstickWidget::Update(float dt)
{
    if (CDraggableWidget* knob = Knob.Get())
    {
        const C2DVector extent = GetExtent();
        const C2DVector rest = GetRestPosition();
        const C2DVector stick = TransformSizeForMode(C2DVector(StickSize, StickSize));
        // Within the rim the knob stays where it already is, unless a travel limit below moves it.
        C2DVector target = knob->GetPosition();
        const float dx = TouchOffset.X;
        const float dy = TouchOffset.Y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // The radius comes from the width alone and serves both axes.
        const float radius = extent.X * 0.5f;
        // Keeps the divisions by length below away from zero.
        if (length > 0.001f)
        {
            // Past the rim the knob stays on the circle.
            if (length > radius)
                target = rest + C2DVector(dx, dy) * (radius / length);
            // A stick of no width has every finger past its rim.
            const float t = radius > 0.0f ? length / radius : 1.0f;
            const float r = ResponseCurve.GetValue(t);
            // Dividing by length leaves the direction, and the half scales the result to 0.5 at
            // most for curves up to 1. An offset of (60, 0) with radius 100 gives t = 0.6; if the
            // curve returns 0.6 there, X becomes -0.3.
            StickPosition = C2DVector(-0.5f * r * dx / length, -0.5f * r * dy / length);
        }
        else
            StickPosition = C2DVector();
        // The x test takes half the knob off and the y test adds it: the limits are as tuned.
        if (MaxTravelX > -0.5f)
        {
            // The limit counts to each side of the rest position: 0.6 of a width of 200 gives 60
            // left and 60 right. It moves only the knob, as StickPosition is already set.
            const float half = MaxTravelX * extent.X * 0.5f;
            if (std::fabs(dx) - stick.X * 0.5f > half)
                target.X = dx > 0.0f ? rest.X + half : rest.X - half;
        }
        if (MaxTravelY > -0.5f)
        {
            const float half = MaxTravelY * extent.Y * 0.5f;
            if (std::fabs(dy) + stick.Y * 0.5f > half)
                target.Y = dy > 0.0f ? rest.Y + half : rest.Y - half;
        }
        knob->SetPosition(target);
    }
    CUIWidget::Update(dt);
}

void CThumbstickWidget::OnShow()
{
    CUIWidget::OnShow();
    // Gives the knob the same extent units as this widget, whose extent the rest position is
    // worked out from.
    if (CDraggableWidget* knob = Knob.Get())
        knob->SetExtentUnits(GetExtentUnitsX(), GetExtentUnitsY());
    if (!FeedsControls())
        return;
    CLogOutput::Printf("Regisering virtual  button 0x%llx\n",
                       static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(this)));
    if (CUIInputDevice* device = CUIManager::GetUIInputDevice())
        device->RegisterThumbstick(this, static_cast<EGameInputControl>(VirtualInputX),
                                   static_cast<EGameInputControl>(VirtualInputY));
}

void CThumbstickWidget::OnClose()
{
    CUIWidget::OnClose();
    // The same test as in OnShow, so a stick that never registered is not taken out here.
    if (!FeedsControls())
        return;
    if (CUIInputDevice* device = CUIManager::GetUIInputDevice())
        device->UnregisterThumbstick(this);
}

void CThumbstickWidget::ReadFromXML(const CXmlElement& element)
{
    // Attributes and children that are absent keep the present values, so reading can be laid over
    // an already configured stick.
    CUIWidget::ReadFromXML(element);
    const CString& x = element.getStringAttribute("virtual_input_id_x", CString::EmptyString);
    if (!x.empty())
        VirtualInputX = ControlIndex(x);
    const CString& y = element.getStringAttribute("virtual_input_id_y", CString::EmptyString);
    if (!y.empty())
        VirtualInputY = ControlIndex(y);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Settings"))
        {
            StickSize = child->getFloatAttribute("stick_size", StickSize);
            if (CDraggableWidget* knob = Knob.Get())
                knob->SetExtent(C2DVector(StickSize, StickSize));
            MaxTravelX = child->getFloatAttribute("max_travel_x", MaxTravelX);
            MaxTravelY = child->getFloatAttribute("max_travel_y", MaxTravelY);
        }
        else if (child->hasTagName("StickMaterial"))
        {
            CDraggableWidget* knob = Knob.Get();
            CSmartPointer<CResourceObject_Material> material;
            ReadUIResource(material, *child, Class_CResourceObject_Material);
            // A material that did not load leaves the knob with the one it has.
            if (knob && material)
                knob->SetMaterial(material.Get());
        }
        else if (child->hasTagName("ResponseCurve"))
            ResponseCurve.ReadFromXML(*child);
    }
}

void CThumbstickWidget::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidget::WriteToXML(element, full);
    element.setAttribute("virtual_input_id_x", ControlName(VirtualInputX));
    element.setAttribute("virtual_input_id_y", ControlName(VirtualInputY));
    auto* settings = new CXmlElement(CString("Settings"));
    settings->setAttribute("stick_size", StickSize);
    settings->setAttribute("max_travel_x", MaxTravelX);
    settings->setAttribute("max_travel_y", MaxTravelY);
    element.addChildElement(settings);
    // The knob may be gone, in which case a null material is written.
    const CDraggableWidget* knob = Knob.Get();
    WriteUIResource(element, "StickMaterial", knob ? knob->GetMaterial() : nullptr);
    auto* curve = new CXmlElement(CString("ResponseCurve"));
    ResponseCurve.WriteToXML(*curve);
    element.addChildElement(curve);
}
