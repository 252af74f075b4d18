/*
 * Holds the shared machinery of both primitive lists: batches of quads, triangles and point
 * sprites for a material, and the code that fills, bounds and draws them. Adding asks
 * BatchForAdding for the batch, grows its buffers under a lock, widens the bounds and tells the
 * atom that its bounds changed. Quads and triangles are stored as finished vertices, while sprites
 * stay plain data until a draw, because their corners depend on the camera. CTriangleRoom lets a
 * caller write triangles in place, between OpenTriangles and Finish.
 */
#include "framework/graphics/GraphicsObject_PrimitiveListBase.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/opengles/ClientRenderer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/GraphicsObject_OrderedPrimitiveList.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SceneGraph.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

// The three classes register together, the base first.
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_PrimitiveListBase, &Class_CGraphicsObjectBase, return nullptr;)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_PrimitiveList, &Class_CGraphicsObject_PrimitiveListBase,
                              return new CGraphicsObject_PrimitiveList(Class_CGraphicsObjectBase.GetUniqueObjectName());)
IMPLEMENT_OBJECT_CLASS_RECORD(CGraphicsObject_OrderedPrimitiveList, &Class_CGraphicsObject_PrimitiveListBase,
                              return new CGraphicsObject_OrderedPrimitiveList(
                                  Class_CGraphicsObjectBase.GetUniqueObjectName());)

namespace
{
// Callers still have to back out by themselves once this returns. The file and line reported are
// those of this function, so the expression text is what tells one failure from another.
void ReportFailed(const char* expression)
{
    RQWarning(false, expression, __FILE__, __LINE__, "Assert!");
    RQDebugBreak();
}

// A vector shorter than 1e-4 yields the default vector, which avoids dividing by almost nothing.
C3DVector NormalisedOrZero(const C3DVector& v)
{
    const float squared = v | v;
    return squared < 1e-8f ? C3DVector() : v * (1.0f / std::sqrt(squared));
}

// The strict comparison is what std::sort requires. Larger depths come first, so blended sprites
// draw from back to front; equal depths have no fixed order.
bool CompareSortSprite(const CSpriteSortData& a, const CSpriteSortData& b)
{
    return a.Depth > b.Depth;
}

// Farthest along the direction first.
void DepthSortSprites(std::vector<CSpriteSortData>& entries, const std::vector<CPointSpritePrimitive>& sprites,
                      const C3DVector& direction)
{
    // The depth is the position's dot product with the direction. The eye's own position is not
    // subtracted, as that would shift every depth by the same amount and leave the order alone.
    // Along (1, 0, 0), a sprite at X = 20 sorts before one at X = 5.
    entries.resize(sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i)
        entries[i] = CSpriteSortData{static_cast<int>(i), sprites[i].Position | direction};
    std::sort(entries.begin(), entries.end(), CompareSortSprite);
}

// Serves vertex and index buffers alike. The early return spares an empty buffer the lock.
template <typename Buffer>
void Empty(Buffer& buffer)
{
    if (buffer.GetSize() == 0)
        return;
    buffer.Lock();
    buffer.Reallocate(0);
    buffer.Unlock();
}

void ReleaseSprites(std::vector<CPointSpritePrimitive>& sprites)
{
    // Swapping with a fresh vector gives the memory back, whereas clear() would keep the capacity.
    std::vector<CPointSpritePrimitive>().swap(sprites);
}
} // namespace

// Without flip the quad is cut along the diagonal from corner 0 to 2, with flip along the one from
// 1 to 3. All four triangles keep the winding of the quad.
void CQuadPrimitive::Split(CTrianglePrimitive& first, CTrianglePrimitive& second, bool flip) const
{
    static const int Corners[2][2][3] = {{{0, 1, 2}, {0, 2, 3}}, {{0, 1, 3}, {3, 1, 2}}};
    CTrianglePrimitive* triangles[2] = {&first, &second};
    for (int t = 0; t < 2; ++t)
        for (int c = 0; c < 3; ++c)
        {
            const int corner = Corners[flip ? 1 : 0][t][c];
            triangles[t]->Positions[c] = Positions[corner];
            triangles[t]->TexCoords[c] = TexCoords[corner];
            triangles[t]->Colors[c] = Colors[corner];
        }
}

