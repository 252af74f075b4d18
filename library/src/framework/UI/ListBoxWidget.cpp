/*
 * Keeps a list of child widgets with ids, highlight flags and user data, scrolls it by pointer or
 * by itself, and reports presses and item drags to listeners. Items holds the order and IDIndex
 * maps an id to a place in it, so both must change together. New items from callers, the prototype
 * or XML go through AddItem, while a copied list rebuilds its records from the copied children.
 * Pointer handlers only decide what a gesture is and set a velocity; Update turns that into a new
 * Origin, lays out again and hides rows that have left a vertical list.
 */
#include "framework/UI/ListBoxWidget.h"

#include "framework/UI/ListenerWalk.h"
#include "framework/UI/UIManager.h"
#include "framework/core/ClassManager.h"
#include "framework/core/Property.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CListBoxWidget, &Class_CUIWidgetLayout,
                                       return new CListBoxWidget(CString("listbox"));)

// [SECTION] Items

CListBoxWidget::CListBoxWidget(const CString&) : CUIWidgetLayout(CString("layout"))
{
    SetPadding(4.0f);
    Draggable = true;
    ReceivesInput = true;
}

CListBoxWidget::CListBoxWidget(const CListBoxWidget& other)
    : CUIWidgetLayout(other), Scrollable(other.Scrollable), Autoscroll(other.Autoscroll),
      UseAsOverlay(other.UseAsOverlay), DefaultItemTemplate(other.DefaultItemTemplate)
{
    // Cloned, so each list has a prototype of its own, whereas the template resource is shared.
    if (other.DefaultItem)
        DefaultItem = other.DefaultItem->CloneWidget();
    // The base has copied every child, items among them, in order: those copies become the items.
    for (unsigned int i = 0; i < other.GetNumChildren() && i < GetNumChildren(); ++i)
    {
        const CUIWidget* theirs = other.GetChild(i);
        const int index = other.GetItemIndexFromWidget(theirs);
        CUIWidget* copy = GetChild(i);
        if (index < 0 || !copy)
            continue;
        CItem item;
        item.Widget = copy;
        // Id and highlight carry over. User data has a single owner and stays with the source
        // item.
        item.ID = other.Items[static_cast<size_t>(index)].ID;
        item.Highlight = other.Items[static_cast<size_t>(index)].Highlight;
        IDIndex[item.ID] = static_cast<unsigned int>(Items.size());
        Items.push_back(std::move(item));
    }
}

CListBoxWidget::~CListBoxWidget() = default;

void CListBoxWidget::SetDefaultItem(CUIWidget* item)
{
    DefaultItem = item;
    // A prototype replaces the template. Passing null only drops the prototype and leaves the
    // template in use.
    if (item)
        DefaultItemTemplate = nullptr;
}

CUIWidget* CListBoxWidget::CreateDefaultItem(const CString& name, bool add, int id)
{
    // The prototype is tried before the template. The result is null when neither yields a widget,
    // and nothing is added then.
    CUIWidget* item = nullptr;
    if (DefaultItem)
        item = DefaultItem->CloneWidget();
    else if (DefaultItemTemplate)
    {
        const CObjectBase* prototype = DefaultItemTemplate->TemplateObject.Get();
        // The class is tested before duplicating, so no copy is made of an object that is not a
        // widget.
        if (prototype && prototype->GetClass().IsA(Class_CUIWidget))
        {
            // Nothing else holds the fresh copy yet, so it is deleted here if the cast fails.
            CObjectBase* copy = prototype->Duplicate();
            item = dynamic_cast<CUIWidget*>(copy);
            if (!item)
                delete copy;
        }
    }
    if (!item)
        return nullptr;
    item->SetName(CIndexedString(name, CIndexedString::NoNumber));
    // When add is false the widget is returned without joining the list, and the id is not used.
    if (add)
        AddItem(static_cast<unsigned int>(id), *item);
    return item;
}

