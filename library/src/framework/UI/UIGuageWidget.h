#pragma once
// A horizontal bar gauge: a child bar whose width shows where a value lies between a minimum and a maximum. The value
// may follow a float property of the game property tree, read every frame.

#include "framework/UI/UIWidget.h"
#include "framework/core/SharedObject.h"

class CProperty_Float;

class CUIGuageWidget : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    // Makes the bar, which is never written to XML.
    explicit CUIGuageWidget(const CString& widgetName);
    explicit CUIGuageWidget(const CIndexedString& name) : CUIGuageWidget(name.GetString()) {}
    CUIGuageWidget(const CUIGuageWidget& other);

    CUIWidget* CloneWidget() const override { return new CUIGuageWidget(*this); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    // A "property" path binds the float property there, made at 0 when missing; a property of another kind binds
    // nothing.
    void ReadFromXML(const CXmlElement& element) override;
    // The widget's own update, then the bound property's value (clamped into the range) and the bar.
    void Update(float dt) override;
    void OnSceneChanged() override { UpdateWidgets(); }
    void OnResize() override { UpdateWidgets(); }

    // Places the bar for the current value.
    virtual void UpdateWidgets();
    // The length in UI units over which the range is drawn.
    virtual float GetSliderLength() const;

    // Not clamped.
    void SetSliderValue(float value);
    void SetSliderMaxValue(float value);
    float GetSliderValue() const { return Value; }
    float GetMinValue() const { return MinValue; }
    float GetMaxValue() const { return MaxValue; }
    CUIWidget* GetBar() const { return Bar.Get(); }
    CProperty_Float* GetBoundProperty() const { return Property; }

protected:
    // Where the value lies in the range; 0 for an empty range.
    float Fraction() const;
    // The left and right nine-grid borders of the widget's material, in UI units of the screen.
    static float Borders(const CUIWidget& widget, float unitsPerPixel);
    float UnitsPerPixel() const;

    CWeakPointer<CUIWidget> Bar;
    float Value = 1.0f;
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    CSmartPointer<CResourceObject_Material> BarMaterial;
    CString PropertyPath;
    // Owned by the property tree, where it stays valid for the tree's life.
    CProperty_Float* Property = nullptr;
};

DECLARE_OBJECT_CLASS_RECORD(CUIGuageWidget)
