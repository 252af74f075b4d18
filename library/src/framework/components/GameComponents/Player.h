#pragma once
// A player record, owned by the player manager.

#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"

class CPlayer : public CSharedObject
{
public:
    CPlayer(const CString& name, bool local) : Name(name), Local(local) {}

    const CString& GetName() const { return Name; }
    bool IsLocal() const { return Local; }
    // The world object the player plays; null before one is bound or after it is gone.
    CWorldObjectBase* GetWorldObject() const { return WorldObject.Get(); }
    void SetWorldObject(CWorldObjectBase* object) { WorldObject = object; }

private:
    CString Name;
    bool Local;
    CWeakPointer<CWorldObjectBase> WorldObject;
};
