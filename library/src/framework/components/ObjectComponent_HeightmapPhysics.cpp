/*
 * Answers terrain queries in world coordinates from the heightmap held by the first primitive of a
 * physics element. No pointer to the heightmap is kept here: each query fetches it from the
 * primitive again, so a replaced primitive takes effect at once. World positions are made relative
 * to the owner before they reach the grid, and heights get the owner's z added back.
 */
#include "framework/components/ObjectComponent_HeightmapPhysics.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsPrimitive_Heightmap.h"

namespace
{
const CPhysicsPrimitive_Heightmap* HeightmapPrimitive(const CPhysicsElementBase* element)
{
    // The element, the list and the entry may each be missing, so they are tested in that order.
    // The type test is what makes the static_cast below valid.
    if (!element || element->GetPrimitives().empty() || !element->GetPrimitives()[0] ||
        element->GetPrimitives()[0]->GetPrimitiveType() != EPhysicsPrimitiveType_Heightmap)
        return nullptr;
    return static_cast<const CPhysicsPrimitive_Heightmap*>(element->GetPrimitives()[0]);
}
} // namespace

CResourceObject_Heightmap* CObjectComponent_HeightmapPhysics::GetHeightmapResource() const
{
    const CPhysicsPrimitive_Heightmap* primitive = HeightmapPrimitive(PhysicsElement.Get());
    return primitive ? primitive->GetHeightmap() : nullptr;
}

void CObjectComponent_HeightmapPhysics::SetHeightmapResource(CResourceObject_Heightmap* heightmap)
{
    if (!PhysicsElement)
        return;
    // Null must not count as a match here: with another kind of primitive in slot 0,
    // GetHeightmapResource also returns null, and that primitive would then survive a call meant
    // to empty the slot.
    if (heightmap && GetHeightmapResource() == heightmap)
        return;
    // The slot is emptied before a physics system is looked for, so without one it stays empty.
    PhysicsElement->RemovePrimitive(0);
    if (!heightmap)
        return;
    // The system the primitives of the XML come from.
    if (CGameComponent_PhysicsSystem* system = PhysicsSystemOf(CGameFramework::Game.Get()))
        PhysicsElement->SetPrimitive(0, system->CreateHeightmapPrimitive(*heightmap));
}

C3DVector CObjectComponent_HeightmapPhysics::Origin() const
{
    const CWorldObjectBase* owner = GetOwner();
    return owner ? owner->GetPosition() : C3DVector(0.0f, 0.0f, 0.0f);
}

float CObjectComponent_HeightmapPhysics::GetHeight(const C3DVector& position) const
{
    const CResourceObject_Heightmap* heightmap = GetHeightmapResource();
    if (!heightmap)
        return 0.0f;
    const C3DVector origin = Origin();
    // The vertical scale applies to the sample alone, not to the owner's z: an owner at z 10, a
    // sample of 0.5 and a scale of 20 give 10 + 0.5 * 20 = 20.
    return origin.Z + heightmap->GetHeight(position - origin) * heightmap->GetVerticalScale();
}

C3DVector CObjectComponent_HeightmapPhysics::GetNormal(const C3DVector& position) const
{
    const CResourceObject_Heightmap* heightmap = GetHeightmapResource();
    if (!heightmap)
        return C3DVector(0.0f, 0.0f, 1.0f);
    return heightmap->GetNormal(position - Origin());
}

int CObjectComponent_HeightmapPhysics::GetTileX(float x) const
{
    const CResourceObject_Heightmap* heightmap = GetHeightmapResource();
    // With the owner at x 100 and a horizontal scale of 2, a world x of 105 is 5 into the grid and
    // falls in cell 2, provided the grid is wide enough.
    return heightmap ? CPhysicsPrimitive_Heightmap::GetCell(x - Origin().X, heightmap->GetHorizontalScale(), heightmap->GetWidth())
                     : 0;
}

int CObjectComponent_HeightmapPhysics::GetTileY(float y) const
{
    const CResourceObject_Heightmap* heightmap = GetHeightmapResource();
    return heightmap ? CPhysicsPrimitive_Heightmap::GetCell(y - Origin().Y, heightmap->GetHorizontalScale(), heightmap->GetHeight())
                     : 0;
}

void CObjectComponent_HeightmapPhysics::CalculateBounds()
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    owner->CalculateBounds();
    if (PhysicsElement)
        PhysicsElement->SetPosition(owner->GetPosition());
}

void CObjectComponent_HeightmapPhysics::Update(float)
{
}
