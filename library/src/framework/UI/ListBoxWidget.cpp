#include "framework/UI/ListBoxWidget.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CListBoxWidget, &Class_CUIWidget)

CListBoxWidget::CListBoxWidget(const CListBoxWidget& other) : CUIWidget(other)
{
    if (other.DefaultItem)
        DefaultItem = other.DefaultItem->CloneWidget();
    for (const CItem& item : other.Items)
        if (item.Widget)
            AddItem(item.ID, *item.Widget->CloneWidget());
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
