#pragma once
// Draws one of the platform's virtual buttons where the platform places it, with another material while that
// button's control is held.

#include "framework/UI/UIWidget.h"
#include "framework/core/SharedObject.h"
#include "framework/input/ControlMap.h"

class CTouchscreenButtonWidget : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    // Where the platform's virtual buttons come from: placement and radius in UI units, or false for no such button.
    typedef bool (*VirtualButtonSource)(int id, EGameInputControl& control, float& x, float& y, float& radius);

    // Always named "unnamed".
    explicit CTouchscreenButtonWidget(const CString& widgetName);
    explicit CTouchscreenButtonWidget(const CIndexedString& name) : CTouchscreenButtonWidget(name.GetString()) {}

    CUIWidget* CloneWidget() const override { return new CTouchscreenButtonWidget(*this); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Draws nothing when the platform reports no such button; otherwise places the widget on it first.
    void BuildRenderData(CGraphicsObject_PrimitiveListBase& list, const CWidgetRenderSettings& settings,
                         const CWidgetRenderSettings& parent) override;
    // Rebuilds when the control is pressed or let go, so the pressed look follows it.
    void Update(float dt) override;

    // The platform's by default; returns the old source.
    static VirtualButtonSource SetVirtualButtonSource(VirtualButtonSource source);

    unsigned int VirtualButtonID = 0;
    CSmartPointer<CResourceObject_Material> PressedMaterial;

private:
    // Whether the virtual button's control is held; false for a button the platform does not report.
    bool IsControlHeld() const;

    bool DrawnHeld = false;
};

DECLARE_OBJECT_CLASS_RECORD(CTouchscreenButtonWidget)
