#pragma once
// The base of every object component: behaviour, appearance or data attached to one world object, its owner, and
// living and dying with it. The owner attaches it, tells it when it is activated, moved, removed from its world or
// begins play, updates it each frame, offers it its messages and asks it for its extent.

#include "framework/core/Interface_SizeAndPosition.h"
#include "framework/core/ObjectBase.h"

class CWorld;
class CWorldObjectBase;

class CObjectComponentBase : public CObjectBase, public CInterface_SizeAndPosition
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponentBase(const CIndexedString& name);
    // Neither detaches nor deactivates: the owner does that before it lets go. A component destroyed while its owner
    // still lists it for updates leaves that list.
    ~CObjectComponentBase() override;

    void WriteToXML(CXmlElement& element, bool full) const override;

    virtual bool ShouldUpdate(float /*dt*/) { return true; }
    virtual void Update(float /*dt*/) {}
    // Only called while the component is active.
    virtual void NetworkUpdate(float /*dt*/) {}
    // Stores the owner and activates the component when the owner is already in a world.
    virtual void SetOwner(CWorldObjectBase* owner);
    // Stays set after the component is removed from its owner.
    virtual CWorldObjectBase* GetOwner() const { return Owner; }
    virtual void OnOwnerMove() {}
    // Told about each component attached after this one.
    virtual void OnComponentAddedToOwner(CObjectComponentBase& /*added*/) {}
    virtual void OnOwnerActivated() { Activate(true); }
    virtual void OnOwnerRemovedFromWorld() { Activate(false); }
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnBeginPlay() {}
    // True when the owner's XML reader must attach the component before reading its element.
    virtual bool AttachBeforeReadFromXML() { return false; }
    // GetBounds is an extent around the owner's position.
    virtual bool HasSize() const { return false; }
    // GetBounds is an extent around GetPosition, which is an offset from the owner's position.
    virtual bool HasSizeAndPosition() const { return false; }

    // A component without a transform of its own reports every use of these.
    const C3DVector& GetPosition() const override;
    void SetPosition(const C3DVector& position) override;
    const CQuaternion& GetRotation() const override;
    void SetRotation(const CQuaternion& rotation) override;
    const C3DVector& GetScale() const override;
    void SetScale(const C3DVector& scale) override;
    const C3DBox& GetBounds() const override;
    void SetBounds(const C3DBox& bounds) override;

    // Sets the flag and then calls OnActivate or OnDeactivate, also when the flag already had that value.
    void Activate(bool active);
    bool IsActive() const { return Active; }
    // The owner's world; null without an owner.
    CWorld* GetWorld() const;
    // Asks the owner to drop the component at its next update sweep; nothing without an owner.
    void RemoveFromOwner();

    bool IsPendingRemoval() const { return PendingRemoval; }
    // A component pending removal is not updated any more.
    void SetPendingRemoval(bool pending);

    // Whether the owner's update pass calls the component. A component whose class has no Update of its own is never
    // called; one that has may rest (a body asleep, a part with nothing to follow) and ask again when it must.
    void SetNeedsUpdate(bool needs);
    bool NeedsUpdate() const { return WantsUpdate; }
    // Whether the class has an Update of its own: false only when the class record says so for this very type.
    bool HasOwnUpdate() const;
    // Whether the owner's update pass reaches the component now.
    bool IsInUpdateList() const { return InUpdateList; }
    bool IsTransient() const { return Transient; }
    void SetTransient(bool transient) { Transient = transient; }

    // The running game's network role; false in both while there is no network game.
    static bool IsNetworkServer();
    static bool IsNetworkClient();

private:
    friend class CWorldObjectBase;
    CWorldObjectBase* Owner = nullptr;
    // Set by the owner as it keeps its component and update lists.
    bool Attached = false;
    bool InUpdateList = false;
    bool WantsUpdate = true;
    // -1 until first asked.
    mutable signed char OwnUpdate = -1;
    bool PendingRemoval = false;
    bool Active = false;
    bool Transient = false;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponentBase)
