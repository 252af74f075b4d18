#pragma once
// A player record, owned by the player manager, and the interface of those who want to hear about players.

#include "framework/components/ObjectComponent_WorldEntryPoint.h"
#include "framework/core/ObjectBase.h"
#include "framework/core/WorldObjectBase.h"

class CPlayer : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    // The object name is a fresh "CObjectBase_<n>", not the display name.
    CPlayer(const CString& displayName, bool local);
    ~CPlayer() override;

    const CString& GetDisplayName() const { return DisplayName; }
    // Raises no event: whoever changes a player calls the manager's NotifyPlayerModified.
    void SetDisplayName(const CString& name) { DisplayName = name; }
    bool IsLocal() const { return Local; }
    // The world object the player plays; null before one is bound. The player's reference keeps it alive.
    CWorldObjectBase* GetWorldObject() const { return WorldObject.Get(); }
    void SetWorldObject(CWorldObjectBase* object);
    CObjectComponent_WorldEntryPoint* GetEntryPoint() const { return EntryPoint.Get(); }
    void SetEntryPoint(CObjectComponent_WorldEntryPoint* entryPoint);

private:
    CString DisplayName;
    CSmartPointer<CWorldObjectBase> WorldObject;
    bool Local;
    CSmartPointer<CObjectComponent_WorldEntryPoint> EntryPoint;
};

DECLARE_OBJECT_CLASS_RECORD(CPlayer)

class CPlayerEventListener
{
public:
    // With true the listener registers itself with the game's player manager now and leaves it when destroyed.
    explicit CPlayerEventListener(bool autoRegister);
    virtual ~CPlayerEventListener();

    virtual void OnPlayerRegistered(CPlayer&) {}
    virtual void OnPlayerUnregistered(CPlayer&) {}
    virtual void OnPlayerAddedToWorld(CPlayer&) {}
    virtual void OnPlayerRemovedFromWorld(CPlayer&) {}
    virtual void OnPlayerModified(CPlayer&) {}

    void RegisterForPlayerEvents();
    void UnregisterForPlayerEvents();

private:
    bool AutoRegistered;
};