// ---------------------------------------------------------------------------------------------------------------------
// CPrimitiveList
// ---------------------------------------------------------------------------------------------------------------------

CGraphicsObject_PrimitiveListBase::CPrimitiveList::CVertexLayout
CGraphicsObject_PrimitiveListBase::CPrimitiveList::ResolveLayout(const CVertexFormat& format)
{
    CVertexLayout layout;
    layout.Stride = format.GetVertexSize();
    layout.Position = format.GetPositionOffset();
    layout.Color = format.GetColorOffset();
    layout.TexCoord = format.GetTexCoordOffset(0);
    // A negative offset means the format lacks that element. Direct holds only when position,
    // colour and texture coordinate are all there and the latter two are floats; the adders may
    // then copy raw floats to these offsets, and otherwise they go through WriteVertex.
    layout.Direct = layout.Position >= 0 && layout.Color >= 0 && layout.TexCoord >= 0 &&
                    format.GetColorType() == VFT_Float && format.GetTexCoordType() == VFT_Float;
    return layout;
}

// The quad layout is resolved once here, since quads arrive one at a time. It reads QuadVertices,
// and members are initialised in declaration order, so QuadVertices must be declared before
// QuadLayout.
CGraphicsObject_PrimitiveListBase::CPrimitiveList::CPrimitiveList(CResourceObject_Material* material,
                                                                  EVBOBufferType type)
    : Material(material), TriangleVertices(CVertexFormat(VertexFormatFlags), type),
      QuadVertices(CVertexFormat(VertexFormatFlags), type), QuadIndices(type),
      QuadLayout(ResolveLayout(QuadVertices.GetFormat()))
{
}

// Vertices, indices and sprites are duplicated and the material is shared. The scene atom is left
// out, because it was made for the source's object.
CGraphicsObject_PrimitiveListBase::CPrimitiveList::CPrimitiveList(const CPrimitiveList& other)
    : Material(other.Material), TriangleVertices(other.TriangleVertices), QuadVertices(other.QuadVertices),
      QuadIndices(other.QuadIndices), PointSprites(other.PointSprites), Bounds(other.Bounds),
      QuadLayout(ResolveLayout(QuadVertices.GetFormat()))
{
}

void CGraphicsObject_PrimitiveListBase::CPrimitiveList::Clear()
{
    // An already empty batch returns before its bounds are reset, so bounds that were put back
    // after a draw survive a further Clear. The material stays in either case.
    if (IsEmpty())
        return;
    Empty(TriangleVertices);
    Empty(QuadVertices);
    Empty(QuadIndices);
    if (!PointSprites.empty())
        ReleaseSprites(PointSprites);
    Bounds = C3DBox();
}

bool CGraphicsObject_PrimitiveListBase::CPrimitiveList::IsEmpty() const
{
    return TriangleVertices.GetSize() == 0 && QuadVertices.GetSize() == 0 && QuadIndices.GetSize() == 0 &&
           PointSprites.empty();
}

// ---------------------------------------------------------------------------------------------------------------------
// CGraphicsObject_PrimitiveListBase
// ---------------------------------------------------------------------------------------------------------------------

CGraphicsObject_PrimitiveListBase::CGraphicsObject_PrimitiveListBase(const CIndexedString& name)
    : CGraphicsObjectBase(name)
{
}

CGraphicsObject_PrimitiveListBase::~CGraphicsObject_PrimitiveListBase()
{
    DeletePrimitiveLists();
}

// The map holds plain owning pointers, so each batch has to be deleted before its entry goes.
void CGraphicsObject_PrimitiveListBase::DeletePrimitiveLists()
{
    for (auto& entry : PrimitiveLists)
        delete entry.second;
    PrimitiveLists.clear();
}

// The source must be another object, as this one's batches are deleted before anything is copied.
// The keys can be carried over because the copies refer to the same materials.
void CGraphicsObject_PrimitiveListBase::CopyPrimitiveLists(const CGraphicsObject_PrimitiveListBase& source)
{
    DeletePrimitiveLists();
    for (const auto& entry : source.PrimitiveLists)
        PrimitiveLists[entry.first] = new CPrimitiveList(*entry.second);
}

