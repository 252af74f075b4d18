/*
 * Turns an XML element tree into list items without recursion. InitFromXML empties the list and
 * starts the walk, which takes an element from a stack, has an item built for it, adds the item
 * and stacks the child elements with the width left for them. An item is a vertical layout with a
 * tag label and one row per attribute, the name on the left half and an editable value on the
 * right.
 */
#include "framework/UI/UITreeViewWidget.h"

#include "framework/UI/UIMaterial.h"
#include "framework/UI/UITextInputWidget.h"
#include "framework/UI/UITextWidget.h"
#include "framework/core/ResourceManager.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUITreeViewWidget, &Class_CListBoxWidget,
                                       return new CUITreeViewWidget(CString("listbox"));)

namespace
{
const float LevelIndent = 5.0f;
const float LineHeight = 10.0f;
const char* const ItemMaterial = "resources/basic/ui/materials/background.mat";
const char* const FontStyle = "system";

CUITextWidget* NewLabel(const CString& name, const CString& text, float width)
{
    auto* label = new CUITextWidget(CIndexedString(name, CIndexedString::NoNumber), text);
    label->SetPosition(C2DVector(2.0f, 0.0f));
    label->SetExtent(C2DVector(width, LineHeight));
    label->SetFontStyle(CString(FontStyle));
    label->HorizontalAlignment = EUITextAlignMode_Left;
    label->Draggable = true;
    return label;
}
} // namespace

void CUITreeViewWidget::InitFromXML(const CXmlElement& element)
{
    ClearItems();
    InitChildFromXML(element, *this);
}

void CUITreeViewWidget::InitChildFromXML(const CXmlElement& element, CUIWidget& parent)
{
    // Walked with a stack of our own: a tree built in code may be deeper than the call stack allows.
    std::vector<std::pair<const CXmlElement*, float>> pending;
    // The width travels with the element: in a parent 200 wide the first item gets 195, its
    // children 190 and theirs 185.
    pending.emplace_back(&element, parent.GetExtent().X - LevelIndent);
    while (!pending.empty())
    {
        const CXmlElement* current = pending.back().first;
        const float width = pending.back().second;
        pending.pop_back();

        CUIWidget* item = CreateWidgetForXMLElement(*current, width);
        // An override may return null; the element's subtree is then left out too, as its children
        // are stacked further down.
        if (!item)
            continue;
        // The count is taken before the item is added, so the ids run 1, 2, 3 in the order of the
        // walk.
        AddItem(GetNumItems() + 1, *item);

        // Pushed last child first, so the first child comes out next and its subtree precedes its siblings.
        const float childWidth = item->GetExtent().X - LevelIndent;
        const size_t firstChild = pending.size();
        for (const CXmlElement* child = current->getFirstChild(); child; child = child->getNextElement())
            if (!child->isTextElement())
                pending.emplace_back(child, childWidth);
        // Children a, b, c end up stacked as c, b, a, while the entries waiting below them stay
        // where they are.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(firstChild), pending.end());
    }
}

CUIWidget* CUITreeViewWidget::CreateWidgetForXMLElement(const CXmlElement& element, float width)
{
    auto* layout = new CUIWidgetLayout(CString("layout"));
    layout->SetVertical(true);
    layout->SetSpacing(2.0f);
    layout->SetPadding(2.0f);
    // The height of 100 holds only until the rows are in; the last step replaces it with the
    // height of the content.
    layout->SetExtent(C2DVector(width, 100.0f));
    layout->SetAlign(EUIPositionMode_Right, layout->GetAlignY());
    layout->SetPosition(C2DVector(0.0f, 0.0f));
    layout->Draggable = true;
    layout->SetMaterial(dynamic_cast<CResourceObject_Material*>(
        CResourceObject::ResourceManager.GetResource(CFile(CString(ItemMaterial)), Class_CUIMaterial, false)));

    CUITextWidget* tag = NewLabel(CString("elementtag"), element.getTagName(), width);
    tag->SetColor(CColor(1.0f, 1.0f, 0.2f, 1.0f));
    layout->AddChild(tag, -1);

    const int attributes = element.getNumAttributes();
    for (int i = 0; i < attributes; ++i)
    {
        const CString& name = element.getAttributeName(i);
        auto* row = new CUIWidget(CString("unnamed"));
        row->SetExtent(C2DVector(width, LineHeight));
        row->Draggable = true;
        layout->AddChild(row, -1);

        // Name and value each get half the row's width; the value is aligned right, so the two
        // meet in the middle.
        row->AddChild(NewLabel(name, name, width * 0.5f), -1);

        auto* value = new CUITextInputWidget(name, element.getAttributeValue(i));
        value->SetExtent(C2DVector(width * 0.5f, LineHeight));
        value->SetAlign(EUIPositionMode_Right, value->GetAlignY());
        value->SetFontStyle(CString(FontStyle));
        if (CUITextWidget* label = value->GetLabel())
            label->HorizontalAlignment = EUITextAlignMode_Left;
        value->Draggable = true;
        value->SetFitToContent(true);
        // The field shows the value held: focusing it must not wipe it.
        value->ClearOnFocus = false;
        row->AddChild(value, -1);
    }

    layout->SetExtent(C2DVector(width, layout->GetContentSize().Y));
    return layout;
}
