#pragma once
// A world object that names other objects of its world as its children, by non-owning references: the world owns
// them. Moving the group can move them, its bounds enclose theirs, showing or hiding it shows or hides them, and
// listeners hear when a child joins or leaves.

#include "framework/core/SharedObject.h"
#include "framework/core/WorldObject.h"

#include <vector>

class CWorldObject_GroupBase;

// Told whenever a child is added to or removed from a group; unregisters itself before the group goes.
class CGroupObjectListener
{
public:
    virtual void OnGroupChange(CWorldObject_GroupBase& group) = 0;
};

class CWorldObject_GroupBase : public CWorldObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CWorldObject_GroupBase(const CIndexedString& name) : CWorldObject(name) {}

    // Moves the children by the displacement first when MoveChildren is set.
    void SetPosition(const C3DVector& position) override;
    void SetVisible(bool visible) override;
    // The object's own bounds with every existing child's box merged in.
    void CalculateBounds() override;

    // Empty entries count.
    virtual unsigned int GetNumChildren() const;
    // Null past the end and for an empty entry.
    virtual CWorldObjectBase* GetChild(unsigned int index) const;
    // -1 (and any index outside 0 .. count) appends; otherwise inserts before that entry. Duplicates are kept.
    virtual void AddChild(CWorldObjectBase& child, int index);
    // Erases the first entry that refers to the object.
    virtual void RemoveChild(CWorldObjectBase& child);
    virtual void SetGroupModified();

    bool IsObjectInGroup(const CWorldObjectBase& object) const;
    // Drops the entries whose object is gone or still waits for its fix-up; no notification.
    void CleanupChildren();
    void RegisterGroupListener(CGroupObjectListener& listener);
    void UnregisterGroupListener(CGroupObjectListener& listener);
    void NotifyGroupChanged();
    void FixupChild(CWorldObjectBase&) {}

    bool GetMoveChildren() const { return MoveChildren; }
    void SetMoveChildren(bool move) { MoveChildren = move; }

protected:
    // Kinds that keep per-child data beside Children keep it in line through these.
    virtual void OnChildEntryInserted(size_t) {}
    virtual void OnChildEntryErased(size_t) {}
    void EraseChildEntry(size_t index);

    std::vector<CSerializableSmartPointer<CWorldObjectBase>> Children;
    bool MoveChildren = true;
    std::vector<CGroupObjectListener*> GroupListeners;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObject_GroupBase)
