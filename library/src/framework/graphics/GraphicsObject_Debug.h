#pragma once
// The debug drawable: coloured lines, triangles and quads, per frame (drawn once, by the render of the frame that
// added them, and dropped when the next frame adds its own, drawn or not) or persistent (drawn until cleared), grouped
// by material. Group 0 draws with an untextured material the drawable makes itself; each further group is drawn by
// the atom of its own material slot.

#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/math/Box.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

#include <vector>

class CResourceObject_Material;
class CGraphicsObject_Debug : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    class CDebugVertex
    {
    public:
        CDebugVertex() = default;
        CDebugVertex(const C3DVector& position, const C2DVector& uv, const CColor& color)
            : Position(position), UV(uv), Color(color)
        {
        }

        C3DVector Position;
        C2DVector UV;
        CColor Color;
    };

    struct CDebugLine
    {
        CDebugVertex Vertices[2];
    };
    struct CDebugTriangle
    {
        CDebugVertex Vertices[3];
    };
    struct CDebugQuad
    {
        CDebugVertex Vertices[4];
    };

    // One material group.
    class CDebugPrimitives
    {
    public:
        std::vector<CDebugLine> Lines;
        std::vector<CDebugLine> PersistentLines;
        std::vector<CDebugTriangle> Triangles;
        std::vector<CDebugTriangle> PersistentTriangles;
        std::vector<CDebugQuad> Quads;
        std::vector<CDebugQuad> PersistentQuads;
        // Every vertex added since the group was last drawn.
        C3DBox Bounds;
        // Null for group 0.
        CSmartPointer<CResourceObject_Material> Material;

        bool IsEmpty() const;
    };

    // Never culled; no material until the first drawing call.
    explicit CGraphicsObject_Debug(const CIndexedString& name);

    CGraphicsObjectBase* Duplicate() const override;
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;
    void CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const override;

    // Group 0, one colour, UV (0, 0).
    void DrawLine(const C3DVector& a, const C3DVector& b, const CColor& color, bool persistent);
    void DrawTriangle(const C3DVector& a, const C3DVector& b, const C3DVector& c, const CColor& color, bool persistent);
    void DrawQuad(const C3DVector& a, const C3DVector& b, const C3DVector& c, const C3DVector& d, const CColor& color,
                  bool persistent);
    // The group of the material (group 0 for null), appended when no group has it.
    void DrawLine(const CDebugVertex& a, const CDebugVertex& b, CResourceObject_Material* material, bool persistent);
    void DrawTriangle(const CDebugVertex& a, const CDebugVertex& b, const CDebugVertex& c,
                      CResourceObject_Material* material, bool persistent);
    void DrawQuad(const CDebugVertex& a, const CDebugVertex& b, const CDebugVertex& c, const CDebugVertex& d,
                  CResourceObject_Material* material, bool persistent);

    // Empties the per-frame, or the persistent, lists of every group.
    void ClearPrimitives() const;
    void ClearPersistantPrimitives() const;

    // Makes the default material of slot 0, gives each group its slot, erases emptied groups past 0 and re-attaches
    // the drawable when its slots changed.
    void VerifyMaterials();

    const std::vector<CDebugPrimitives>& GetDebugPrimitiveList() const { return DebugPrimitiveList; }

    static const char* const ShaderFile;

    // The coloured, textured vertex of the debug drawables: position, colour (four floats), one UV set; 36 bytes.
    static const unsigned int VertexFormatFlags = 167170;
    // Writes vertex index of a locked buffer of that format.
    static void WriteVertex(CVertexBuffer& buffer, unsigned int index, const C3DVector& position, const CColor& color,
                            const C2DVector& uv);
    static void SetVertexDepthAndColor(CVertexBuffer& buffer, unsigned int index, float z, const CColor& color);

    // Lines are flushed once a batch passes this many vertices, quads once it passes this many indices.
    static const unsigned int BatchLimit = 65520;

private:
    // Empties the per-frame lists when they were filled in an earlier frame than the game's current one.
    void ForgetEarlierFrames() const;
    CDebugPrimitives& GroupOf(CResourceObject_Material* material);
    void Grow(CDebugPrimitives& group, const CDebugVertex* vertices, int count);

    // Drawing consumes the per-frame lists, also from const code.
    mutable std::vector<CDebugPrimitives> DebugPrimitiveList;
    // The game's frame number when the per-frame lists were last added to.
    mutable int ListsFrame = 0;
    // The batches every atom draws through, refilled each time: their memory only grows.
    CVertexBuffer BatchVertices{CVertexFormat(VertexFormatFlags), VBOTYPE_Stream};
    CIndexBuffer BatchIndices{VBOTYPE_Stream};
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_Debug)
