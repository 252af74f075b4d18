#include "framework/UI/UIWidget.h"

IMPLEMENT_OBJECT_CLASS(CUIWidget, &Class_CObjectBase)

CUIWidget::CUIWidget(const CUIWidget& other)
    : CObjectBase(other), ReceivesInput(other.ReceivesInput), Draggable(other.Draggable), Extent(other.Extent)
{
    for (const CSmartPointer<CUIWidget>& child : other.Children)
        if (child)
            AddChild(child->CloneWidget(), -1);
}

CUIWidget::~CUIWidget()
{
    for (CSmartPointer<CUIWidget>& child : Children)
        if (child)
            child->Parent = nullptr;
}

void CUIWidget::AddChild(CUIWidget* child, int index)
{
    if (!child)
        return;
    child->Parent = this;
    if (index < 0 || static_cast<size_t>(index) >= Children.size())
        Children.emplace_back(child);
    else
        Children.emplace(Children.begin() + index, child);
}

CUIWidget* CUIWidget::GetChild(unsigned int index) const
{
    return index < Children.size() ? Children[index].Get() : nullptr;
}

CUIWidget* CUIWidget::GetChildByName(const CString& name, bool recursive, bool inputOnly) const
{
    for (const CSmartPointer<CUIWidget>& child : Children)
    {
        if (!child)
            continue;
        if ((!inputOnly || child->ReceivesInput) && child->GetName().GetString() == name)
            return child.Get();
        if (recursive)
            if (CUIWidget* found = child->GetChildByName(name, true, inputOnly))
                return found;
    }
    return nullptr;
}