CGraphicsObject_PrimitiveListBase::CPrimitiveList*
CGraphicsObject_PrimitiveListBase::CreatePrimitiveListForMaterial(CResourceObject_Material& material) const
{
    // BufferType is read at this moment, so a later change affects only batches created after it.
    return new CPrimitiveList(&material, BufferType);
}

// Never creates a batch, but may delete one, so a pointer kept from an earlier lookup of the same
// address can be dead after this call.
CGraphicsObject_PrimitiveListBase::CPrimitiveList*
CGraphicsObject_PrimitiveListBase::FindPrimitiveList(const CResourceObject_Material& material)
{
    auto found = PrimitiveLists.find(&material);
    if (found == PrimitiveLists.end())
        return nullptr;
    if (found->second->Material.Get() != &material)
    {
        // The batch's material died and another took its address.
        delete found->second;
        PrimitiveLists.erase(found);
        return nullptr;
    }
    return found->second;
}

CGraphicsObject_PrimitiveListBase::CPrimitiveList*
CGraphicsObject_PrimitiveListBase::FindOrCreatePrimitiveList(CResourceObject_Material& material)
{
    CPrimitiveList* list = FindPrimitiveList(material);
    if (!list)
    {
        list = CreatePrimitiveListForMaterial(material);
        PrimitiveLists[&material] = list;
        // Atoms are made per batch when the object is attached, so a new batch gets one only
        // through a re-attach.
        Reattach();
    }
    if (!list)
        ReportFailed("primitive_list");
    return list;
}

void CGraphicsObject_PrimitiveListBase::AddQuadPrimitive(const CQuadPrimitive& quad, CResourceObject_Material& material)
{
    // BatchForAdding is where the derived lists differ: the ordered one answers with the batch
    // being filled, which may be a new one if the material changed.
    if (CPrimitiveList* list = BatchForAdding(material))
        AddQuadPrimitive(list, quad, material);
}

void CGraphicsObject_PrimitiveListBase::AddTrianglePrimitive(const CTrianglePrimitive& triangle,
                                                             CResourceObject_Material& material)
{
    if (CPrimitiveList* list = BatchForAdding(material))
        AddTrianglePrimitive(list, triangle, material);
}

void CGraphicsObject_PrimitiveListBase::AddPointSpritePrimitive(const CPointSpritePrimitive& sprite,
                                                                CResourceObject_Material& material)
{
    if (CPrimitiveList* list = BatchForAdding(material))
        AddPointSpritePrimitive(list, sprite, material);
}

void CGraphicsObject_PrimitiveListBase::AddQuadPrimitives(const std::vector<CQuadPrimitive>& quads,
                                                          CResourceObject_Material& material)
{
    for (const CQuadPrimitive& quad : quads)
        AddQuadPrimitive(quad, material);
}

