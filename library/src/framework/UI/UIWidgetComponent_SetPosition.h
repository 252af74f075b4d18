#pragma once
// The event action that moves its widget and sets its alignment. The units are kept and written back, not applied.

#include "framework/UI/UIWidget.h"
#include "framework/UI/UIWidgetComponent_EventAction.h"

class CUIWidgetComponent_SetPosition : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_SetPosition() = default;

    // "unitsx" and "unitsy" fall back to "px"; "AlignX" and "AlignY" change only when they hold text; "x" and "y"
    // fall back to 0.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void DoAction() override;

    C2DVector Position;
    EUIUnits UnitsX = EUIUnits_px;
    EUIUnits UnitsY = EUIUnits_px;
    EUIPositionMode AlignX = EUIPositionMode_Left;
    EUIPositionMode AlignY = EUIPositionMode_Top;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_SetPosition)
