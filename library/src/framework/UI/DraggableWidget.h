#pragma once
// A widget that follows the finger: each drag moves it by the pointer's movement, optionally kept inside a box, and
// a release offers it as a drop to the widgets beneath its centre. Owners follow it through CWidgetDragListener.

#include "framework/UI/UIWidget.h"

#include <vector>

class CDraggableWidget;

// Told of every drag step and of the end of a drag. Not owned, never deleted through; it unregisters before it dies.
class CWidgetDragListener
{
public:
    // After every drag step, with the widget's movement in that step (zero for a pointer that does not move it).
    virtual void WidgetDragged(CDraggableWidget&, const C2DVector&) {}
    // When a pointer is released on the widget or leaves it.
    virtual void WidgetDragEnded(CDraggableWidget&) {}

protected:
    ~CWidgetDragListener() = default;
};

class CDraggableWidget : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    // Room for more pointers than the UI routes.
    static const int MaxPointers = 8;

    explicit CDraggableWidget(const CString& widgetName);
    explicit CDraggableWidget(const CIndexedString& name) : CDraggableWidget(name.GetString()) {}
    // The copy has no listeners and no pointer held.
    CDraggableWidget(const CDraggableWidget& other);

    CUIWidget* CloneWidget() const override { return new CDraggableWidget(*this); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;

    bool OnMouseDown(const CUIMouseEvent& event) override;
    bool OnMouseUp(const CUIMouseEvent& event) override;
    // Ends that pointer's drag as a release does; it moves nothing again until pressed again.
    bool OnMouseExit(const CUIMouseEvent& event) override;
    bool OnMouseDrag(const CUIMouseEvent& event) override;
    // Takes the parent's box as drag bounds when asked to.
    void OnResize() override;

    // A listener registered twice is told twice.
    void RegisterDragListener(CWidgetDragListener& listener);
    // Removes its first entry.
    void UnregisterDragListener(CWidgetDragListener& listener);

    // While set, the position reached by dragging is clamped into the box.
    void SetDragBounds(const C2DBox& bounds) { DragBounds = bounds; }
    const C2DBox& GetDragBounds() const { return DragBounds; }
    void SetUseParentAsBounds(bool use) { UseParentAsBounds = use; }
    bool GetUseParentAsBounds() const { return UseParentAsBounds; }
    bool IsPointerDown(int pointer) const;

private:
    void Release(const CUIMouseEvent& event);
    // The pointer's slot, or -1 for an index past the slots.
    static int Slot(const CUIMouseEvent& event);

    C2DBox DragBounds;
    int PrimaryPointer = -1;
    C2DVector LastPointerPositions[MaxPointers];
    bool PointerDown[MaxPointers] = {};
    bool UseParentAsBounds = false;
    std::vector<CWidgetDragListener*> Listeners;
};

DECLARE_OBJECT_CLASS_RECORD(CDraggableWidget)
