#pragma once
// Shows an XML element tree as a list: one item per element, in pre-order, with the tag name and one editable field
// per attribute. Depth shows only as width: each level is 5 units narrower than its parent and aligned right.

#include "framework/UI/ListBoxWidget.h"

class CXmlElement;

class CUITreeViewWidget : public CListBoxWidget
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUITreeViewWidget(const CString& name) : CListBoxWidget(name) {}
    explicit CUITreeViewWidget(const CIndexedString& name) : CListBoxWidget(name) {}

    CUIWidget* CloneWidget() const override { return new CUITreeViewWidget(*this); }

    // Drops the items held, then lists the element and its subtree with ids from 1.
    void InitFromXML(const CXmlElement& element);
    // The element's item, as wide as the parent less 5, then the items of its children, depth first.
    void InitChildFromXML(const CXmlElement& element, CUIWidget& parent);
    // A new item for the element; the caller adds it to the list. Edits are not copied back into the element.
    virtual CUIWidget* CreateWidgetForXMLElement(const CXmlElement& element, float width);
};

DECLARE_OBJECT_CLASS_RECORD(CUITreeViewWidget)