void CListBoxWidget::AddItem(unsigned int id, CUIWidget& item)
{
    if (UseAsOverlay)
    {
        // Must pass false for add: with true, CreateDefaultItem would call AddItem, which would
        // make another overlay, without end. The item with id 7 gets an overlay named "overlay7".
        if (CUIWidget* overlay = CreateDefaultItem(CString("overlay") + CString(static_cast<int>(id)), false, 0))
        {
            // Takes no input, so that it does not catch presses meant for the item it decorates.
            overlay->ReceivesInput = false;
            overlay->NotSaved = true;
            item.AddChild(overlay, 0);
        }
    }
    // Items are written by this class's WriteToXML as "Item" elements, so they are marked to stay
    // out of the ordinary saving of children.
    item.NotSaved = true;
    item.Draggable = true;
    CItem record;
    record.Widget = &item;
    record.ID = id;
    // The size before the push is the index the record is about to take. Adding an id that is
    // already present points the map at the newer item, and the older one is then found only by
    // index or by widget.
    IDIndex[id] = static_cast<unsigned int>(Items.size());
    Items.push_back(std::move(record));
    AddChild(&item, -1);
    RenderDirty = true;
    OnResize();
}

void CListBoxWidget::RemoveItemFromIndex(unsigned int index)
{
    if (index >= Items.size())
        return;
    // With ids reused, the id may find a newer item by now: that entry stays.
    auto found = IDIndex.find(Items[index].ID);
    if (found != IDIndex.end() && found->second == index)
        IDIndex.erase(found);
    // Holds the widget while its record goes, because RemoveChild below still needs it.
    CSmartPointer<CUIWidget> widget = Items[index].Widget;
    Items.erase(Items.begin() + index);
    // Later records have moved down by one: after index 2 is removed, an id that pointed to 5
    // points to 4.
    for (auto& entry : IDIndex)
        if (entry.second > index)
            --entry.second;
    if (widget)
        RemoveChild(*widget, true);
    widget = nullptr;
    OnResize();
}

void CListBoxWidget::RemoveItemFromID(unsigned int id)
{
    const int index = GetItemIndexFromID(id);
    if (index >= 0)
        RemoveItemFromIndex(static_cast<unsigned int>(index));
}

void CListBoxWidget::ClearItems()
{
    // The records move to a local vector first, so anything that looks at the list during the
    // removals finds it already empty, and the loop runs over a vector that such code cannot
    // change. User data is freed with this vector at the end.
    std::vector<CItem> items;
    items.swap(Items);
    IDIndex.clear();
    SelectedIndex = -1;
    for (CItem& item : items)
        if (item.Widget)
            RemoveChild(*item.Widget, true);
}

CUIWidget* CListBoxWidget::GetItemFromID(unsigned int id) const
{
    const int index = GetItemIndexFromID(id);
    return index >= 0 ? Items[static_cast<size_t>(index)].Widget.Get() : nullptr;
}

int CListBoxWidget::GetItemIndexFromID(unsigned int id) const
{
    auto found = IDIndex.find(id);
    return found != IDIndex.end() && found->second < Items.size() ? static_cast<int>(found->second) : -1;
}

int CListBoxWidget::GetItemIndexFromWidget(const CUIWidget* widget) const
{
    // The test for null keeps a null argument from matching a record that has no widget.
    for (size_t i = 0; i < Items.size(); ++i)
        if (widget && Items[i].Widget.Get() == widget)
            return static_cast<int>(i);
    return -1;
}

unsigned int CListBoxWidget::GetItemIDFromWidget(const CUIWidget* widget) const
{
    const int index = GetItemIndexFromWidget(widget);
    return index >= 0 ? Items[static_cast<size_t>(index)].ID : NoID;
}

CUIWidget* CListBoxWidget::GetItem(unsigned int index) const
{
    return index < Items.size() ? Items[index].Widget.Get() : nullptr;
}

// Takes ownership of the data for a known id. For an unknown id nothing is taken, and the data
// remains the caller's.
void CListBoxWidget::SetItemUserData(unsigned int id, CProperty* data)
{
    const int index = GetItemIndexFromID(id);
    if (index < 0)
        return;
    std::unique_ptr<CProperty>& stored = Items[static_cast<size_t>(index)].UserData;
    // Resetting a unique_ptr to the pointer it already holds would delete the object and keep a
    // dangling pointer, so the same data is left alone.
    if (stored.get() != data)
        stored.reset(data);
}

