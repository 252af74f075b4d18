#include "framework/components/ObjectComponent_HeightmapOverlay.h"

#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SceneGraph.h"

#include <mutex>
#include <vector>

// The class record is built by the central registration unit.

namespace
{
using CFragmentNode = std::map<void*, C3DBox>::node_type;

// Nodes of removed fragments, shared by every overlay: a shadow that moves is taken off one piece of ground and put
// on the same or the next every frame, so its nodes go with it. Overlays are made on the loading thread too.
struct SSpareFragments
{
    std::mutex Lock;
    std::vector<CFragmentNode> Nodes;
    // Every node made for a fragment so far: the list has room for all of them, so handing one back takes no block.
    size_t Made = 0;

    // Expects the lock held.
    void Make(size_t count)
    {
        Made += count;
        Nodes.reserve(Made);
        std::map<void*, C3DBox> maker;
        for (size_t i = 0; i < count; ++i)
        {
            maker.emplace(nullptr, C3DBox());
            Nodes.push_back(maker.extract(nullptr));
        }
    }
    // Expects the lock held; the node is kept when there is room, which there is for every node counted in Made.
    void Keep(CFragmentNode&& node)
    {
        if (Nodes.size() < Nodes.capacity())
            Nodes.push_back(std::move(node));
    }
};

// Never destroyed: an overlay may outlive the statics of this file at exit.
SSpareFragments& Spares()
{
    static SSpareFragments* const spares = new SSpareFragments;
    return *spares;
}
} // namespace

CObjectComponent_HeightmapOverlay::CObjectComponent_HeightmapOverlay(const CIndexedString& name)
    : CObjectComponent_GraphicShape(name)
{
    SSpareFragments& spares = Spares();
    const std::lock_guard<std::mutex> hold(spares.Lock);
    spares.Make(2);
}

CObjectComponent_HeightmapOverlay::~CObjectComponent_HeightmapOverlay()
{
    SSpareFragments& spares = Spares();
    const std::lock_guard<std::mutex> hold(spares.Lock);
    while (!Fragments.empty())
        spares.Keep(Fragments.extract(Fragments.begin()));
}

void CObjectComponent_HeightmapOverlay::ReserveSpareFragments(size_t count)
{
    SSpareFragments& spares = Spares();
    const std::lock_guard<std::mutex> hold(spares.Lock);
    if (spares.Nodes.size() < count)
        spares.Make(count - spares.Nodes.size());
}

void CObjectComponent_HeightmapOverlay::AddFragment(void* key, const C3DBox& box)
{
    Dirty = true;
    SSpareFragments& spares = Spares();
    const std::lock_guard<std::mutex> hold(spares.Lock);
    if (spares.Nodes.empty())
        spares.Make(1);
    CFragmentNode spare = std::move(spares.Nodes.back());
    spares.Nodes.pop_back();
    spare.key() = key;
    spare.mapped() = box;
    // A present key hands the node back.
    auto returned = Fragments.insert(std::move(spare)).node;
    if (!returned.empty())
        spares.Keep(std::move(returned));
}

void CObjectComponent_HeightmapOverlay::RemoveFragment(void* key)
{
    auto node = Fragments.extract(key);
    if (node.empty())
        return;
    SSpareFragments& spares = Spares();
    const std::lock_guard<std::mutex> hold(spares.Lock);
    spares.Keep(std::move(node));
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
