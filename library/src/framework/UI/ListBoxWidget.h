#pragma once
// A list of item widgets, each under an id, and the default item new rows are copied from.

#include "framework/UI/UIWidget.h"

class CListBoxWidget;

// Told of presses and of drags that do not scroll the list. Not owned, never deleted through.
class CListBoxEventListener
{
public:
    virtual void ListBoxItemPressed(CListBoxWidget&, unsigned int, CUIWidget*) {}
    virtual void ListBoxItemDragged(CListBoxWidget&, unsigned int, CUIWidget*, const CUIMouseEvent&) {}

protected:
    ~CListBoxEventListener() = default;
};

class CListBoxWidget : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CListBoxWidget(const CIndexedString& name) : CUIWidget(name) {}
    // Copies the default item and every item with its id.
    CListBoxWidget(const CListBoxWidget& other);

    CUIWidget* CloneWidget() const override { return new CListBoxWidget(*this); }

    // Takes the widget over as the model of new items; null removes it.
    void SetDefaultItem(CUIWidget* item) { DefaultItem = item; }
    CUIWidget* GetDefaultItem() const { return DefaultItem.Get(); }
    // A copy of the default item with that name, added under the id only when add is set (else the caller owns it);
    // null without a default item.
    CUIWidget* CreateDefaultItem(const CString& name, bool add, int id);

    // Takes the widget over as the item of that id.
    void AddItem(unsigned int id, CUIWidget& item);
    // The first item of that id, or null.
    CUIWidget* GetItemFromID(unsigned int id) const;
    unsigned int GetNumItems() const { return static_cast<unsigned int>(Items.size()); }
    // Null past the last item.
    CUIWidget* GetItem(unsigned int index) const;
    // Drops every item (and its place among the children); the selection goes with them.
    void ClearItems();

    // -1 when nothing is selected.
    int GetSelectedIndex() const { return SelectedIndex; }
    // Selects the item at that position and tells the listeners; nothing past the last item.
    void PressItem(unsigned int index);
    // A press on an item or anything inside one presses that item.
    void OnChildMouseDown(const CUIMouseEvent& event, CUIWidget& child) override;

    // Once per listener; it must outlive the list or unregister first.
    void RegisterListBoxListener(CListBoxEventListener& listener);
    void UnregisterListBoxListener(CListBoxEventListener& listener);

private:
    struct CItem
    {
        unsigned int ID;
        CSmartPointer<CUIWidget> Widget;
    };

    std::vector<CItem> Items;
    CSmartPointer<CUIWidget> DefaultItem;
    std::vector<CListBoxEventListener*> Listeners;
    int SelectedIndex = -1;
};

DECLARE_OBJECT_CLASS_RECORD(CListBoxWidget)
