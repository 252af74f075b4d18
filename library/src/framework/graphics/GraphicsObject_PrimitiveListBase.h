#pragma once
// Loose geometry submitted at run time: quads, triangles and camera-facing point sprites, each with the material it
// is drawn with. The list keeps one batch per material run and makes one scene atom per batch, so a batch costs one
// material change. Immediate use (ClearAfterRender) submits every frame and the list empties itself once drawn;
// persistent use builds once and clears explicitly.
//
// [SECTION] Primitive records
// [SECTION] CGraphicsObject_PrimitiveListBase

#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/math/Box.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

#include <map>
#include <vector>

class CResourceObject_Material;

// [SECTION] Primitive records

class CTrianglePrimitive
{
public:
    CTrianglePrimitive() = default;
    CTrianglePrimitive(const C3DVector& p0, const C3DVector& p1, const C3DVector& p2, const CColor& c0,
                       const CColor& c1, const CColor& c2, const C2DVector& t0, const C2DVector& t1,
                       const C2DVector& t2)
        : Positions{p0, p1, p2}, TexCoords{t0, t1, t2}, Colors{c0, c1, c2}
    {
    }

    C3DVector Positions[3];
    C2DVector TexCoords[3];
    CColor Colors[3];
};

// Corners 0 to 3 run around the quad.
class CQuadPrimitive
{
public:
    CQuadPrimitive() = default;
    CQuadPrimitive(const C3DVector& p0, const C3DVector& p1, const C3DVector& p2, const C3DVector& p3,
                   const CColor& c0, const CColor& c1, const CColor& c2, const CColor& c3, const C2DVector& t0,
                   const C2DVector& t1, const C2DVector& t2, const C2DVector& t3)
        : Positions{p0, p1, p2, p3}, TexCoords{t0, t1, t2, t3}, Colors{c0, c1, c2, c3}
    {
    }

    // Cuts along diagonal 0-2 (triangles 0-1-2, 0-2-3), or with flip along 1-3 (0-1-3, 3-1-2).
    void Split(CTrianglePrimitive& first, CTrianglePrimitive& second, bool flip) const;

    C3DVector Positions[4];
    C2DVector TexCoords[4];
    CColor Colors[4];
};

class CPointSpritePrimitive
{
public:
    CPointSpritePrimitive() = default;
    CPointSpritePrimitive(const C3DVector& position, float size, const CColor& color)
        : Position(position), Size(size), Color(color)
    {
    }

    C3DVector Position;
    // Half the side of the square drawn; not part of any bounds.
    float Size = 0.0f;
    CColor Color;
};

struct CSpriteSortData
{
    int Index;
    float Depth;
};

// [SECTION] CGraphicsObject_PrimitiveListBase

