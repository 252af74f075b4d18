/*
 * Draws a shadow by rendering the things beneath its owner again with a material that projects a
 * texture square onto them. Each owner move sweeps a box along the owner's own down direction,
 * gathers the drawables that receive shadows, and passes them to the re-renderer only when the set
 * has changed. The texture mapping is renewed on every such move, since it depends on the
 * position. Nothing happens until both the re-renderer and a material exist.
 */
#include "framework/components/ObjectComponent_BlobShadow2.h"

#include "framework/components/ObjectComponent_BlobShadow.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/memory/MemScratchPad.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_BlobShadow2, &Class_CObjectComponent_GraphicShape)

CObjectComponent_BlobShadow2::CObjectComponent_BlobShadow2(const CIndexedString& name)
    : CObjectComponent_GraphicShape(name), Radius(CObjectComponent_BlobShadow::DefaultRadius)
{
    // This component is a graphic shape too, and the search below takes any shape that receives
    // shadows, so leaving this on would let another shadow pick it up as ground.
    SetReceivesShadows(false);
}

void CObjectComponent_BlobShadow2::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_GraphicShape::ReadFromXML(element);
    Radius = CObjectComponent_BlobShadow::ReadRadius(element, Radius);
}

void CObjectComponent_BlobShadow2::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_GraphicShape::WriteToXML(element, full);
    CObjectComponent_BlobShadow::WriteRadius(element, Radius);
}

CGraphicsObjectBase* CObjectComponent_BlobShadow2::CreateDefaultGraphicsObject(unsigned int index)
{
    if (index != 0)
        return nullptr;
    ReRenderer = new CGraphicsObject_ReRenderer(Class_CGraphicsObject_ReRenderer.GetUniqueObjectName());
    return ReRenderer.Get();
}

// Appends to the list without clearing it. When the owner, its world, the game or the physics
// system is missing, the list stays as it came, so a caller starting with an empty one ends up
// shadowing nothing.
void CObjectComponent_BlobShadow2::GetAffectedGraphicsObjects(std::vector<CGraphicsObjectBase*>& list) const
{
    CWorldObjectBase* owner = GetOwner();
    CGameFramework* game = CGameFramework::Game.Get();
    if (!owner || !owner->GetWorld() || !game)
        return;
    CGameComponent* found = nullptr;
    if (!game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem))
        return;
    CPhysicsWorldBase* world = static_cast<CGameComponent_PhysicsSystem*>(found)->GetWorld(*owner->GetWorld());
    if (!world)
        return;
    const C3DVector& p = owner->GetPosition();
    // Follows the owner's rotation, so a tilted owner casts along its own down axis and not the
    // world's.
    const C3DVector up = owner->GetRotation().RotateVector(C3DVector(0, 0, 1));
    CPhysicsRay_SweptBox ray(p, p - up * SweepLength, C3DVector(Radius, Radius, Radius), SweepFlags);
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    {
        // The results use the scratch pad's memory, so this inner scope must end before the pad is
        // popped back to the marker.
        CSpatialSearchResults<CPhysicsElementBase> hits(pad);
        world->RayCast(ray, hits);
        std::vector<CGraphicsObjectBase*> drawables;
        for (const CSpatialSearchResult<CPhysicsElementBase>& hit : hits.Results)
        {
            CObjectComponent_Physics* physics = hit.Element ? hit.Element->GetOwnerComponent() : nullptr;
            CWorldObjectBase* other = physics ? physics->GetOwner() : nullptr;
            // The sweep starts at the owner's position and can hit its own body, which must not
            // receive its shadow.
            if (!other || other == owner)
                continue;
            std::vector<CObjectComponent_GraphicShape*> shapes;
            other->GetComponentsOfType(shapes);
            for (CObjectComponent_GraphicShape* shape : shapes)
            {
                CGraphicsObjectBase* drawable = shape->GetGraphicsObject(0);
                if (drawable && shape->ReceivesShadows())
                    list.push_back(drawable);
            }
        }
    }
    pad.PopFromMarker(marker);
}

bool CObjectComponent_BlobShadow2::HasAffectedGraphicsObjectsChanged(std::vector<CGraphicsObjectBase*>& list) const
{
    // Sorting makes the order of the hits irrelevant: B, A compares equal to a stored A, B. It
    // changes the caller's list, and the stored copy must be taken from that sorted list for the
    // next comparison to work.
    std::sort(list.begin(), list.end(), std::less<CGraphicsObjectBase*>());
    return list != AffectedGraphicsObjects;
}

void CObjectComponent_BlobShadow2::OnOwnerMove()
{
    CResourceObject_Material* material = GetMaterial(0, 0);
    CWorldObjectBase* owner = GetOwner();
    // A radius with no extent has no texture square to map.
    if (!ReRenderer || !material || !owner || !(Radius > 0.0001f))
        return;
    std::vector<CGraphicsObjectBase*> affected;
    GetAffectedGraphicsObjects(affected);
    if (HasAffectedGraphicsObjectsChanged(affected))
    {
        AffectedGraphicsObjects = affected;
        ReRenderer->SetGraphicsObjects(AffectedGraphicsObjects);
    }
    const C3DVector& p = owner->GetPosition();
    // Maps the square around the owner onto texture coordinates 0 to 1. With a radius of 100 and
    // the owner at X 500, the scale is 0.005 and the offset -2, so X 400 gives 0, 500 gives 0.5
    // and 600 gives 1.
    const float scale = 1.0f / (2.0f * Radius);
    CMatrix4 uv;
    uv.M[0][0] = uv.M[1][1] = uv.M[2][2] = scale;
    uv.M[3][0] = -(p.X - Radius) * scale;
    uv.M[3][1] = -(p.Y - Radius) * scale;
    uv.M[3][2] = -(p.Z - Radius) * scale;
    material->SetDiffuseColor(CColor(0.5f, 0.5f, 0.5f, 1.0f), 0);
    // Surfaces reaching beyond the square get coordinates outside 0 to 1; clamping repeats the
    // texture's edge there instead of tiling the shadow.
    material->SetAddressMode(ADDRESS_Clamp, ADDRESS_Clamp, 0, 0);
    material->SetUVTransformType(UVTRANSFORM_Advanced, 0, 0);
    // The matrix above expects world positions, so the source and the frame must both be set this
    // way for the offsets to fit.
    material->SetUVSource(UVSOURCE_Position, 0, 0);
    material->SetUVCoordinateFrame(UVFRAME_World, 0, 0);
    material->SetUVMatrix(uv, 0, 0);
}
