#pragma once
// The rocky underside of a floating terrain: on activation a mesh is built from the heightmap of the owner's
// heightmap physics, its rim on the heightmap's edge and its inside bulging downward by a random depth, deepest in
// the middle. The mesh is registered as a resource named after the heightmap.

#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/SharedObject.h"

class CResourceObject_Heightmap;
class CResourceObject_SegmentedMesh;

class CObjectComponent_FloatingTerrainBase : public CObjectComponent_SkeletalMesh
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_FloatingTerrainBase(const CIndexedString& name);
    CObjectComponent_FloatingTerrainBase();
    // Leaves the registry with the mesh it registered.
    ~CObjectComponent_FloatingTerrainBase() override;

    // Takes the owner's heightmap, builds the mesh, then activates as a skeletal mesh.
    void OnActivate() override;
    // Nothing without a heightmap or with fewer than two samples on an axis.
    void GenerateTerrainMeshResource();

    CResourceObject_Heightmap* GetHeightmap() const { return Heightmap.Get(); }
    void SetHeightmap(CResourceObject_Heightmap* heightmap);

    // Every vertex off the border drops at least this far.
    static constexpr float InnerDrop = 50.0f;
    // The depth at the centre lies between DepthBase and DepthBase - DepthRange (before InnerDrop).
    static constexpr float DepthBase = 1000.0f;
    static constexpr float DepthRange = 500.0f;

private:
    void UnregisterMesh();

    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    // The mesh this component registered, so a later activation replaces it in the registry.
    CWeakPointer<CResourceObject_SegmentedMesh> Registered;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_FloatingTerrainBase)