CProperty* CListBoxWidget::GetItemUserData(unsigned int id) const
{
    const int index = GetItemIndexFromID(id);
    // The list still owns what it returns. The pointer ends with the item or when other data is
    // set.
    return index >= 0 ? Items[static_cast<size_t>(index)].UserData.get() : nullptr;
}

void CListBoxWidget::HighLightItemByID(unsigned int id, bool highlight)
{
    const int index = GetItemIndexFromID(id);
    // Only the flag changes here; the next Update shows or hides the item's highlight child.
    if (index >= 0)
        Items[static_cast<size_t>(index)].Highlight = highlight;
}

void CListBoxWidget::HighLightItemByIndex(unsigned int index, bool highlight)
{
    if (index < Items.size())
        Items[index].Highlight = highlight;
}

// [SECTION] Selection

void CListBoxWidget::OnItemPressed()
{
    // -1 stands for no selection, and the second test covers an index beyond the present items.
    if (SelectedIndex < 0 || static_cast<size_t>(SelectedIndex) >= Items.size())
        return;
    // The id is copied and the widget held weakly, because a listener may remove the item.
    // Listeners told after that still get the id, with a null widget.
    const unsigned int id = Items[static_cast<size_t>(SelectedIndex)].ID;
    CWeakPointer<CUIWidget> widget(Items[static_cast<size_t>(SelectedIndex)].Widget.Get());
    TellEachListener(Listeners, CWeakPointer<CUIWidget>(this),
                     [&](CListBoxEventListener& listener) { listener.ListBoxItemPressed(*this, id, widget.Get()); });
}

void CListBoxWidget::PressItem(unsigned int index)
{
    if (index >= Items.size())
        return;
    // Selects by index rather than id, so the right item is reported even when two share an id.
    SelectedIndex = static_cast<int>(index);
    OnItemPressed();
}

void CListBoxWidget::RegisterListBoxListener(CListBoxEventListener& listener)
{
    // A listener registered twice is still told once, and one call to unregister removes it.
    if (std::find(Listeners.begin(), Listeners.end(), &listener) == Listeners.end())
        Listeners.push_back(&listener);
}

void CListBoxWidget::UnregisterListBoxListener(CListBoxEventListener& listener)
{
    auto found = std::find(Listeners.begin(), Listeners.end(), &listener);
    if (found != Listeners.end())
        Listeners.erase(found);
}

// [SECTION] Pointer events

C2DVector CListBoxWidget::DragThreshold() const
{
    // FLT_MAX puts the threshold across the list out of reach, so only movement along it counts: 5
    // units in y for a vertical list.
    return IsVertical() ? C2DVector(FLT_MAX, 5.0f) : C2DVector(5.0f, FLT_MAX);
}

void CListBoxWidget::StartGesture(const CUIMouseEvent& event)
{
    // A new press stops a list that is still gliding, and clearing both flags lets the next drag
    // be judged afresh.
    ScrollVelocity = C2DVector();
    Scrolling = false;
    DragGivenToListeners = false;
    LastPointerPosition = event.Position;
}

void CListBoxWidget::PressChild(CUIWidget& child)
{
    const unsigned int id = GetItemIDFromWidget(&child);
    SetSelectedID(id);
    OnItemPressed();
}

void CListBoxWidget::OnChildMouseDown(const CUIMouseEvent& event, CUIWidget& child)
{
    StartGesture(event);
    // One global switch decides whether an item is pressed on touch down or on release, and the
    // two handlers test it in opposite ways, so a tap is not reported by both.
    if (CUIManager::ButtonPressOnTouchDown && GetItemIndexFromWidget(&child) >= 0)
        PressChild(child);
}

void CListBoxWidget::OnChildMouseUp(const CUIMouseEvent&, CUIWidget& child)
{
    Scrolling = false;
    // An item dragged since the touch began is not pressed, so a scroll that ends on it selects
    // nothing.
    if (!CUIManager::ButtonPressOnTouchDown && GetItemIndexFromWidget(&child) >= 0 && !child.DraggedSinceDown)
        PressChild(child);
}

bool CListBoxWidget::OnMouseDown(const CUIMouseEvent& event)
{
    CWeakPointer<CUIWidget> self(this);
    CUIWidgetLayout::OnMouseDown(event);
    if (self)
        StartGesture(event);
    return true;
}

