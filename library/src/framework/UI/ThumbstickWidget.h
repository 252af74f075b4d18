#pragma once
// An on-screen analogue stick: a knob the player drags with a finger. The finger's offset from the centre becomes a
// two-axis position, shaped by a response curve, that the UI input device writes into two float controls every frame,
// so game code reads it like a hardware axis. Releasing the knob springs it back.

#include "framework/UI/DraggableWidget.h"
#include "framework/core/Distribution.h"
#include "framework/core/SharedObject.h"

class CThumbstickWidget : public CUIWidget, public CWidgetDragListener
{
public:
    DECLARE_OBJECT_CLASS()

    // One past the last control: the axis feeds no control.
    static const int NoVirtualInput = 138;

    // Always named "unnamed"; the knob is made here and never written to XML.
    explicit CThumbstickWidget(const CString& widgetName);
    explicit CThumbstickWidget(const CIndexedString& name) : CThumbstickWidget(name.GetString()) {}
    CThumbstickWidget(const CThumbstickWidget& other);
    // Leaves the UI input device: one destroyed without closing must not stay registered.
    ~CThumbstickWidget() override;

    CUIWidget* CloneWidget() const override { return new CThumbstickWidget(*this); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void Update(float dt) override;
    // Presses and drags of the knob set the finger's offset; neither is passed on up.
    void OnChildMouseDown(const CUIMouseEvent& event, CUIWidget& child) override;
    void OnChildMouseDrag(const CUIMouseEvent& event, CUIWidget& child) override;
    void OnResize() override;
    void OnShow() override;
    void OnClose() override;
    void WidgetDragEnded(CDraggableWidget& widget) override;

    // Each component in [-0.5, 0.5] for curves within [0, 1]; against the finger's direction.
    const C2DVector& GetStickPosition() const { return StickPosition; }
    const C2DVector& GetTouchOffset() const { return TouchOffset; }
    CDraggableWidget* GetKnob() const { return Knob.Get(); }
    // The knob's position when centred.
    C2DVector GetRestPosition() const;

    float StickSize = 50.0f;
    // Fractions of the width (height) the knob may travel; -0.5 or less is no limit.
    float MaxTravelX = -1.0f;
    float MaxTravelY = -1.0f;
    CDistribution<float> ResponseCurve;
    // NoVirtualInput for none; -1 for a name that matched no control.
    int VirtualInputX = NoVirtualInput;
    int VirtualInputY = NoVirtualInput;

private:
    bool FeedsControls() const { return VirtualInputX != NoVirtualInput && VirtualInputY != NoVirtualInput; }
    void SetOffsetFrom(const CUIMouseEvent& event);

    C2DVector StickPosition;
    C2DVector TouchOffset;
    CWeakPointer<CDraggableWidget> Knob;
};

DECLARE_OBJECT_CLASS_RECORD(CThumbstickWidget)
