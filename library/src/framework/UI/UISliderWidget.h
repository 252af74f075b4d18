#pragma once
// A gauge with a draggable handle: dragging sets the value and writes it into the bound property, so a settings
// screen can edit a stored value.

#include "framework/UI/DraggableWidget.h"
#include "framework/UI/UIGuageWidget.h"

class CUISliderWidget : public CUIGuageWidget, public CWidgetDragListener
{
public:
    DECLARE_OBJECT_CLASS()

    // Makes the handle on the bar.
    explicit CUISliderWidget(const CString& widgetName);
    explicit CUISliderWidget(const CIndexedString& name) : CUISliderWidget(name.GetString()) {}
    CUISliderWidget(const CUISliderWidget& other);
    ~CUISliderWidget() override;

    CUIWidget* CloneWidget() const override { return new CUISliderWidget(*this); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void UpdateWidgets() override;
    float GetSliderLength() const override;
    // The handle's place sets the value (the minimum on a slider of no length) and the bound property.
    void WidgetDragged(CDraggableWidget& widget, const C2DVector& delta) override;

    CDraggableWidget* GetHandle() const { return Handle.Get(); }

    float HandleWidth = 32.0f;

private:
    CWeakPointer<CDraggableWidget> Handle;
    CSmartPointer<CResourceObject_Material> HandleMaterial;
};

DECLARE_OBJECT_CLASS_RECORD(CUISliderWidget)
