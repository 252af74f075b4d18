#pragma once
// A flat rectangle at a given height whose texture repeats every TileSize world units.

#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/math/Vector.h"

class CGraphicsObject_Plane : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Position and four texture coordinate sets, of which the first is filled.
    static const unsigned int VertexFormatFlags =
        VFF_Position | (4u << VFF_TexCoordCountShift) | (VFT_Float << VFF_TexCoordTypeShift);

    CGraphicsObject_Plane();

    CGraphicsObjectBase* Duplicate() const override;
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;
    // The middle of the extents at Height, half the diagonal as radius, moved by the atom's transform.
    void CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const override;

    void SetExtents(const C2DVector& min, const C2DVector& max);
    void SetHeight(float z);
    void SetTileSize(float size);
    // Four corners and two triangles; a failed lock leaves the rebuild for the next draw.
    void RebuildBuffers();

    const CVertexBuffer& GetVertexBuffer() const { return VertexBuffer; }
    const CIndexBuffer& GetIndexBuffer() const { return IndexBuffer; }
    bool GetNeedsRebuild() const { return NeedsRebuild; }

private:
    CVertexBuffer VertexBuffer;
    CIndexBuffer IndexBuffer;
    bool NeedsRebuild = true;
    C2DVector ExtentsMin;
    C2DVector ExtentsMax;
    float Height = 0.0f;
    float TileSize = 200.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_Plane)
