/*
 * Keeps an ordered list of weak references to followers, so the list does not keep an object alive
 * and lookups have to allow for emptied entries.
 */
#include "framework/components/ObjectComponent_Followers.h"

#include "framework/core/WorldObjectBase.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Followers, &Class_CObjectComponentBase)

void CObjectComponent_Followers::AddFollower(CWorldObjectBase* follower)
{
    if (!follower)
        return;
    for (const CWeakPointer<CWorldObjectBase>& entry : Followers)
        if (entry.Get() == follower)
            return;
    Followers.emplace_back(follower);
}

void CObjectComponent_Followers::RemoveFollower(CWorldObjectBase* follower)
{
    // The extra null test matters: an emptied entry also reads as null, so removing null would
    // otherwise erase the first of those.
    for (size_t i = 0; i < Followers.size(); ++i)
        if (Followers[i].Get() == follower && follower)
        {
            // Later followers move down one index: removing 1 from 0, 1, 2 turns 2 into 1.
            Followers.erase(Followers.begin() + static_cast<long>(i));
            return;
        }
}

CWorldObjectBase* CObjectComponent_Followers::GetFollower(unsigned int index) const
{
    return index < Followers.size() ? Followers[index].Get() : nullptr;
}

std::vector<CWorldObjectBase*> CObjectComponent_Followers::GetFollowers() const
{
    std::vector<CWorldObjectBase*> alive;
    for (const CWeakPointer<CWorldObjectBase>& entry : Followers)
        if (CWorldObjectBase* follower = entry.Get())
            alive.push_back(follower);
    return alive;
}
