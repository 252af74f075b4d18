/*
 * Moves a widget by the steps of the pointer and, when the pointer is released or leaves, offers
 * it as a drop to the widgets beneath its centre. A press records the pointer's position in its
 * slot, and each drag turns the difference from that position into a movement, which is applied
 * for the primary pointer only. Base-class handlers, listeners and drop targets may delete the
 * widget, so weak pointers to it are checked before its members are used again.
 */
#include "framework/UI/DraggableWidget.h"

#include "framework/UI/ListenerWalk.h"
#include "framework/UI/UIScreen.h"
#include "framework/io/XmlElement.h"

#include <algorithm>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CDraggableWidget, &Class_CUIWidget,
                                       return new CDraggableWidget(CString("draggable"));)

CDraggableWidget::CDraggableWidget(const CString& widgetName) : CUIWidget(widgetName)
{
    // The UI delivers drags only to draggable widgets.
    Draggable = true;
    ReceivesInput = true;
}

CDraggableWidget::CDraggableWidget(const CDraggableWidget& other)
    : CUIWidget(other), DragBounds(other.DragBounds), UseParentAsBounds(other.UseParentAsBounds)
{
}

int CDraggableWidget::Slot(const CUIMouseEvent& event)
{
    return event.PointerIndex >= 0 && event.PointerIndex < MaxPointers ? event.PointerIndex : -1;
}

bool CDraggableWidget::IsPointerDown(int pointer) const
{
    return pointer >= 0 && pointer < MaxPointers && PointerDown[pointer];
}

bool CDraggableWidget::OnMouseDown(const CUIMouseEvent& event)
{
    CWeakPointer<CUIWidget> self(this);
    CUIWidget::OnMouseDown(event);
    const int p = Slot(event);
    if (!self || p < 0)
        return true;
    LastPointerPositions[p] = event.Position;
    // Tested before this pointer's own flag is set, so the first finger down becomes primary: with
    // slot 0 held, a press in slot 1 leaves slot 0 in charge.
    if (std::none_of(PointerDown, PointerDown + MaxPointers, [](bool down) { return down; }))
        PrimaryPointer = p;
    PointerDown[p] = true;
    return true;
}

bool CDraggableWidget::OnMouseDrag(const CUIMouseEvent& event)
{
    CWeakPointer<CUIWidget> self(this);
    CUIWidget::OnMouseDrag(event);
    const int p = Slot(event);
    // Without a press in this slot the last position would be stale. This test also stops the
    // movement after an exit has ended the drag.
    if (!self || p < 0 || !PointerDown[p])
        return false;
    const C2DVector old = GetPosition();
    // With the widget at (10, 10), a last position of (100, 50) and the pointer now at (103, 48),
    // the target is (13, 8).
    C2DVector moved = event.Position - LastPointerPositions[p] + old;
    // Stored for secondary pointers and clamped moves too, so each step is measured from the
    // previous event.
    LastPointerPositions[p] = event.Position;
    if (p == PrimaryPointer)
    {
        if (DragBounds.Valid)
        {
            moved.X = std::min(std::max(moved.X, DragBounds.Min.X), DragBounds.Max.X);
            moved.Y = std::min(std::max(moved.Y, DragBounds.Min.Y), DragBounds.Max.Y);
        }
        SetPosition(moved);
    }
    else
        moved = old;
    // Taken after clamping: a step of 30 that the bounds stop after 10 is reported as 10.
    const C2DVector delta = moved - old;
    TellEachListener(Listeners, self, [&](CWidgetDragListener& listener) { listener.WidgetDragged(*this, delta); });
    return true;
}

bool CDraggableWidget::OnMouseUp(const CUIMouseEvent& event)
{
    CWeakPointer<CUIWidget> self(this);
    CUIWidget::OnMouseUp(event);
    if (self)
        Release(event);
    return true;
}

bool CDraggableWidget::OnMouseExit(const CUIMouseEvent& event)
{
    Release(event);
    return true;
}

// Frees the slot before telling the listeners, so one that asks IsPointerDown already sees the
// pointer up. The drop comes last, after the listeners have heard that the drag ended.
void CDraggableWidget::Release(const CUIMouseEvent& event)
{
    CWeakPointer<CUIWidget> self(this);
    const int p = Slot(event);
    if (p >= 0)
        PointerDown[p] = false;
    TellEachListener(Listeners, self, [&](CWidgetDragListener& listener) { listener.WidgetDragEnded(*this); });
    if (!self)
        return;

    CUIScreen* screen = GetScreen();
    if (!screen)
        return;
    CWeakPointer<CUIScreen> heldScreen(screen);
    const C2DVector centre = GetScreenRelativePosition() + GetExtent() * 0.5f;
    std::vector<CUIWidget*> found;
    screen->GetWidgetsAtPosition(centre, found);
    // Each is held while asked: a drop handler may close or delete others.
    std::vector<CWeakPointer<CUIWidget>> targets(found.begin(), found.end());
    // The first widget to accept the drop ends the search. The dragged widget can lie under its
    // own centre and is passed over.
    for (const CWeakPointer<CUIWidget>& target : targets)
    {
        if (!self || !heldScreen)
            return;
        if (!target || target.Get() == this)
            continue;
        if (target->OnWidgetDropped(this, centre))
            return;
    }
}

void CDraggableWidget::OnResize()
{
    const CUIWidget* parent = GetParent();
    if (!UseParentAsBounds || !parent)
        return;
    const C2DVector extent = parent->GetExtent();
    C2DBox bounds;
    // Taking the smaller and larger of 0 and the extent keeps the box in order for a negative
    // extent: 300 by -200 gives (0, -200) to (300, 0).
    bounds += C2DVector(std::min(0.0f, extent.X), std::min(0.0f, extent.Y));
    bounds += C2DVector(std::max(0.0f, extent.X), std::max(0.0f, extent.Y));
    DragBounds = bounds;
}

void CDraggableWidget::RegisterDragListener(CWidgetDragListener& listener)
{
    Listeners.push_back(&listener);
}

void CDraggableWidget::UnregisterDragListener(CWidgetDragListener& listener)
{
    auto found = std::find(Listeners.begin(), Listeners.end(), &listener);
    if (found != Listeners.end())
        Listeners.erase(found);
}

void CDraggableWidget::ReadFromXML(const CXmlElement& element)
{
    CUIWidget::ReadFromXML(element);
    UseParentAsBounds = element.getBoolAttribute("use_parent_as_bounds", UseParentAsBounds);
}

void CDraggableWidget::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidget::WriteToXML(element, full);
    element.setAttribute("use_parent_as_bounds", UseParentAsBounds);
}
