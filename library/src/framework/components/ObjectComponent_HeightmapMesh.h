#pragma once
// A heightmap shown as one ordinary landscape mesh: a vertex per sample, two triangles per cell, grey shaded by the
// height step along x, drawn through the skeletal-mesh machinery. No level of detail and no material layers; the mesh
// is built once per heightmap and shared, through the resource registry, by every component naming the same one.

#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/GraphicsObject_Heightmap.h"
#include "framework/graphics/ResourceObject_Heightmap.h"

class CResourceObject_RawTriangleMesh;

class CObjectComponent_HeightmapMesh : public CObjectComponent_SkeletalMesh
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_HeightmapMesh(const CIndexedString& name);

    // Keeps the heightmap and finds or builds its mesh.
    void SetHeightmapResource(CResourceObject_Heightmap* heightmap);
    CResourceObject_Heightmap* GetHeightmapResource() const { return Heightmap.Get(); }
    // The registered "landscapemesh_from_<heightmap name>" when there is one, else a new one, registered at once;
    // it becomes the mesh of level 0. Nothing without a heightmap.
    void GenerateTerrainMeshResource();

    // The landscape as a plain mesh: position (i c, j c, h(i, j) s) for sample (i, j) at index j W + i, a grey of
    // 0.65 + (h(i, j) - h(i - 1, j)) 160 / c with that step's size as alpha (h(-1, j) = 0), three texture-coordinate
    // sets of (i / 2, j / 2), and the triangles (a, b + 1, b), (a, a + 1, b + 1) of every cell.
    static CResourceObject_RawTriangleMesh* BuildLandscapeMesh(const CResourceObject_Heightmap& heightmap,
                                                               const CString& name);
    static CString GetLandscapeMeshName(const CResourceObject_Heightmap& heightmap);

    // On: a heightmap drawable, made over the heightmap on first use, is drawable 0 and draws the current heights
    // every frame; off: the mesh's own drawable is drawable 0 again.
    void EnableDynamicHeightmap(bool enable);
    bool IsDynamicHeightmap() const { return DynamicHeightmap; }

    // The mesh's keys, then each "Heightmap" child's "Resource".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

private:
    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    bool DynamicHeightmap = false;
    CSmartPointer<CGraphicsObject_Heightmap> HeightmapDrawable;
    // The mesh's drawable while the heightmap drawable stands in for it.
    CSmartPointer<CGraphicsObjectBase> MeshDrawable;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_HeightmapMesh)
