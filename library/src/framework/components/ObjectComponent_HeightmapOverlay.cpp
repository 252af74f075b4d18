#include "framework/components/ObjectComponent_HeightmapOverlay.h"

#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SceneGraph.h"

// The class record is built by the central registration unit.

void CObjectComponent_HeightmapOverlay::AddFragment(void* key, const C3DBox& box)
{
    Dirty = true;
    if (SpareFragments.empty())
    {
        Fragments.emplace(key, box);
        return;
    }
    auto spare = std::move(SpareFragments.back());
    SpareFragments.pop_back();
    spare.key() = key;
    spare.mapped() = box;
    // A present key hands the node back.
    auto returned = Fragments.insert(std::move(spare)).node;
    if (!returned.empty())
        SpareFragments.push_back(std::move(returned));
}

void CObjectComponent_HeightmapOverlay::RemoveFragment(void* key)
{
    auto node = Fragments.extract(key);
    if (node.empty())
        return;
    SpareFragments.push_back(std::move(node));
    Dirty = true;
}

void CObjectComponent_HeightmapOverlay::SyncGraphicsObject()
{
    // Held across the rebuild: the drawable's atoms are told, and nothing here may lose it meanwhile.
    const CSmartPointer<CGraphicsObject_HeightmapFragment> drawable = FragmentDrawable;
    if (!drawable)
        return;
    drawable->ClearFragments();
    const CWorldObjectBase* owner = GetOwner();
    const C3DVector origin = owner ? owner->GetPosition() : C3DVector();
    for (const auto& entry : Fragments)
    {
        C3DBox box = entry.second;
        box.Centre -= origin;
        box.Min = box.Centre - box.Size * 0.5f;
        box.Max = box.Centre + box.Size * 0.5f;
        drawable->AddFragment(box);
    }
}

void CObjectComponent_HeightmapOverlay::InitHeightmapGraphicsObject()
{
    CGraphicsObject_HeightmapFragment* drawable = FragmentDrawable.Get();
    const CWorldObjectBase* owner = GetOwner();
    if (!drawable || !owner)
        return;
    auto* collider =
        dynamic_cast<CObjectComponent_HeightmapPhysics*>(owner->GetObjectComponent(Class_CObjectComponent_HeightmapPhysics));
    if (!collider)
        return;
    Heightmap = collider->GetHeightmapResource();
    drawable->SetHeightMap(Heightmap.Get());
    if (!GetMaterial(0, 0))
        if (const CResourceObject_Material* fallback = CSceneGraph::GetDefaultMaterial())
            SetMaterial(0, new CResourceObject_Material(*fallback), 0);
}

CGraphicsObjectBase* CObjectComponent_HeightmapOverlay::CreateDefaultGraphicsObject(unsigned int)
{
    FragmentDrawable = new CGraphicsObject_HeightmapFragment(Class_CGraphicsObjectBase.GetUniqueObjectName());
    return FragmentDrawable.Get();
}

void CObjectComponent_HeightmapOverlay::OnActivate()
{
    CObjectComponent_GraphicShape::OnActivate();
    InitHeightmapGraphicsObject();
}

void CObjectComponent_HeightmapOverlay::OnComponentAddedToOwner(CObjectComponentBase& added)
{
    if (dynamic_cast<CObjectComponent_HeightmapPhysics*>(&added))
        InitHeightmapGraphicsObject();
}

void CObjectComponent_HeightmapOverlay::Update(float dt)
{
    CObjectComponent_GraphicShape::Update(dt);
    if (!Dirty || !FragmentDrawable)
        return;
    SyncGraphicsObject();
    Dirty = false;
}
