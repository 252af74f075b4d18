#pragma once
// The running level's mini-maps by name. Settings components add and remove them, object components register with
// them, widgets show them; all of them meet only through the map name, so they may come in any order. The framework
// does not make the manager by itself: a game that uses mini-maps lists it in its game description.

#include "framework/components/ObjectComponent_MiniMapObject.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/math/Box.h"

#include <map>
#include <vector>

// One map: the world box its picture covers and the objects drawn on it.
class CMiniMap : public CSharedObject
{
public:
    CMiniMap(const CString& name, const C3DBox& bounds, CResourceObject_Material* material)
        : Name(name), Bounds(bounds), Material(material)
    {
    }

    // No duplicate check: an object registered twice is drawn twice.
    void AddObject(CObjectComponent_MiniMapObject& object) { Objects.push_back(&object); }
    // The first entry for the object; the others keep their order.
    void RemoveObject(CObjectComponent_MiniMapObject& object);

    CString Name;
    C3DBox Bounds;
    // In registration order; a destroyed component leaves a null entry.
    std::vector<CWeakPointer<CObjectComponent_MiniMapObject>> Objects;
    CSmartPointer<CResourceObject_Material> Material;
};

class CMiniMapManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CMiniMapManager(const CIndexedString& name) : CGameComponent(name) {}
    // Destroys every map still listed.
    ~CMiniMapManager() override;

    // A map already listed under the name is forgotten, not destroyed: widgets that hold it keep it until they let go.
    void AddMiniMap(const CString& name, const C3DBox& bounds, CResourceObject_Material* material);
    // Destroys the map: every pointer to it becomes null, also a widget's.
    void RemoveMiniMap(const CString& name);
    CMiniMap* GetMiniMap(const CString& name) const;

    // The game's manager, or null when the game lists none.
    static CMiniMapManager* Get();

private:
    std::map<CString, CSmartPointer<CMiniMap>> Maps;
};

DECLARE_OBJECT_CLASS_RECORD(CMiniMapManager)
