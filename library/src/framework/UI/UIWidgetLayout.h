#pragma once
// A widget that places its children one after another in a column or a row, or in a grid of equal cells. List
// boxes, tree views and windows call its layout and content size directly.

#include "framework/UI/UIWidget.h"

class CUIWidgetLayout : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIWidgetLayout(const CString& widgetName) : CUIWidget(widgetName) {}
    explicit CUIWidgetLayout(const CIndexedString& name) : CUIWidget(name) {}

    CUIWidget* CloneWidget() const override { return new CUIWidgetLayout(*this); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    // Without "vertical" a layout read from XML is a row; "spacing" and "equal_spacing" do not inherit either.
    void ReadFromXML(const CXmlElement& element) override;
    void OnSceneChanged() override { DoLayout(); }
    void OnResize() override { DoLayout(); }

    // Stored only: nothing moves before the next DoLayout.
    void SetVertical(bool vertical) { Vertical = vertical; }
    void SetSpacing(float spacing) { Spacing = spacing; }
    void SetPadding(float padding) { Padding = padding; }
    void SetEqualSpacing(bool equal) { EqualSpacing = equal; }
    void SetGrid(bool grid) { Grid = grid; }
    void SetLayoutAlign(EUIPositionMode align) { Align = align; }
    void SetOrigin(const C2DVector& origin) { Origin = origin; }
    bool IsVertical() const { return Vertical; }
    float GetSpacing() const { return Spacing; }
    float GetPadding() const { return Padding; }
    bool GetEqualSpacing() const { return EqualSpacing; }
    bool IsGrid() const { return Grid; }
    EUIPositionMode GetLayoutAlign() const { return Align; }
    const C2DVector& GetOrigin() const { return Origin; }

    // The size the children need, padding included.
    C2DVector GetContentSize() const;
    // Places the children.
    void DoLayout();

protected:
    // Scrolling lists move the content by moving the origin.
    C2DVector Origin;

private:
    // Columns of a grid whose cells are w wide: never fewer than one, also for a grid narrower than a cell.
    unsigned int GridColumns(float cellWidth) const;

    float Padding = 0.0f;
    bool Vertical = true;
    bool EqualSpacing = false;
    float Spacing = 0.0f;
    bool Grid = false;
    EUIPositionMode Align = EUIPositionMode_Left;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetLayout)
