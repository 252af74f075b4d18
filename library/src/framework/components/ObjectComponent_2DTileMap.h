#pragma once
// Draws a 2D tile map as one textured quad per non-empty cell and rebuilds the quads whenever the map reports a
// change, so a map filled at run time is drawn while it is being built. Entry 0 of the graphic-shape base carries the
// tile quads (material slot k: the material of the map's sheet k), entry 1 the lighting overlay: corner shadows along
// walls, worked out when the quads are rebuilt, and the scene's lights over the cells the "player0" view shows, every
// frame.

#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/core/SharedObject.h"

#include <vector>

class C3DBox;
class CGraphicsObject_PrimitiveList;
class CResourceObject_Material;
class CScript;

class CObjectComponent_2DTileMap : public CObjectComponent_GraphicShape, public CTileMapChangeListener
{
public:
    DECLARE_OBJECT_CLASS()

    // The shadow strength at the corners of one quarter of a cell: 0, or 0.3 where a wall darkens it.
    class CTileLighting
    {
    public:
        enum ECorner
        {
            BottomLeft = 0,
            BottomRight = 1,
            TopRight = 2,
            // "Top" is toward row 0.
            TopLeft = 3
        };
        float Corner[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };

    explicit CObjectComponent_2DTileMap(const CIndexedString& name);
    ~CObjectComponent_2DTileMap() override;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Rebuilds the quads and the wall shadows once after a new map or a "TileMap" element, then the lighting overlay
    // of what the "player0" viewport shows (without that viewport the last overlay stays).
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
    const std::vector<CTileLighting>& GetTileLighting() const { return TileLighting; }

    // The map's quads into the list, materials indexed by sheet. An empty material list leaves the list untouched.
    static void BuildRenderData(const CResourceObject_2DTileMap& map, CGraphicsObject_PrimitiveList& list,
                                const std::vector<CResourceObject_Material*>& materials, float tileSizeX,
                                float tileSizeY);

    // Four entries per cell, the quarter at sub-row r and sub-column c at r x 2W + c, shadowed along the walls (tile
    // flag 2) of the map. The sizes and the position do not change the result.
    static void CalculateStaticLighting(const CResourceObject_2DTileMap& map, std::vector<CTileLighting>& lighting,
                                        float tileSizeX, float tileSizeY, const C3DVector& ownerPosition);
    // The overlay triangles of the cells in the view box (one more column left and, rows running down, one more row
    // above), lit by the world scene graph's lights, into the list with the material; wall quarters get their corner
    // shadows written into the lighting. Tile sizes of 0 or less, or a map without cells, build nothing.
    static void BuildLightingRenderData(const CResourceObject_2DTileMap& map, CGraphicsObject_PrimitiveList& list,
                                        float tileSizeX, float tileSizeY, const C3DBox& viewBox,
                                        std::vector<CTileLighting>& lighting, CResourceObject_Material* material);

    // The tile-map methods of scripts ("SetTileMapSheet", "SetTileMapTile", "CreateTileMapComponent"), defined in
    // ObjectComponent_2DTileMapScript.cpp.
    static void RegisterScriptFunctions(void* instance, CScript* script);

private:
    void RebuildTiles();
    // The overlay of the "player0" viewport's view box.
    void UpdateLighting();

    CSmartPointer<CResourceObject_Material> ShadowMaterial;
    CSmartPointer<CResourceObject_2DTileMap> TileMap;
    CSmartPointer<CGraphicsObject_PrimitiveList> TileList;
    CSmartPointer<CGraphicsObject_PrimitiveList> LightingList;
    std::vector<CTileLighting> TileLighting;
    float TileSizeX = 100.0f;
    float TileSizeY = 100.0f;
    bool RenderDataDirty = false;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_2DTileMap)
