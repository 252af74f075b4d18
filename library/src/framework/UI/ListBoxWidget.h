#pragma once
// A scrollable list of item widgets, each known by a caller-chosen id. The layout places the items; the list scrolls
// them by moving the layout origin, with a fling that slows down. A press selects an item and tells the listeners; a
// drag across the list goes to the listeners as an item drag instead of scrolling.

#include "framework/UI/UIWidgetLayout.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"

#include <map>
#include <memory>
#include <vector>

class CListBoxWidget;
class CProperty;

// Told of presses and of drags that do not scroll the list. Not owned, never deleted through.
class CListBoxEventListener
{
public:
    virtual void ListBoxItemPressed(CListBoxWidget&, unsigned int, CUIWidget*) {}
    virtual void ListBoxItemDragged(CListBoxWidget&, unsigned int, CUIWidget*, const CUIMouseEvent&) {}

protected:
    ~CListBoxEventListener() = default;
};

class CListBoxWidget : public CUIWidgetLayout
{
public:
    DECLARE_OBJECT_CLASS()

    // The id of no item.
    static constexpr unsigned int NoID = ~0u;

    // Named "layout" whatever the name given; padding 4, draggable, receives input.
    explicit CListBoxWidget(const CString& name);
    explicit CListBoxWidget(const CIndexedString& name) : CListBoxWidget(name.GetString()) {}
    // Copies the default item and every item with its id and highlight; user data is not copied.
    CListBoxWidget(const CListBoxWidget& other);
    ~CListBoxWidget() override;

    CUIWidget* CloneWidget() const override { return new CListBoxWidget(*this); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void Update(float dt) override;
    bool OnMouseDown(const CUIMouseEvent& event) override;
    bool OnMouseUp(const CUIMouseEvent& event) override;
    bool OnMouseDrag(const CUIMouseEvent& event) override;
    // The three child handlers do not pass the event on up.
    void OnChildMouseDown(const CUIMouseEvent& event, CUIWidget& child) override;
    void OnChildMouseUp(const CUIMouseEvent& event, CUIWidget& child) override;
    void OnChildMouseDrag(const CUIMouseEvent& event, CUIWidget& child) override;
    // Drags of the list itself come only along its axis.
    C2DVector DragThreshold() const override;

    // The default item: a template read from XML, or a widget given in code (taken over); null removes it.
    void SetDefaultItem(CUIWidget* item);
    void SetDefaultItemTemplate(CResourceObject_ObjectTemplate* objectTemplate) { DefaultItemTemplate = objectTemplate; }
    // A copy of the default item whose object name is the name without number (its widget name stays the default
    // item's), added under the id when add is set (else the caller owns it); null without a default item.
    CUIWidget* CreateDefaultItem(const CString& name, bool add, int id);
    void SetUseAsOverlay(bool overlay) { UseAsOverlay = overlay; }

    // Takes the widget over as the item of that id; an id already present now finds the new item.
    void AddItem(unsigned int id, CUIWidget& item);
    // Nothing for an index past the last item. The selection stays as it was.
    void RemoveItemFromIndex(unsigned int index);
    void RemoveItemFromID(unsigned int id);
    // Drops every item and the selection; no relayout.
    void ClearItems();
    CUIWidget* GetItemFromID(unsigned int id) const;
    int GetItemIndexFromID(unsigned int id) const;
    int GetItemIndexFromWidget(const CUIWidget* widget) const;
    // NoID for a widget that is no item.
    unsigned int GetItemIDFromWidget(const CUIWidget* widget) const;
    unsigned int GetNumItems() const { return static_cast<unsigned int>(Items.size()); }
    // Null past the last item.
    CUIWidget* GetItem(unsigned int index) const;
    // Takes the property over; an unknown id leaves it with the caller.
    void SetItemUserData(unsigned int id, CProperty* data);
    CProperty* GetItemUserData(unsigned int id) const;
    void HighLightItemByID(unsigned int id, bool highlight);
    void HighLightItemByIndex(unsigned int index, bool highlight);

    // -1 when nothing is selected.
    int GetSelectedIndex() const { return SelectedIndex; }
    void SetSelectedIndex(unsigned int index) { SelectedIndex = static_cast<int>(index); }
    void SetSelectedID(unsigned int id) { SelectedIndex = GetItemIndexFromID(id); }
    // Tells the listeners of the selected item; nobody without a valid selection.
    void OnItemPressed();
    // Selects the item at that position and tells the listeners; nothing past the last item.
    void PressItem(unsigned int index);

    // Once per listener; it must outlive the list or unregister first.
    void RegisterListBoxListener(CListBoxEventListener& listener);
    void UnregisterListBoxListener(CListBoxEventListener& listener);

    // Whether the content is longer than the list along its axis.
    bool ShouldScroll() const;
    const C2DVector& GetScrollVelocity() const { return ScrollVelocity; }

    bool Scrollable = true;
    float Autoscroll = 0.0f;

private:
    struct CItem
    {
        CSmartPointer<CUIWidget> Widget;
        std::unique_ptr<CProperty> UserData;
        unsigned int ID = 0;
        bool Highlight = false;
    };

    void InternalOnMouseDrag(const CUIMouseEvent& event);
    void StartGesture(const CUIMouseEvent& event);
    void PressChild(CUIWidget& child);

    std::vector<CItem> Items;
    std::map<unsigned int, unsigned int> IDIndex;
    bool UseAsOverlay = false;
    int SelectedIndex = -1;
    C2DVector LastPointerPosition;
    C2DVector ScrollVelocity;
    bool Scrolling = false;
    bool DragGivenToListeners = false;
    std::vector<CListBoxEventListener*> Listeners;
    CSmartPointer<CResourceObject_ObjectTemplate> DefaultItemTemplate;
    // A default item given in code.
    CSmartPointer<CUIWidget> DefaultItem;
};

DECLARE_OBJECT_CLASS_RECORD(CListBoxWidget)