void CGraphicsObject_PrimitiveListBase::AddTrianglePrimitives(const std::vector<CTrianglePrimitive>& triangles,
                                                              CResourceObject_Material& material)
{
    // Goes straight to the map and past BatchForAdding, which is why the ordered list overrides
    // this method.
    CPrimitiveList* list = FindOrCreatePrimitiveList(material);
    if (!list)
        return;
    list->TakeMaterial(material);
    CVertexBuffer& vertices = list->TriangleVertices;
    vertices.Lock();
    unsigned int n = vertices.GetSize();
    // Six vertices already stored and two triangles to add make 12.
    const unsigned int wanted = n + 3 * static_cast<unsigned int>(triangles.size());
    vertices.Reallocate(wanted);
    // Vertex memory that could not grow keeps its old size: the triangles are left out.
    if (vertices.GetSize() != wanted)
    {
        vertices.Unlock();
        return;
    }
    // Written straight through the resolved layout: a batch of a whole frame's triangles is a hot path.
    const CPrimitiveList::CVertexLayout layout = CPrimitiveList::ResolveLayout(vertices.GetFormat());
    // Fetched after Reallocate, which may move the memory. A null pointer selects the slower
    // WriteVertex path in the loop.
    unsigned char* vertex =
        layout.Direct ? vertices.GetRawVertexPtr() + static_cast<size_t>(n) * layout.Stride : nullptr;
    // The bounds grow once, by the corners of everything added.
    C3DVector low = triangles.empty() ? C3DVector() : triangles[0].Positions[0];
    // Starting from a real corner keeps the origin out of the box when the triangles lie away from
    // it.
    C3DVector high = low;
    for (const CTrianglePrimitive& triangle : triangles)
    {
        for (int c = 0; c < 3; ++c)
        {
            const C3DVector& p = triangle.Positions[c];
            C3DBox::WidenCorners(p, low, high);
            if (vertex)
            {
                // Copying from the first component relies on X, Y, Z, and likewise r, g, b, a,
                // lying next to each other as floats.
                std::memcpy(vertex + layout.Position, &triangle.Positions[c].X, 3 * sizeof(float));
                std::memcpy(vertex + layout.Color, &triangle.Colors[c].r, 4 * sizeof(float));
                std::memcpy(vertex + layout.TexCoord, &triangle.TexCoords[c].X, 2 * sizeof(float));
                vertex += layout.Stride;
            }
            else
                CGraphicsObject_Debug::WriteVertex(vertices, n, triangle.Positions[c], triangle.Colors[c],
                                                   triangle.TexCoords[c]);
            ++n;
        }
    }
    // With no triangles, low and high are only default vectors, and growing by them would widen
    // the box for nothing.
    if (!triangles.empty())
    {
        const C3DVector corners[2] = {low, high};
        list->Bounds.Grow(corners, 2);
    }
    vertices.Unlock();
    list->InvalidateAtomBounds();
}

namespace
{
// Whether the format lays its vertices out exactly as CListVertex.
bool IsListVertexLayout(const CGraphicsObject_PrimitiveListBase::CPrimitiveList::CVertexLayout& layout)
{
    using CListVertex = CGraphicsObject_PrimitiveListBase::CListVertex;
    // Direct alone is not enough here: the caller is handed an array of CListVertex, so the stride
    // and all three offsets must match that struct exactly.
    return layout.Direct && layout.Stride == static_cast<int>(sizeof(CListVertex)) &&
           layout.Position == static_cast<int>(offsetof(CListVertex, Position)) &&
           layout.Color == static_cast<int>(offsetof(CListVertex, Color)) &&
           layout.TexCoord == static_cast<int>(offsetof(CListVertex, TexCoord));
}
} // namespace

// Reserves room for count triangles and leaves the vertex buffer locked. The caller fills all 3 *
// count vertices through room.Vertices and then calls Finish, which unlocks the buffer. Until then
// nothing else may be added to the same batch's triangles, since growth could move the memory the
// room points into. On false the room is closed and holds no lock.
bool CGraphicsObject_PrimitiveListBase::OpenTriangles(CTriangleRoom& room, unsigned int count,
                                                      CResourceObject_Material& material)
{
    static_assert(sizeof(CListVertex) == 9 * sizeof(float), "a list vertex is nine packed floats");
    // A room still open would keep its buffer locked and could be left with a stale pointer if the
    // same buffer grows below.
    room.Finish();
    CPrimitiveList* list = BatchForAdding(material);
    if (!list)
        return false;
    list->TakeMaterial(material);
    CVertexBuffer& vertices = list->TriangleVertices;
    const unsigned int n = vertices.GetSize();
    // The vertex count is an unsigned int: a count past it is refused, not wrapped.
    if (count > (0xFFFFFFFFu - n) / 3)
    {
        // In an empty batch up to 1431655765 triangles pass the test, whose 4294967295 vertices
        // are the most the counter can hold.
        ReportFailed("triangle_count");
        return false;
    }
    const unsigned int wanted = n + 3 * count;
    vertices.Lock();
    vertices.Reallocate(wanted);
    // Vertex memory that could not grow keeps its old size: nothing is written.
    if (vertices.GetSize() != wanted)
    {
        vertices.Unlock();
        return false;
    }
    // The room is filled in only after the growth has succeeded, so after a failure its List stays
    // null and Finish does nothing.
    room.List = list;
    room.First = n;
    room.Count = 3 * count;
    if (IsListVertexLayout(CPrimitiveList::ResolveLayout(vertices.GetFormat())))
        room.Vertices = reinterpret_cast<CListVertex*>(vertices.GetRawVertexPtr()) + n;
    else
    {
        // When the format differs from CListVertex, the caller writes into this side array instead
        // and Close converts it vertex by vertex.
        room.Staging.resize(room.Count);
        room.Vertices = room.Staging.data();
    }
    return true;
}

