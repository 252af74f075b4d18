#pragma once
// The collision of a 2D tile map: every blocking cell becomes a square of four 2D lines in one collision mesh, which
// the physics element carries as its primitive 0. The squares use the tile-map component's cell geometry (column j
// spans x from j*w to (j+1)*w, row i spans y from -(i+1)*h to -i*h), shifted up by 0.15 of a cell height. A change of
// the map only marks the collision stale; it follows the map at the next activation or the next "TileMap" element
// that changes the map or a size.

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/math/Vector.h"

class CResourceObject_CollisionMesh2D;

class CObjectComponent_2DTileMapPhysics : public CObjectComponent_Physics, public CTileMapChangeListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_2DTileMapPhysics(const CIndexedString& name);
    ~CObjectComponent_2DTileMapPhysics() override;

    // After the physics settings, each "TileMap" child ("Resource", "TileSizeX", "TileSizeY"); the collision is
    // rebuilt after one that changes the map or a size. A map that does not load keeps the current one.
    void ReadFromXML(const CXmlElement& element) override;
    // Always a "TileMap" child: the map's path relative to the working folder (empty without a map) and both sizes.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The physics activation, then a rebuild when the map changed since the last one.
    void OnActivate() override;

    // Listens to the new map instead of the old; a different map marks the collision stale. Nothing is rebuilt.
    void SetTileMapResource(CResourceObject_2DTileMap* map);
    CResourceObject_2DTileMap* GetTileMapResource() const { return TileMap.Get(); }
    // Nothing is rebuilt.
    void SetTileSize(float x, float y);
    float GetTileSizeX() const { return TileSizeX; }
    float GetTileSizeY() const { return TileSizeY; }
    // The shift of the collision squares: (0, 0.15 * tile size y, 0).
    C3DVector GetCollisionOffset() const;
    // The mesh of the map's blocking cells as primitive 0 (an empty one without blocking cells), and the element
    // marked as blocking path building. Nothing without a map.
    void BuildCollisionData();
    bool IsCollisionStale() const { return CollisionStale; }
    CResourceObject_CollisionMesh2D* GetCollisionMesh() const { return CollisionMesh.Get(); }

    // Only marks the collision stale.
    void OnTileMapChange(CResourceObject_2DTileMap* map) override;

private:
    // A finite size from the attribute, else a warning and the current one.
    static float ReadTileSize(const CXmlElement& child, const char* name, float current);

    CSmartPointer<CResourceObject_2DTileMap> TileMap;
    float TileSizeX = 200.0f;
    float TileSizeY = 200.0f;
    bool CollisionStale = false;
    CSmartPointer<CResourceObject_CollisionMesh2D> CollisionMesh;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_2DTileMapPhysics)
