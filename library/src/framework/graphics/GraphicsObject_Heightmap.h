#pragma once
// The drawable linked to a height grid: the base of every heightmap drawable (terrain chunks, heightmap fragments).
// On its own it draws the whole grid as slope-shaded triangle strips, streamed row by row through one client-memory
// buffer of a row's size, so height edits show on the next frame without any notice.

#include "Platform/opengles/VertexBuffer.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/ResourceObject_Heightmap.h"

class CGraphicsObject_Heightmap : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Position, a float colour and three sets of two float texture coordinates.
    static const unsigned int StripVertexFormat = VFF_Position | (VFT_Float << VFF_ColorTypeShift) |
                                                  (3u << VFF_TexCoordCountShift) | (VFT_Float << VFF_TexCoordTypeShift);

    explicit CGraphicsObject_Heightmap(const CIndexedString& name) : CGraphicsObjectBase(name) {}
    ~CGraphicsObject_Heightmap() override;

    // Only the link changes: nothing is rebuilt and the scene graph is not told.
    void SetHeightMap(CResourceObject_Heightmap* heightmap) { Heightmap = heightmap; }
    CResourceObject_Heightmap* GetHeightMap() const { return Heightmap.Get(); }

    // Shares the heightmap.
    CGraphicsObjectBase* Duplicate() const override;
    // The whole grid, one triangle strip per pair of sample rows; nothing under two rows or columns.
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;

    // Fills the buffer (locked here) with the strip between sample rows row and row + 1: per column the upper vertex,
    // then the lower one, shaded by the height step from the previous column of the same row (0 before the first).
    static void FillStrip(const CResourceObject_Heightmap& heightmap, unsigned int row, CVertexBuffer& buffer);

protected:
    // The atom's material, else the scene graph's default one; null when neither exists.
    static const CResourceObject_Material* GetAtomMaterial(const CSceneAtom* atom);

    CSmartPointer<CResourceObject_Heightmap> Heightmap;

private:
    // One row's strip at a time, in client memory; kept between frames so that warm frames allocate nothing.
    CVertexBuffer Strip{CVertexFormat(StripVertexFormat), VBOTYPE_Stream};
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_Heightmap)
