/*
 * Passes a group's moves and visibility on to the objects it refers to, gathers their boxes into
 * its own bounds, and keeps the entry and listener lists. An entry may be empty, so its pointer is
 * tested or compared before use. Insertions and erasures also call a hook, which lets derived
 * kinds shift their per-child data in step with Children.
 */
#include "framework/worldobjects/WorldObject_GroupBase.h"

#include <algorithm>

void CWorldObject_GroupBase::SetPosition(const C3DVector& position)
{
    if (MoveChildren)
    {
        // Taken before the group's own position changes below, or it would come out as zero. A
        // group going from X 10 to X 15 moves a child at X 12 to X 17, so offsets within the group
        // are kept.
        const C3DVector displacement = position - GetPosition();
        for (size_t i = 0; i < Children.size(); ++i)
            if (CWorldObjectBase* child = Children[i].Get())
                child->SetPosition(child->GetPosition() + displacement);
    }
    CWorldObject::SetPosition(position);
}

void CWorldObject_GroupBase::SetVisible(bool visible)
{
    for (size_t i = 0; i < Children.size(); ++i)
        if (CWorldObjectBase* child = Children[i].Get())
            child->SetVisible(visible);
}

void CWorldObject_GroupBase::CalculateBounds()
{
    CWorldObject::CalculateBounds();
    for (const CSerializableSmartPointer<CWorldObjectBase>& entry : Children)
    {
        const CWorldObjectBase* child = entry.Get();
        if (!child)
            continue;
        const C3DBox& box = child->GetBounds();
        if (!box.Valid)
            continue;
        Bounds += box.Min;
        Bounds += box.Max;
    }
}

unsigned int CWorldObject_GroupBase::GetNumChildren() const
{
    return static_cast<unsigned int>(Children.size());
}

CWorldObjectBase* CWorldObject_GroupBase::GetChild(unsigned int index) const
{
    return index < Children.size() ? Children[index].Get() : nullptr;
}

void CWorldObject_GroupBase::AddChild(CWorldObjectBase& child, int index)
{
    // With three entries, index 1 inserts before the second, while 3 or -1 leaves this at 3 and
    // appends. The sign is tested before the cast, which would turn -1 into a huge number.
    size_t at = Children.size();
    if (index >= 0 && static_cast<size_t>(index) < Children.size())
        at = static_cast<size_t>(index);
    Children.insert(Children.begin() + static_cast<std::ptrdiff_t>(at), CSerializableSmartPointer<CWorldObjectBase>(&child));
    // Runs before the listeners are told, so they find per-child data already matching the list.
    OnChildEntryInserted(at);
    CalculateBounds();
    NotifyGroupChanged();
}

void CWorldObject_GroupBase::RemoveChild(CWorldObjectBase& child)
{
    for (size_t i = 0; i < Children.size(); ++i)
    {
        if (Children[i].Get() != &child)
            continue;
        EraseChildEntry(i);
        NotifyGroupChanged();
        return;
    }
}

void CWorldObject_GroupBase::EraseChildEntry(size_t index)
{
    Children.erase(Children.begin() + static_cast<std::ptrdiff_t>(index));
    OnChildEntryErased(index);
}

void CWorldObject_GroupBase::SetGroupModified()
{
    CalculateBounds();
}

bool CWorldObject_GroupBase::IsObjectInGroup(const CWorldObjectBase& object) const
{
    for (const CSerializableSmartPointer<CWorldObjectBase>& entry : Children)
        if (entry.Get() == &object)
            return true;
    return false;
}

void CWorldObject_GroupBase::CleanupChildren()
{
    // Walks backwards because an erase shifts only the entries behind it, which have been looked
    // at already.
    for (size_t i = Children.size(); i-- > 0;)
        if (!Children[i].Get())
            EraseChildEntry(i);
}

void CWorldObject_GroupBase::RegisterGroupListener(CGroupObjectListener& listener)
{
    // Listed once however often it registers, so one unregister is enough.
    if (std::find(GroupListeners.begin(), GroupListeners.end(), &listener) == GroupListeners.end())
        GroupListeners.push_back(&listener);
}

void CWorldObject_GroupBase::UnregisterGroupListener(CGroupObjectListener& listener)
{
    auto found = std::find(GroupListeners.begin(), GroupListeners.end(), &listener);
    if (found != GroupListeners.end())
        GroupListeners.erase(found);
}

void CWorldObject_GroupBase::NotifyGroupChanged()
{
    // Counted again after each call: a listener may register or unregister others.
    for (size_t i = 0; i < GroupListeners.size(); ++i)
        GroupListeners[i]->OnGroupChange(*this);
}
