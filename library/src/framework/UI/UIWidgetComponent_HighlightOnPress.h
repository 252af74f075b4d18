#pragma once
// Gives a button the pressed material and colour while it is held; with "StayHighlighted" the look keeps flashing
// after a completed press (0.1 s normal, 0.1 s pressed) until the next touch, a cancel or a show.

#include "framework/UI/UIWidgetComponent.h"
#include "framework/math/Color.h"

class CUIWidgetComponent_HighlightOnPress : public CUIWidgetComponent, public CUIButtonListener
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_HighlightOnPress();
    // Leaves its owner button's listeners.
    ~CUIWidgetComponent_HighlightOnPress() override;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void Update(float dt) override;
    void ProcessRenderData(CWidgetRenderSettings& settings) override;
    void OnShow() override;
    // Listens to its owner when that is a button, for its whole life.
    void OnAddToWidget() override;

    void OnButtonDown(CUIButton& button) override;
    void OnButtonUp(CUIButton& button) override;
    void OnButtonPress(CUIButton& button) override;
    void OnButtonPressCancel(CUIButton& button) override;

    bool IsHeld() const { return Held; }
    bool IsHighlighted() const { return Highlighted; }

    float Timer = 0.0f;
    bool StayHighlighted = false;
    CSmartPointer<CResourceObject_Material> PressedMaterial;
    CColor PressedColor = CColor(1.0f, 1.0f, 1.0f, 1.0f);

private:
    static constexpr float FlashPeriod = 0.2f;
    bool Held = false;
    bool Highlighted = false;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_HighlightOnPress)
