#pragma once
// One axis-aligned, textured, single-coloured rectangle in the coordinates of its priority group; by default the
// user-interface group, whose coordinates are screen coordinates. Never culled.

#include "Platform/opengles/VertexBuffer.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"


class CGraphicsObject_Shape2D : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_Shape2D(const CIndexedString& name);

    CGraphicsObjectBase* Duplicate() const override;
    // A triangle fan of two triangles with the atom's material (the default one when it has none).
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;
    // Centred on Position (the corner), with the full diagonal as radius; the atom's transform is not applied.
    void CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const override;

    // Writes the four corners into a locked buffer of the coloured, textured layout, sized to four vertices:
    // (X, Y), (X, Y + H), (X + W, Y + H), (X + W, Y), texture corners (0, 0), (0, 1), (1, 1), (1, 0).
    void FillVertices(CVertexBuffer& buffer) const;

    // The corner that takes texture coordinate (0, 0); z is the depth of all four corners. Set by every user.
    C3DVector Position;
    C2DVector Size;
    CColor Color = CColor(1.0f, 1.0f, 1.0f, 1.0f);

protected:
    // The shape's own fields, for the Duplicate of a derived class.
    void CopyShape(const CGraphicsObject_Shape2D& source);

private:
    // Refilled on every render; its memory only grows.
    CVertexBuffer Vertices{CVertexFormat(CGraphicsObject_Debug::VertexFormatFlags), VBOTYPE_Stream};
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_Shape2D)