bool CListBoxWidget::OnMouseUp(const CUIMouseEvent& event)
{
    // The velocity is left as it is, so the list glides on and Update slows it.
    Scrolling = false;
    CUIWidgetLayout::OnMouseUp(event);
    return true;
}

bool CListBoxWidget::OnMouseDrag(const CUIMouseEvent& event)
{
    CWeakPointer<CUIWidget> self(this);
    CUIWidgetLayout::OnMouseDrag(event);
    if (self)
        InternalOnMouseDrag(event);
    return true;
}

void CListBoxWidget::OnChildMouseDrag(const CUIMouseEvent& event, CUIWidget& child)
{
    const C2DVector d = event.Position - LastPointerPosition;
    // In a vertical list that is long enough to scroll, a first movement of (3, 8) starts a scroll
    // and one of (8, 3) an item drag. Equal parts, such as (5, 5), count as an item drag.
    const float along = std::fabs(IsVertical() ? d.Y : d.X);
    const float across = std::fabs(IsVertical() ? d.X : d.Y);
    // A gesture is a scroll or an item drag for good once it is either.
    if (Scrolling || (!DragGivenToListeners && along > across && ShouldScroll()))
    {
        Scrolling = true;
        InternalOnMouseDrag(event);
        return;
    }
    // Set even when the child is not an item, so the rest of this gesture cannot turn into a
    // scroll.
    DragGivenToListeners = true;
    if (GetItemIndexFromWidget(&child) < 0)
        return;
    const unsigned int id = GetItemIDFromWidget(&child);
    CWeakPointer<CUIWidget> item(&child);
    TellEachListener(Listeners, CWeakPointer<CUIWidget>(this), [&](CListBoxEventListener& listener) {
        listener.ListBoxItemDragged(*this, id, item.Get(), event);
    });
}

void CListBoxWidget::InternalOnMouseDrag(const CUIMouseEvent& event)
{
    if (!ShouldScroll())
        return;
    Scrolling = true;
    // Replaces the old velocity instead of adding to it. A step of 6 units gives 120 units per
    // second, which Update turns into 2 units in a frame of 1/60 second.
    ScrollVelocity = (event.Position - LastPointerPosition) * 20.0f;
    LastPointerPosition = event.Position;
}

bool CListBoxWidget::ShouldScroll() const
{
    if (!Scrollable)
        return false;
    const C2DVector content = GetContentSize();
    // Content exactly as long as the list does not scroll, since nothing of it is hidden.
    return IsVertical() ? content.Y > GetExtent().Y : content.X > GetExtent().X;
}

// [SECTION] Update

void CListBoxWidget::Update(float dt)
{
    CWeakPointer<CUIWidget> self(this);
    CUIWidgetLayout::Update(dt);
    if (!self)
        return;
    const bool vertical = IsVertical();
    C2DVector v = ScrollVelocity;
    // Added to the local copy only, so automatic scrolling keeps its pace and does not build up in
    // ScrollVelocity from frame to frame.
    if (std::fabs(Autoscroll) > 0.001f)
        (vertical ? v.Y : v.X) += Autoscroll;
    const C2DVector content = GetContentSize();
    const C2DVector extent = GetExtent();
    if (std::fabs(v.X) > 0.1f || std::fabs(v.Y) > 0.1f)
    {
        Origin.X += dt * v.X;
        Origin.Y += dt * v.Y;
        // Slows by 200 UI units per second each second; the origin is held within the ends it moves toward.
        const float k = 200.0f * dt;
        auto settle = [k](float& origin, float& velocity, float contentLength, float length) {
            if (velocity > 0.0f)
            {
                // An origin of 0 shows the start of the content, so a move toward the start ends
                // there.
                if (origin > 0.0f)
                    origin = 0.0f;
                // Stopping at zero keeps the braking from reversing the motion: in a frame of 1/60
                // second k is about 3.33, and a velocity of 3 becomes 0.
                velocity = std::max(velocity - k, 0.0f);
            }
            else
            {
                // Content 500 long in a list of 300 stops at an origin of -200, where the two ends
                // meet.
                if (contentLength + origin < length)
                    origin = length - contentLength;
                velocity = std::min(velocity + k, 0.0f);
            }
        };
        settle(Origin.X, ScrollVelocity.X, content.X, extent.X);
        settle(Origin.Y, ScrollVelocity.Y, content.Y, extent.Y);
        // Has to follow the change of Origin and precede the loop below, which reads the items'
        // new bounds.
        DoLayout();
        if (vertical)
            for (CItem& item : Items)
                if (CUIWidget* widget = item.Widget.Get())
                {
                    const C2DBox& bounds = widget->GetBounds();
                    // Hides only rows that are wholly outside. In a list 300 high, a row from 290
                    // to 330 stays visible and one from 310 to 350 is hidden.
                    widget->SetVisible(!(bounds.Min.Y > extent.Y || bounds.Max.Y < 0.0f));
                }
    }
    else if (vertical ? (Origin.Y < -0.1f && Origin.Y + content.Y < extent.Y)
                      : (Origin.X < -0.1f && Origin.X + content.X < extent.X))
    {
        // A scrolled list that lost items jumps back to its start.
        (vertical ? Origin.Y : Origin.X) = 0.0f;
        DoLayout();
    }
    // Applied in every update, whether or not the list moved. Items without a child named
    // "highlight" show no difference.
    for (CItem& item : Items)
        if (CUIWidget* widget = item.Widget.Get())
            if (CUIWidget* highlight = widget->GetChildByName(CString("highlight"), true, false))
                highlight->SetVisible(item.Highlight);
}

