#pragma once
// Registered and creatable by name already; path searches come with the AI subsystem. The objects that want to hear
// of failed searches are kept here.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CObjectComponent_PathPlanner : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_PathPlanner(const CIndexedString& name) : CObjectComponentBase(name) {}

    // Once each.
    void RegisterPathingEventListener(CObjectBase& listener)
    {
        if (!IsPathingEventListener(listener))
            PathingListeners.emplace_back(&listener);
    }
    void UnregisterPathingEventListener(CObjectBase& listener)
    {
        for (size_t i = 0; i < PathingListeners.size(); ++i)
            if (PathingListeners[i].Get() == &listener)
            {
                PathingListeners.erase(PathingListeners.begin() + static_cast<long>(i));
                return;
            }
    }
    bool IsPathingEventListener(const CObjectBase& listener) const
    {
        for (const CWeakPointer<CObjectBase>& entry : PathingListeners)
            if (entry.Get() == &listener)
                return true;
        return false;
    }

private:
    std::vector<CWeakPointer<CObjectBase>> PathingListeners;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_PathPlanner)
