/*
 * Reaches the scene graph from component to owner to world, and sends visibility and PVS changes
 * through one walk over the drawables that the subclass returns from GetGraphicsObject.
 */
#include "framework/components/ObjectComponent_GraphicShapeBase.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObjectBase.h"

// The class record is built by the central registration unit.

CSceneGraph* CObjectComponent_GraphicShapeBase::GetSceneGraphOf(const CObjectComponentBase& component)
{
    const CWorldObjectBase* owner = component.GetOwner();
    const CWorld* world = owner ? owner->GetOwner() : nullptr;
    return world ? CGameFramework::SceneGraphManager.GetSceneGraph(world) : nullptr;
}

// The action returns false to end the walk early. The template is defined here and not in the
// header, so code that calls it has to stay in this file.
template <typename Action> void CObjectComponent_GraphicShapeBase::ForEachWalkedGraphicsObject(Action action) const
{
    // Stops at the first empty entry, even when later ones hold drawables.
    for (unsigned int i = 0;; ++i)
    {
        CGraphicsObjectBase* object = GetGraphicsObject(i);
        if (!object || !action(*object))
            return;
    }
}

void CObjectComponent_GraphicShapeBase::SetVisible(bool visible)
{
    ForEachWalkedGraphicsObject([visible](CGraphicsObjectBase& object) {
        object.Visible = visible;
        return true;
    });
}

bool CObjectComponent_GraphicShapeBase::IsVisible() const
{
    // Starts as false so that a component without drawables counts as not visible. The action
    // returns the negated flag, which ends the walk at the first visible drawable.
    bool visible = false;
    ForEachWalkedGraphicsObject([&visible](CGraphicsObjectBase& object) {
        visible = object.Visible;
        return !visible;
    });
    return visible;
}

void CObjectComponent_GraphicShapeBase::AddToPVSVolume(CPVSVolume& volume)
{
    ForEachWalkedGraphicsObject([&volume](CGraphicsObjectBase& object) {
        object.AddToPVSVolume(volume);
        return true;
    });
}

void CObjectComponent_GraphicShapeBase::RemoveFromPVSVolume(CPVSVolume& volume)
{
    ForEachWalkedGraphicsObject([&volume](CGraphicsObjectBase& object) {
        object.RemoveFromPVSVolume(volume);
        return true;
    });
}
