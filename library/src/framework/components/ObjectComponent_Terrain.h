#pragma once
// A level's ground: a heightmap cut into 32-sample chunk drawables that stitch their levels of detail against their
// neighbours, the terrain resource's material weights over it, and one render material per terrain material showing a
// texture baked once from the shape's named layers ("terrain", "terrainlayer0".."terrainlayer9", the lightmap,
// "terrainblend"; the result is "combined"). The class registers the skeletal-mesh component as its parent without
// deriving from it: cast only after a real type test.
//
// [SECTION] Resources and chunks
// [SECTION] Texture bake and materials
// [SECTION] XML and activation
// [SECTION] Mesh export

#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/GraphicsObject_Terrain.h"
#include "framework/graphics/GraphicsObject_TerrainFoliage.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/graphics/ResourceObject_Terrain.h"
#include "framework/graphics/ResourceObject_Texture.h"

#include <memory>
#include <vector>

class CResourceObject_SegmentedMesh;
class CTerrainGroup;

class CObjectComponent_Terrain : public CObjectComponent_GraphicShape
{
public:
    DECLARE_OBJECT_CLASS()

    // The grass every point of a terrain made at activation is filled with.
    static const char* const DefaultTerrainMaterialFile;
    // Loaded (and duplicated) for slot 0 when the shape holds no material there and there is no terrain.
    static const char* const DefaultMaterialFile;
    // Given to chunk materials that have no shader of their own.
    static const char* const DefaultShaderFile;

    // Priority group "PRIORITY_GROUP_WORLD_PRE", no relative rotation.
    explicit CObjectComponent_Terrain(const CIndexedString& name);
    ~CObjectComponent_Terrain() override;
    CObjectComponent_Terrain(const CObjectComponent_Terrain&) = delete;
    CObjectComponent_Terrain& operator=(const CObjectComponent_Terrain&) = delete;

    // [SECTION] Resources and chunks

    // Rebuilds the chunks, each on the new heightmap.
    void SetHeightmapResource(CResourceObject_Heightmap* heightmap);
    CResourceObject_Heightmap* GetHeightmapResource() const { return Heightmap.Get(); }
    // Null allowed. Rebuilds the chunks, hands them the terrain and sets their materials.
    void SetTerrainResource(CResourceObject_Terrain* terrain);
    CResourceObject_Terrain* GetTerrainResource() const { return Terrain.Get(); }
    // Handed to the chunks that exist now; chunks of a later rebuild do not get it.
    void SetLightmap(CResourceObject_Texture* lightmap);
    CResourceObject_Texture* GetLightmap() const { return Lightmap.Get(); }
    // Only re-places the chunks: the heights are read at every rebuild anyway.
    void EnableDynamicHeightmap(bool enable);

    // A new group and chunksX x chunksY chunks, row by row, linked to their neighbours; nothing without a heightmap.
    void CreateChunkGraphicsObjects();
    unsigned int GetNumChunks() const { return static_cast<unsigned int>(Chunks.size()); }
    // Null past the list.
    CGraphicsObject_Terrain* GetChunk(unsigned int index) const
    {
        return index < Chunks.size() ? Chunks[index].Get() : nullptr;
    }
    CTerrainGroup* GetGroup() const { return Group.get(); }
    unsigned int GetChunkSize() const { return ChunkSize; }

    // The terrain supplies its own drawables.
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index) override;

    // [SECTION] Texture bake and materials

    // Bakes "TerrainTexture" from the layers and the lightmap, names it "combined" and sets the materials; stops
    // without a base texture or a lightmap.
    void BuildFinalTexture();
    // A sandy square "TerrainTexture" sized from the heightmap, named "terrain"; nothing without a heightmap.
    void BuildDefaultTerrainTexture();
    // One shared material per terrain material (one without a terrain) on every chunk, the final texture (else the
    // lightmap) on stage 0.
    void SetTerrainMaterials();
    CResourceObject_Texture* GetBaseTexture() const { return BaseTexture.Get(); }
    CResourceObject_Texture* GetFinalTexture() const { return FinalTexture.Get(); }

    // [SECTION] XML and activation

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Adopts a "combined" texture, else bakes.
    void PostSerialize() override;
    // A heightmap "<name>_heightmap.hmp" without a terrain gets a registered grass terrain "<name>_terrain.ter".
    void OnActivate() override;
    void GetDebugText(std::vector<CString>& lines) const override;

    // [SECTION] Mesh export

    // Registers "landscapemesh_from_<heightmap>": per terrain material a flat-ground and a slope sub-mesh (in that
    // order, all on bone 0) whose vertex colours carry the material's share, then its plants as
    // "landscapemesh_from_<heightmap>_Foliage", handed out through foliage when given. The registry holds them only
    // while someone does, so the ground mesh is returned. Null without a terrain and a heightmap.
    CSmartPointer<CResourceObject_SegmentedMesh>
    GenerateTerrainMeshResource(CSmartPointer<CResourceObject_SegmentedMesh>* foliage = nullptr);
    // The plants of one terrain material on a 40-unit grid: one sub-mesh (and bone) per foliage type with a material,
    // appended to the mesh.
    void GenerateFoliageSubMesh(unsigned int materialIndex, CResourceObject_SegmentedMesh* foliageMesh);

private:
    // Drops the old chunks from their slots (and scene graph) and forgets them.
    void ReleaseChunks();

    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    CSmartPointer<CResourceObject_Terrain> Terrain;
    std::vector<CSmartPointer<CGraphicsObject_Terrain>> Chunks;
    CSmartPointer<CGraphicsObject_TerrainFoliage> Foliage;
    CSmartPointer<CResourceObject_Texture> Lightmap;
    CSmartPointer<CResourceObject_Texture> BaseTexture;
    CSmartPointer<CResourceObject_Texture> FinalTexture;
    unsigned int ChunkSize = 32;
    // Shared by the chunks, which only point at it; renewed with every rebuild.
    std::unique_ptr<CTerrainGroup> Group;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Terrain)
