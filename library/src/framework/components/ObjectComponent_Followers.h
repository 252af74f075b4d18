#pragma once
// The followers of a leader object. How followers keep formation comes with the gameplay subsystem; the list is
// here.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CWorldObjectBase;

class CObjectComponent_Followers : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Followers(const CIndexedString& name) : CObjectComponentBase(name) {}

    // Once each; null is ignored.
    void AddFollower(CWorldObjectBase* follower);
    void RemoveFollower(CWorldObjectBase* follower);
    // The followers still alive, in the order they joined.
    std::vector<CWorldObjectBase*> GetFollowers() const;

private:
    std::vector<CWeakPointer<CWorldObjectBase>> Followers;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Followers)
