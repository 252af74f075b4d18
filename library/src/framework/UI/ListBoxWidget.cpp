#include "framework/UI/ListBoxWidget.h"

#include <algorithm>

IMPLEMENT_STEP_REGISTERED_CLASS(CListBoxWidget, &Class_CUIWidget)

CListBoxWidget::CListBoxWidget(const CListBoxWidget& other) : CUIWidget(other)
{
    if (other.DefaultItem)
        DefaultItem = other.DefaultItem->CloneWidget();
    // The base has copied the items among the children already, in order: those copies become the items.
    unsigned int mine = 0;
    for (unsigned int i = 0; i < other.GetNumChildren(); ++i)
    {
        const CUIWidget* theirs = other.GetChild(i);
        if (!theirs)
            continue;
        CUIWidget* copy = GetChild(mine++);
        for (const CItem& item : other.Items)
            if (copy && item.Widget.Get() == theirs)
            {
                CItem entry;
                entry.ID = item.ID;
                entry.Widget = copy;
                Items.push_back(entry);
                break;
            }
    }
}

CUIWidget* CListBoxWidget::CreateDefaultItem(const CString& name, bool add, int id)
{
    if (!DefaultItem)
        return nullptr;
    CUIWidget* item = DefaultItem->CloneWidget();
    item->SetWidgetName(name);
    if (add)
        AddItem(static_cast<unsigned int>(id), *item);
    return item;
}

void CListBoxWidget::AddItem(unsigned int id, CUIWidget& item)
{
    CItem entry;
    entry.ID = id;
    entry.Widget = &item;
    Items.push_back(entry);
    // Shown and hit like any child; the item list keeps it alive.
    AddChild(&item, -1);
}

void CListBoxWidget::ClearItems()
{
    std::vector<CItem> items;
    items.swap(Items);
    for (CItem& item : items)
        if (item.Widget)
            RemoveChild(*item.Widget, true);
    SelectedIndex = -1;
}

void CListBoxWidget::PressItem(unsigned int index)
{
    if (index >= Items.size())
        return;
    SelectedIndex = static_cast<int>(index);
    CWeakPointer<CUIWidget> widget(Items[index].Widget.Get());
    CWeakPointer<CListBoxWidget> self(this);
    // A listener may unregister another, clear the items or drop the list while it is told.
    const std::vector<CListBoxEventListener*> listeners = Listeners;
    for (CListBoxEventListener* listener : listeners)
    {
        if (!self)
            return;
        if (std::find(Listeners.begin(), Listeners.end(), listener) == Listeners.end())
            continue;
        listener->ListBoxItemPressed(*this, index, widget.Get());
    }
}

void CListBoxWidget::OnChildMouseDown(const CUIMouseEvent& event, CUIWidget& child)
{
    for (size_t i = 0; i < Items.size(); ++i)
        for (const CUIWidget* widget = &child; widget; widget = widget->GetParent())
            if (widget == Items[i].Widget.Get())
            {
                PressItem(static_cast<unsigned int>(i));
                return;
            }
    CUIWidget::OnChildMouseDown(event, child);
}

void CListBoxWidget::RegisterListBoxListener(CListBoxEventListener& listener)
{
    if (std::find(Listeners.begin(), Listeners.end(), &listener) == Listeners.end())
        Listeners.push_back(&listener);
}

void CListBoxWidget::UnregisterListBoxListener(CListBoxEventListener& listener)
{
    auto found = std::find(Listeners.begin(), Listeners.end(), &listener);
    if (found != Listeners.end())
        Listeners.erase(found);
}

CUIWidget* CListBoxWidget::GetItemFromID(unsigned int id) const
{
    for (const CItem& item : Items)
        if (item.ID == id && item.Widget)
            return item.Widget.Get();
    return nullptr;
}

CUIWidget* CListBoxWidget::GetItem(unsigned int index) const
{
    return index < Items.size() ? Items[index].Widget.Get() : nullptr;
}
