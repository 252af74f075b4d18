/*
 * Lists maps by name and decides when a listed one dies. Removal and the manager's own destruction
 * both go through one helper that deletes a map outright, while adding under a used name only
 * swaps the listed entry. A lookup yields null for an unknown name.
 */
#include "framework/UI/MiniMapManager.h"

#include "framework/game/GameFramework.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CMiniMapManager, &Class_CGameComponent)

namespace
{
// Outright, whoever else holds it: its owners let go first, so the last of them cannot delete it again.
void DestroyMap(CMiniMap* map)
{
    if (!map)
        return;
    map->ReleaseOwners();
    delete map;
}
} // namespace

void CMiniMap::RemoveObject(CObjectComponent_MiniMapObject& object)
{
    for (auto it = Objects.begin(); it != Objects.end(); ++it)
    {
        if (it->Get() == &object)
        {
            Objects.erase(it);
            return;
        }
    }
}

CMiniMapManager::~CMiniMapManager()
{
    // Swapped out first, so a lookup made while the maps go finds an empty list.
    std::map<CString, CSmartPointer<CMiniMap>> maps;
    maps.swap(Maps);
    for (auto& entry : maps)
        DestroyMap(entry.second.Get());
}

void CMiniMapManager::AddMiniMap(const CString& name, const C3DBox& bounds, CResourceObject_Material* material)
{
    Maps[name] = new CMiniMap(name, bounds, material);
}

void CMiniMapManager::RemoveMiniMap(const CString& name)
{
    auto it = Maps.find(name);
    if (it == Maps.end())
        return;
    // The release inside empties this entry's pointer, so the erase drops only a null.
    DestroyMap(it->second.Get());
    Maps.erase(it);
}

CMiniMap* CMiniMapManager::GetMiniMap(const CString& name) const
{
    auto it = Maps.find(name);
    return it != Maps.end() ? it->second.Get() : nullptr;
}

CMiniMapManager* CMiniMapManager::Get()
{
    return CGameFramework::StaticGetGameComponent<CMiniMapManager>(Class_CMiniMapManager);
}
