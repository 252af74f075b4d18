#pragma once
// Grass over a heightmap landscape: a foliage map laid over the whole heightmap of the owner's heightmap mesh says
// where plants grow and how tall (its red channel); crossed vertical quads are scattered on a jittered 40-unit grid
// wherever the map is dense enough and the ground flat enough, baked into one triangle mesh and shown through a mesh
// drawable. The overlay's one fragment covers the whole heightmap, keyed by the overlay itself. The fragment
// drawable (a foliage drawable, which draws nothing) is drawable 0 only in the dynamic mode, which nothing here
// switches on.

#include "framework/components/ObjectComponent_HeightmapOverlay.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/GraphicsObject_Mesh.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"

#include <vector>

class CObjectComponent_HeightmapMesh;
class CResourceObject_RawTriangleMesh;

class CObjectComponent_HeightmapFoliageOverlay : public CObjectComponent_HeightmapOverlay
{
public:
    DECLARE_OBJECT_CLASS()

    // Fills the jitter tables when nothing has yet.
    explicit CObjectComponent_HeightmapFoliageOverlay(const CIndexedString& name);

    // The shape's keys, then each "FoliageMap" child's "Resource" (the last wins; one that does not load leaves
    // no foliage map).
    void ReadFromXML(const CXmlElement& element) override;
    // Always one "FoliageMap", naming the map's file or nothing.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // A foliage drawable, kept as the fragment drawable.
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index) override;
    // Binds the heightmap of the owner's heightmap mesh, adds the fragment over all of it, makes a black foliage
    // map (and the foliage material) when there is none, and builds the mesh. Nothing without a fragment drawable,
    // an owner, or a heightmap mesh with a heightmap.
    void InitHeightmapGraphicsObject() override;

    // The registered "foliagemesh_from_<heightmap name>" when there is one, else one built from the fragments; none
    // without a heightmap or a foliage map. Handed to SetMeshResource.
    void GenerateFoliageMeshResource();
    // Keeps the mesh and shows it through the mesh drawable, made on first use with the materials of drawable 0;
    // none shows nothing. Nothing more while the shape has no drawable 0.
    void SetMeshResource(CResourceObject_TriangleMesh* mesh);
    // On: the foliage drawable is drawable 0; off: the mesh drawable.
    void EnableDynamicFoliage(bool enable);
    bool IsDynamicFoliage() const { return DynamicFoliage; }

    void SetFoliageMap(CResourceObject_Texture* map) { FoliageMap = map; }
    CResourceObject_Texture* GetFoliageMap() const { return FoliageMap.Get(); }
    CResourceObject_TriangleMesh* GetFoliageMesh() const { return FoliageMesh.Get(); }
    CGraphicsObject_Mesh* GetMeshDrawable() const { return MeshDrawable.Get(); }

    // The spots the vertex arrays are sized for up front: trunc(W c / 40) x trunc(H c / 40), at most MaxSpots.
    static unsigned int GetSpotCapacity(const CResourceObject_Heightmap& heightmap);
    // The foliage over the boxes (in the heightmap's frame, walked in the order given) as a raw mesh of that name:
    // two crossed quads per planted spot, grey shaded, with one texture-coordinate set. At most MaxSpots spots are
    // visited in all; the rest is reported and left out.
    static CResourceObject_RawTriangleMesh* BuildFoliageMesh(const CResourceObject_Heightmap& heightmap,
                                                             const CResourceObject_Texture& foliageMap,
                                                             const std::vector<C3DBox>& boxes, const CString& name);
    static CString GetFoliageMeshName(const CResourceObject_Heightmap& heightmap);

    static constexpr unsigned int SpotSpacing = 40;
    static constexpr unsigned int MaxSpots = 1u << 18;

private:
    // The owner's first component that really is a heightmap mesh.
    CObjectComponent_HeightmapMesh* FindHeightmapMesh() const;
    // A black map of one pixel per sample, "<heightmap base>_foliage.tga" beside the heightmap, registered; and
    // the foliage material in slot 0.
    void MakeFoliageMap(const CResourceObject_Heightmap& heightmap);

    bool DynamicFoliage = false;
    CSmartPointer<CResourceObject_Texture> FoliageMap;
    CSmartPointer<CResourceObject_TriangleMesh> FoliageMesh;
    CSmartPointer<CGraphicsObject_Mesh> MeshDrawable;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_HeightmapFoliageOverlay)
