#pragma once
// The objects that follow a leader, built at run time (scripts, world exits). An entry whose object is destroyed
// empties itself and keeps its place.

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
    // Null out of range and for an emptied entry.
    CWorldObjectBase* GetFollower(unsigned int index) const;
    // Emptied entries included.
    unsigned int GetNumFollowers() const { return static_cast<unsigned int>(Followers.size()); }
    // The followers still alive, in the order they joined.
    std::vector<CWorldObjectBase*> GetFollowers() const;

private:
    std::vector<CWeakPointer<CWorldObjectBase>> Followers;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Followers)