void CGraphicsObject_PrimitiveListBase::CTriangleRoom::Finish()
{
    Close(nullptr);
}

// Saves the scan over all vertices when the caller already knows the extremes. They are taken
// unchecked, so they must enclose every vertex written.
void CGraphicsObject_PrimitiveListBase::CTriangleRoom::Finish(const C3DVector& low, const C3DVector& high)
{
    const C3DVector bounds[2] = {low, high};
    Close(bounds);
}

void CGraphicsObject_PrimitiveListBase::CTriangleRoom::Close(const C3DVector* bounds)
{
    // A null List means the room was never opened, failed to open or is already finished, so
    // calling Finish again does no harm.
    if (!List)
        return;
    CVertexBuffer& vertices = List->TriangleVertices;
    // Only vertices written to the side array need carrying over; otherwise Vertices points into
    // the buffer itself and the data is already in place.
    if (!Staging.empty() && Vertices == Staging.data())
        for (unsigned int i = 0; i < Count; ++i)
            CGraphicsObject_Debug::WriteVertex(vertices, First + i, Vertices[i].Position, Vertices[i].Color,
                                               Vertices[i].TexCoord);
    // A room opened for zero triangles has no first vertex to start the bounds from.
    if (Count > 0)
    {
        C3DVector corners[2];
        if (bounds)
        {
            corners[0] = bounds[0];
            corners[1] = bounds[1];
        }
        else
        {
            // The bounds grow once, by every corner written.
            C3DVector low = Vertices[0].Position;
            C3DVector high = low;
            for (unsigned int i = 0; i < Count; ++i)
                C3DBox::WidenCorners(Vertices[i].Position, low, high);
            corners[0] = low;
            corners[1] = high;
        }
        List->Bounds.Grow(corners, 2);
    }
    // Unlocked only after the scan above, because Vertices may point into the locked memory.
    vertices.Unlock();
    List->InvalidateAtomBounds();
    List = nullptr;
    Vertices = nullptr;
    First = Count = 0;
    // Emptying the array lets the next use be told apart as direct or staged, while its capacity
    // is kept for reuse.
    Staging.clear();
}

void CGraphicsObject_PrimitiveListBase::AddQuadPrimitive(CPrimitiveList* list, const CQuadPrimitive& quad,
                                                         CResourceObject_Material& material)
{
    list->TakeMaterial(material);
    CVertexBuffer& vertices = list->QuadVertices;
    const unsigned int n = vertices.GetSize();
    if (n > MaxVertices - 1)
    {
        // Past what 16-bit indices address: reported, not stored.
        ReportFailed("num_vertices < 0xFFFF");
        return;
    }
    vertices.Lock();
    vertices.Reallocate(n + 4);
    // Vertex memory that could not grow keeps its old size: the quad is left out.
    if (vertices.GetSize() != n + 4)
    {
        vertices.Unlock();
        return;
    }
    // The bounds grow only once there is room, so a quad that was left out does not widen them.
    list->Bounds.Grow(quad.Positions, 4);
    const CPrimitiveList::CVertexLayout& layout = list->QuadLayout;
    if (layout.Direct)
    {
        unsigned char* vertex = vertices.GetRawVertexPtr() + static_cast<size_t>(n) * layout.Stride;
        for (unsigned int c = 0; c < 4; ++c, vertex += layout.Stride)
        {
            std::memcpy(vertex + layout.Position, &quad.Positions[c].X, 3 * sizeof(float));
            std::memcpy(vertex + layout.Color, &quad.Colors[c].r, 4 * sizeof(float));
            std::memcpy(vertex + layout.TexCoord, &quad.TexCoords[c].X, 2 * sizeof(float));
        }
    }
    else
    {
        for (unsigned int c = 0; c < 4; ++c)
            CGraphicsObject_Debug::WriteVertex(vertices, n + c, quad.Positions[c], quad.Colors[c], quad.TexCoords[c]);
    }
    // Indices are derived from the vertex count n, not from the index count. If the index buffer
    // cannot grow, the four vertices remain undrawn, yet later quads still refer to their own
    // corners.
    CIndexBuffer& indices = list->QuadIndices;
    indices.Lock();
    const unsigned int m = indices.GetSize();
    indices.Reallocate(m + 6);
    // Index memory that could not grow keeps its old size: nothing is written past it.
    if (indices.GetSize() == m + 6)
    {
        uint16_t* index = indices.GetIndexPtr(m);
        // The quad is cut along the diagonal from corner 0 to 2, as in an unflipped Split. With n
        // = 8 the indices are 8, 9, 10 and 8, 10, 11.
        const auto first = static_cast<uint16_t>(n);
        index[0] = first;
        index[1] = static_cast<uint16_t>(first + 1);
        index[2] = static_cast<uint16_t>(first + 2);
        index[3] = first;
        index[4] = static_cast<uint16_t>(first + 2);
        index[5] = static_cast<uint16_t>(first + 3);
    }
    indices.Unlock();
    vertices.Unlock();
    list->InvalidateAtomBounds();
}

