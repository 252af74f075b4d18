#include "framework/components/ObjectComponent_WorldExitPoint.h"

#include "framework/components/GameComponents/GameComponent_WorldManager.h"

// The class record is built by the central registration unit.

CObjectComponent_WorldExitPoint::CObjectComponent_WorldExitPoint(const CIndexedString& name)
    : CObjectComponentBase(name), Destination(CString("resources/levels/testlevel/entrytest.txt"))
{
}

void CObjectComponent_WorldExitPoint::DoWorldTransition(const std::vector<CWorldObjectBase*>& objects)
{
    if (CGameComponent_WorldManager* manager = CGameComponent_WorldManager::Find())
        manager->RequestTransition(Destination, objects, std::vector<unsigned int>(objects.size(), EntryIndex), Delay);
}
