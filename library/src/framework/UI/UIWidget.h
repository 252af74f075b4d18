#pragma once
// Base of every widget: a named node of a screen's widget tree with its extent and input settings. A widget owns
// its children.

#include "framework/core/ObjectBase.h"
#include "framework/math/Vector.h"

#include <vector>

class CUIWidget : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIWidget(const CIndexedString& name) : CObjectBase(name) {}
    // Copies the settings and every child; the copy has no parent.
    CUIWidget(const CUIWidget& other);
    CUIWidget& operator=(const CUIWidget&) = delete;
    ~CUIWidget() override;

    // A new widget of the same class with the same settings and copies of the children; the caller owns it.
    virtual CUIWidget* CloneWidget() const { return new CUIWidget(*this); }

    // Takes the child over; a negative or too large index appends it.
    void AddChild(CUIWidget* child, int index);
    // Null for an index past the last child.
    CUIWidget* GetChild(unsigned int index) const;
    unsigned int GetNumChildren() const { return static_cast<unsigned int>(Children.size()); }
    // The first descendant of that name, depth first: only the children unless recursive; with inputOnly only widgets
    // that receive input count.
    CUIWidget* GetChildByName(const CString& name, bool recursive, bool inputOnly) const;
    CUIWidget* GetParent() const { return Parent; }

    // Width and height.
    void SetExtent(const C2DVector& extent) { Extent = extent; }
    const C2DVector& GetExtent() const { return Extent; }

    bool ReceivesInput = true;
    bool Draggable = false;

private:
    std::vector<CSmartPointer<CUIWidget> > Children;
    CUIWidget* Parent = nullptr;
    C2DVector Extent;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidget)