void CGraphicsObject_PrimitiveListBase::AddTrianglePrimitive(CPrimitiveList* list, const CTrianglePrimitive& triangle,
                                                             CResourceObject_Material& material)
{
    list->TakeMaterial(material);
    for (const C3DVector& position : triangle.Positions)
        list->Bounds += position;
    // Replaces the radius held for the box before it grew; -1 cannot be a real length.
    list->Bounds.BoundingRadius = -1.0f;
    CVertexBuffer& vertices = list->TriangleVertices;
    vertices.Lock();
    const unsigned int n = vertices.GetSize();
    vertices.Reallocate(n + 3);
    for (unsigned int c = 0; c < 3; ++c)
        CGraphicsObject_Debug::WriteVertex(vertices, n + c, triangle.Positions[c], triangle.Colors[c],
                                           triangle.TexCoords[c]);
    vertices.Unlock();
    list->InvalidateAtomBounds();
}

void CGraphicsObject_PrimitiveListBase::AddPointSpritePrimitive(CPrimitiveList* list,
                                                                const CPointSpritePrimitive& sprite,
                                                                CResourceObject_Material& material)
{
    list->TakeMaterial(material);
    // The sprite counts by its centre alone; its size is not added to the bounds.
    list->Bounds += sprite.Position;
    list->PointSprites.push_back(sprite);
    list->InvalidateAtomBounds();
}