// [SECTION] XML

void CListBoxWidget::ReadFromXML(const CXmlElement& element)
{
    // Old items go before the base class reads, so the list ends up with the items from the
    // element instead of a mixture.
    ClearItems();
    CUIWidgetLayout::ReadFromXML(element);
    Scrollable = element.getBoolAttribute("scrollable", Scrollable);
    Autoscroll = element.getFloatAttribute("autoscroll", Autoscroll);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Item"))
        {
            // An item without an ID takes the number of items so far: the third one gets 2 if both
            // before it were added.
            const unsigned int id =
                static_cast<unsigned int>(child->getIntAttribute("ID", static_cast<int>(Items.size())));
            CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(
                child->getStringAttribute("class", CString::EmptyString));
            if (!made)
                continue;
            // The static_cast below is valid only for a widget, so an object of another class is
            // deleted and its element skipped.
            if (!made->GetClass().IsA(Class_CUIWidget))
            {
                delete made;
                continue;
            }
            auto* widget = static_cast<CUIWidget*>(made);
            widget->ReadFromXML(*child);
            AddItem(id, *widget);
        }
        else if (child->hasTagName("DefaultItem"))
        {
            const CString& path = child->getStringAttribute("resource", CString::EmptyString);
            // A template named in the data takes the place of a prototype set from code, which
            // would otherwise win in CreateDefaultItem. An empty path leaves the list with
            // neither.
            DefaultItem = nullptr;
            DefaultItemTemplate = path.empty() ? nullptr
                                               : dynamic_cast<CResourceObject_ObjectTemplate*>(
                                                     CResourceObject::ResourceManager.GetResource(
                                                         CFile(path), Class_CResourceObject_ObjectTemplate, false));
            UseAsOverlay = child->getBoolAttribute("use_as_overlay", UseAsOverlay);
        }
    }
}

void CListBoxWidget::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetLayout::WriteToXML(element, full);
    element.setAttribute("scrollable", Scrollable);
    element.setAttribute("autoscroll", Autoscroll);
    auto* defaultItem = new CXmlElement(CString("DefaultItem"));
    defaultItem->setAttribute("resource",
                              DefaultItemTemplate ? DefaultItemTemplate->GetFileSource() : CFile::NonExistant);
    defaultItem->setAttribute("use_as_overlay", UseAsOverlay);
    // Must stand before the items: reading goes in document order, and AddItem needs the template
    // and the overlay setting when it adds each one.
    element.addChildElement(defaultItem);
    for (const CItem& item : Items)
    {
        // A record whose widget is gone has nothing to write and is left out.
        if (!item.Widget)
            continue;
        auto* written = new CXmlElement(CString("Item"));
        written->setAttribute("ID", static_cast<int>(item.ID));
        item.Widget->WriteToXML(*written, full);
        element.addChildElement(written);
    }
}