class CGraphicsObject_PrimitiveListBase : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    // The coloured, textured layout: position, four float colour components, one float texture coordinate set.
    static const unsigned int VertexFormatFlags = 167170;
    // 16-bit indices address this many vertices.
    static const unsigned int MaxVertices = 0xFFFF;

    // One material run: quads (indexed), triangles (plain list) and sprites (expanded when drawn).
    class CPrimitiveList
    {
    public:
        CPrimitiveList(CResourceObject_Material* material, EVBOBufferType type);
        CPrimitiveList(const CPrimitiveList& other);
        CPrimitiveList& operator=(const CPrimitiveList&) = delete;

        // Empties the buffers and sprites; the material and atom stay.
        void Clear();
        bool IsEmpty() const;
        // A batch without a material takes the one its first primitive comes with.
        void TakeMaterial(CResourceObject_Material& material)
        {
            if (!Material.Get())
                Material = &material;
        }
        // The atom drawing the batch, if there is one, measures it again.
        void InvalidateAtomBounds()
        {
            if (CSceneAtom* atom = SceneAtom.Get())
                atom->InvalidateBounds();
        }

        // Where the list format puts each attribute, resolved once: quads are written through these.
        struct CVertexLayout
        {
            int Stride = 0;
            int Position = -1;
            int Color = -1;
            int TexCoord = -1;
            // Every attribute present as floats.
            bool Direct = false;
        };
        // The vertex format's layout; a format without float colour and texture coordinates is not Direct.
        static CVertexLayout ResolveLayout(const CVertexFormat& format);

        CWeakPointer<const CResourceObject_Material> Material;
        CVertexBuffer TriangleVertices;
        CVertexBuffer QuadVertices;
        CIndexBuffer QuadIndices;
        std::vector<CPointSpritePrimitive> PointSprites;
        // Around every position added, in the object's own space.
        C3DBox Bounds;
        // Made for this batch by the unordered list; weak, since the scene graph owns and drops atoms.
        CWeakPointer<CSceneAtom> SceneAtom;
        CVertexLayout QuadLayout;
    };

    // One vertex of the list format, as it lies in a batch's memory.
    struct CListVertex
    {
        C3DVector Position;
        CColor Color;
        C2DVector TexCoord;
    };

    // Room for triangles of one material at the end of its batch, filled in place: three vertices a triangle, each
    // written before Finish (or the room's end), which grows the bounds by them and unlocks the batch. Nothing else
    // may touch the list while the room is open.
    class CTriangleRoom
    {
    public:
        CTriangleRoom() = default;
        CTriangleRoom(const CTriangleRoom&) = delete;
        CTriangleRoom& operator=(const CTriangleRoom&) = delete;
        ~CTriangleRoom() { Finish(); }

        // Null while closed.
        CListVertex* GetVertices() { return Vertices; }
        unsigned int GetVertexCount() const { return Count; }
        // Measures the corners written.
        void Finish();
        // Takes low and high, the least and greatest corners written, as the caller worked them out.
        void Finish(const C3DVector& low, const C3DVector& high);

    private:
        friend class CGraphicsObject_PrimitiveListBase;
        void Close(const C3DVector* bounds);

        CPrimitiveList* List = nullptr;
        CListVertex* Vertices = nullptr;
        unsigned int First = 0;
        unsigned int Count = 0;
        // A batch in another format is filled here and written through its format at Finish.
        std::vector<CListVertex> Staging;
    };

    explicit CGraphicsObject_PrimitiveListBase(const CIndexedString& name);
    ~CGraphicsObject_PrimitiveListBase() override;

    // One primitive into the batch the variant chooses for the material (BatchForAdding).
    virtual void AddQuadPrimitive(const CQuadPrimitive& quad, CResourceObject_Material& material);
    virtual void AddTrianglePrimitive(const CTrianglePrimitive& triangle, CResourceObject_Material& material);
    virtual void AddPointSpritePrimitive(const CPointSpritePrimitive& sprite, CResourceObject_Material& material);
    virtual void ClearAllBuffers() = 0;

    // Each quad in order through the variant's single add.
    void AddQuadPrimitives(const std::vector<CQuadPrimitive>& quads, CResourceObject_Material& material);
    // All triangles into the material's batch, locked once.
    virtual void AddTrianglePrimitives(const std::vector<CTrianglePrimitive>& triangles,
                                       CResourceObject_Material& material);

    // Opens the room (finishing what it had open) on count triangles at the end of the material's batch, the batch
    // the variant's single add fills. False, with the room closed, when that memory cannot be had.
    bool OpenTriangles(CTriangleRoom& room, unsigned int count, CResourceObject_Material& material);

    // A new empty batch of the current buffer type; the caller owns it.
    CPrimitiveList* CreatePrimitiveListForMaterial(CResourceObject_Material& material) const;
    // One primitive into the given batch.
    void AddQuadPrimitive(CPrimitiveList* list, const CQuadPrimitive& quad, CResourceObject_Material& material);
    void AddTrianglePrimitive(CPrimitiveList* list, const CTrianglePrimitive& triangle,
                              CResourceObject_Material& material);
    void AddPointSpritePrimitive(CPrimitiveList* list, const CPointSpritePrimitive& sprite,
                                 CResourceObject_Material& material);

    // Quads facing the scene graph's active view, farthest first; grows the box by each centre. Returns the
    // triangle count (2 per sprite drawn).
    unsigned int BuildSpriteRenderData(CVertexBuffer& vertices, CIndexBuffer& indices,
                                       const std::vector<CPointSpritePrimitive>& sprites, C3DBox& bounds) const;

    // Keyed by the material's address taken at insert; a batch's own Material link reads null once it died.
    using CPrimitiveListMap = std::map<const CResourceObject_Material*, CPrimitiveList*>;
    const CPrimitiveListMap& GetPrimitiveLists() const { return PrimitiveLists; }

    bool ClearAfterRender = true;
    // Given to batches created from now on.
    EVBOBufferType BufferType = VBOTYPE_Stream;

protected:
    // The batch of the material; a batch whose material died is dropped, so a new material at its address starts
    // a batch of its own.
    CPrimitiveList* FindPrimitiveList(const CResourceObject_Material& material);
    // Looks the batch up, or creates and files it (re-attaching the object).
    CPrimitiveList* FindOrCreatePrimitiveList(CResourceObject_Material& material);
    // The batch a new primitive of the material goes into.
    virtual CPrimitiveList* BatchForAdding(CResourceObject_Material& material)
    {
        return FindOrCreatePrimitiveList(material);
    }
    // Draws one batch with its material: quads, triangles, then sprites. False when it has no material.
    bool RenderPrimitiveList(CPrimitiveList& list) const;
    // Centre: the atom's translation plus the box centre; radius: the box's.
    static void CalculateListSphereBounds(const CPrimitiveList& list, CSphere& sphere, const CSceneAtom* atom);
    // Copies every batch of the source's map, without atoms.
    void CopyPrimitiveLists(const CGraphicsObject_PrimitiveListBase& source);
    void DeletePrimitiveLists();

    CPrimitiveListMap PrimitiveLists;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_PrimitiveListBase)