// Turns sprites into camera-facing squares and returns the number of triangles. The axes come from
// the scene graph's active view, not from the view handed to RenderAtom; with no active view they
// keep their default value. The bounds passed in are widened by the centre of each sprite written.
unsigned int CGraphicsObject_PrimitiveListBase::BuildSpriteRenderData(
    CVertexBuffer& vertices, CIndexBuffer& indices, const std::vector<CPointSpritePrimitive>& sprites,
    C3DBox& bounds) const
{
    C3DVector forward, left, up;
    if (const CClientView* view = SceneGraph ? SceneGraph->ActiveView : nullptr)
    {
        forward = NormalisedOrZero(view->GetForwardVector());
        left = NormalisedOrZero(view->GetLeftVector());
        up = NormalisedOrZero(view->GetUpVector());
    }
    unsigned int count = static_cast<unsigned int>(sprites.size());
    // Four vertices a sprite, addressed by 16-bit indices.
    if (count >= (MaxVertices + 1) / 4)
    {
        ReportFailed("num_vertices < 0xFFFF");
        // This is the largest count that the test above lets through.
        count = (MaxVertices + 1) / 4 - 1;
    }
    std::vector<CSpriteSortData> order;
    // All sprites are sorted, even when count was cut, so that the cut falls on the nearest ones.
    DepthSortSprites(order, sprites, forward);
    vertices.Lock();
    indices.Lock();
    vertices.Reallocate(4 * count);
    indices.Reallocate(6 * count);
    if (vertices.GetSize() != 4 * count || indices.GetSize() != 6 * count)
        count = 0;
    // The farthest are the ones kept when there are too many.
    for (unsigned int k = 0; k < count; ++k)
    {
        const CPointSpritePrimitive& sprite = sprites[static_cast<size_t>(order[k].Index)];
        const C3DVector& p = sprite.Position;
        // Size is half the edge: a size of 2 gives a square 4 units across.
        const float r = sprite.Size;
        const unsigned int v = 4 * k;
        bounds += p;
        CGraphicsObject_Debug::WriteVertex(vertices, v, p + up * r + left * r, sprite.Color, C2DVector(0.0f, 0.0f));
        CGraphicsObject_Debug::WriteVertex(vertices, v + 1, p + up * r - left * r, sprite.Color,
                                           C2DVector(1.0f, 0.0f));
        CGraphicsObject_Debug::WriteVertex(vertices, v + 2, p - up * r + left * r, sprite.Color,
                                           C2DVector(0.0f, 1.0f));
        CGraphicsObject_Debug::WriteVertex(vertices, v + 3, p - up * r - left * r, sprite.Color,
                                           C2DVector(1.0f, 1.0f));
        // The corners go upper left, upper right, lower left, lower right, so the triangles 0, 2,
        // 1 and 2, 3, 1 share the edge between 1 and 2. The second sprite (v = 4) gets 4, 6, 5 and
        // 6, 7, 5.
        static const unsigned int Order[6] = {0, 2, 1, 2, 3, 1};
        for (unsigned int i = 0; i < 6; ++i)
            *indices.GetIndexPtr(6 * k + i) = static_cast<uint16_t>(v + Order[i]);
    }
    indices.Unlock();
    vertices.Unlock();
    return 2 * count;
}

// Within a batch, quads are drawn first, then triangles, then sprites, whatever order they were
// added in. The result is false only when the material is gone; an empty batch counts as drawn,
// which the ordered list's flags rely on.
bool CGraphicsObject_PrimitiveListBase::RenderPrimitiveList(CPrimitiveList& list) const
{
    const CResourceObject_Material* material = list.Material.Get();
    if (!material)
        return false;
    CClientRenderer::SetMaterial(*material);
    if (list.QuadIndices.GetSize() != 0)
    {
        CClientRenderer::SetVertexBuffer(&list.QuadVertices, 0, 0, -1);
        CClientRenderer::SetIndexBuffer(&list.QuadIndices);
        CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, list.QuadIndices.GetSize() / 3);
    }
    // The quad indices must be let go before the triangles, which are drawn straight from their
    // vertices.
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(nullptr);
    if (list.TriangleVertices.GetSize() != 0)
    {
        CClientRenderer::SetVertexBuffer(&list.TriangleVertices, 0, 0, -1);
        CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleList, 0, list.TriangleVertices.GetSize() / 3);
    }
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
    if (!list.PointSprites.empty())
    {
        // Sprite buffers are built for this one draw, as the corners turn with the camera.
        CVertexBuffer vertices(CVertexFormat(VertexFormatFlags), VBOTYPE_Stream);
        CIndexBuffer indices(VBOTYPE_Stream);
        BuildSpriteRenderData(vertices, indices, list.PointSprites, list.Bounds);
        if (indices.GetSize() != 0)
        {
            CClientRenderer::SetVertexBuffer(&vertices, 0, 0, -1);
            CClientRenderer::SetIndexBuffer(&indices);
            CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, indices.GetSize() / 3);
        }
        // The two buffers are locals, so the renderer must let go of them before they are
        // destroyed at the end of this block.
        CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
        CClientRenderer::SetIndexBuffer(nullptr);
    }
    return true;
}

void CGraphicsObject_PrimitiveListBase::CalculateListSphereBounds(const CPrimitiveList& list, CSphere& sphere,
                                                                  const CSceneAtom* atom)
{
    const C3DVector translation = atom ? atom->GetTransform().GetTranslation() : C3DVector();
    // Only the translation of the atom's transform is applied; the centre is not rotated and the
    // radius is not scaled.
    sphere.Centre = translation + list.Bounds.Centre;
    sphere.Radius = list.Bounds.GetBoundingRadius();
}
