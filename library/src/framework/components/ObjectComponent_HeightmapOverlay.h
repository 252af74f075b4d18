#pragma once
// Patches of the ground drawn a second time with a material of their own: a keyed set of boxes in world coordinates,
// kept in step with a fragment drawable over the heightmap of the owner's ground collider. Subclasses decide which
// boxes exist (one per blob shadow, one over the whole foliage area). A key is the address of whatever the box stands
// for and is never dereferenced.

#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/GraphicsObject_HeightmapFragment.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/math/Box.h"

#include <map>

class CObjectComponent_HeightmapOverlay : public CObjectComponent_GraphicShape
{
public:
    DECLARE_OBJECT_CLASS()

    // Adds two spare nodes to the shared spares, so a shadow arriving beside one already there takes no block either.
    explicit CObjectComponent_HeightmapOverlay(const CIndexedString& name);
    // The fragments' nodes go to the shared spares.
    ~CObjectComponent_HeightmapOverlay() override;

    // A key already present keeps its box (remove it first to move it); the set counts as changed either way.
    void AddFragment(void* key, const C3DBox& box);
    // An unknown key changes nothing, the changed flag included.
    void RemoveFragment(void* key);
    // The drawable's fragments rebuilt from the set at once, in ascending key order, moved into the heightmap's
    // frame (the owner's position subtracted).
    void SyncGraphicsObject();
    bool IsDirty() const { return Dirty; }
    // Makes spare nodes until at least count are spare. A shadow that could lie on count pieces of ground asks for
    // count before it is placed, so the placement takes no block wherever it lands.
    static void ReserveSpareFragments(size_t count);
    const std::map<void*, C3DBox>& GetFragments() const { return Fragments; }

    // Binds the heightmap of the owner's ground collider to the drawable, and gives an empty material slot 0 a copy
    // of the scene's default material. Nothing without a drawable, an owner or a ground collider.
    virtual void InitHeightmapGraphicsObject();
    CResourceObject_Heightmap* GetHeightmap() const { return Heightmap.Get(); }
    CGraphicsObject_HeightmapFragment* GetFragmentDrawable() const { return FragmentDrawable.Get(); }

    // A fragment drawable, kept as this component's; the index is not looked at.
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index) override;
    // The shape's activation, then the binding.
    void OnActivate() override;
    // A ground collider joining the owner binds again.
    void OnComponentAddedToOwner(CObjectComponentBase& added) override;
    // A changed set is handed to the drawable; without a drawable it stays changed.
    void Update(float dt) override;

protected:
    // For subclasses that bind another heightmap or bring a drawable of their own.
    void SetHeightmap(CResourceObject_Heightmap* heightmap) { Heightmap = heightmap; }
    void SetFragmentDrawable(CGraphicsObject_HeightmapFragment* drawable) { FragmentDrawable = drawable; }

private:
    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    CSmartPointer<CGraphicsObject_HeightmapFragment> FragmentDrawable;
    std::map<void*, C3DBox> Fragments;
    bool Dirty = false;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_HeightmapOverlay)
