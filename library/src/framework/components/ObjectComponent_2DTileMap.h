#pragma once
// Draws a 2D tile map as one textured quad per non-empty cell and rebuilds the quads whenever the map reports a
// change, so a map filled at run time is drawn while it is being built. Entry 0 of the graphic-shape base carries the
// tile quads (material slot k: the material of the map's sheet k), entry 1 the lighting overlay.

#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CGraphicsObject_PrimitiveList;
class CResourceObject_Material;
class CScript;

class CObjectComponent_2DTileMap : public CObjectComponent_GraphicShape, public CTileMapChangeListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_2DTileMap(const CIndexedString& name);
    ~CObjectComponent_2DTileMap() override;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Rebuilds the quads once after a new map or a "TileMap" element.
    void Update(float dt) override;
    // Loads the default shadow material when there is none.
    void OnActivate() override;
    // Entry 0: the tile list; entry 1: the lighting list; null for any other.
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index) override;
    // Rebuilds the quads into the tile list once it exists.
    void OnTileMapChange(CResourceObject_2DTileMap* map) override;

    // Null allowed. Builds one material per existing sheet at once; the quads follow on the next Update or change.
    void SetTileMapResource(CResourceObject_2DTileMap* map);
    CResourceObject_2DTileMap* GetTileMapResource() const { return TileMap.Get(); }
    // Nothing is rebuilt.
    void SetTileSize(float x, float y)
    {
        TileSizeX = x;
        TileSizeY = y;
    }
    float GetTileSizeX() const { return TileSizeX; }
    float GetTileSizeY() const { return TileSizeY; }
    CResourceObject_Material* GetShadowMaterial() const { return ShadowMaterial.Get(); }
    CGraphicsObject_PrimitiveList* GetTileList() const { return TileList.Get(); }
    CGraphicsObject_PrimitiveList* GetLightingList() const { return LightingList.Get(); }
    bool IsRenderDataDirty() const { return RenderDataDirty; }

    // The map's quads into the list, materials indexed by sheet. An empty material list leaves the list untouched.
    static void BuildRenderData(const CResourceObject_2DTileMap& map, CGraphicsObject_PrimitiveList& list,
                                const std::vector<CResourceObject_Material*>& materials, float tileSizeX,
                                float tileSizeY);

    // The tile-map methods of scripts ("SetTileMapSheet", "SetTileMapTile", "CreateTileMapComponent"), defined in
    // ObjectComponent_2DTileMapScript.cpp.
    static void RegisterScriptFunctions(void* instance, CScript* script);

private:
    void RebuildTiles();

    CSmartPointer<CResourceObject_Material> ShadowMaterial;
    CSmartPointer<CResourceObject_2DTileMap> TileMap;
    CSmartPointer<CGraphicsObject_PrimitiveList> TileList;
    CSmartPointer<CGraphicsObject_PrimitiveList> LightingList;
    float TileSizeX = 100.0f;
    float TileSizeY = 100.0f;
    bool RenderDataDirty = false;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_2DTileMap)
