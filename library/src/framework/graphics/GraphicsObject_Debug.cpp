/*
 * Collects coloured lines, triangles and quads into one group per material and draws each group
 * through the scene atom whose index is the group's place in the list. A drawing call finds its
 * group with GroupOf, which first drops per-frame primitives of an earlier frame, then adds the
 * primitive, widens the group's bounds and ends with VerifyMaterials, which adjusts the base
 * class's material slots. RenderAtom later fills the shared batch buffers, submits them and
 * empties the group's per-frame lists. Group 0 stands for the null material and has to exist at
 * all times.
 */
#include "framework/graphics/GraphicsObject_Debug.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/SceneGraph.h"

#include <algorithm>

const char* const CGraphicsObject_Debug::ShaderFile = "resources/Shaders/UntexturedOpaque.shd";

bool CGraphicsObject_Debug::CDebugPrimitives::IsEmpty() const
{
    // Persistent lists count too, so a group that holds only those survives VerifyMaterials after
    // its per-frame lists were drawn.
    return Lines.empty() && PersistentLines.empty() && Triangles.empty() && PersistentTriangles.empty() &&
           Quads.empty() && PersistentQuads.empty();
}

CGraphicsObject_Debug::CGraphicsObject_Debug(const CIndexedString& name) : CGraphicsObjectBase(name)
{
    // Bounds restart after each draw and then no longer cover the persistent primitives, so they
    // are no basis for culling this drawable.
    CullingEnabled = false;
    DebugPrimitiveList.resize(1);
}

CGraphicsObjectBase* CGraphicsObject_Debug::Duplicate() const
{
    auto* copy = new CGraphicsObject_Debug(Class_CGraphicsObject_Debug.GetUniqueObjectName());
    copy->CGraphicsObjectBase::operator=(*this);
    copy->DebugPrimitiveList = DebugPrimitiveList;
    // Goes with the lists: with the stamp left at 0, the copied per-frame primitives could count
    // as old and be dropped at the copy's next drawing call or render.
    copy->ListsFrame = ListsFrame;
    return copy;
}

// [SECTION] Adding primitives

void CGraphicsObject_Debug::ForgetEarlierFrames() const
{
    // Only a render empties the lists otherwise: a drawable that no view draws would keep every frame's lines.
    const int frame = GRenderedFrameCount.load(std::memory_order_relaxed);
    if (frame == ListsFrame)
        return;
    ClearPrimitives();
    // The stamp also decides in RenderAtom: lists stamped 10 are drawn while the counter reads 10
    // or 11 and dropped from 12 on.
    ListsFrame = frame;
}

CGraphicsObject_Debug::CDebugPrimitives& CGraphicsObject_Debug::GroupOf(CResourceObject_Material* material)
{
    ForgetEarlierFrames();
    // Groups match by material pointer. The returned reference lasts only until the list changes,
    // as the next new group may move every entry.
    if (material)
    {
        for (CDebugPrimitives& group : DebugPrimitiveList)
            if (group.Material.Get() == material)
                return group;
        DebugPrimitiveList.emplace_back();
        DebugPrimitiveList.back().Material = material;
        return DebugPrimitiveList.back();
    }
    return DebugPrimitiveList.front();
}

void CGraphicsObject_Debug::Grow(CDebugPrimitives& group, const CDebugVertex* vertices, int count)
{
    for (int i = 0; i < count; ++i)
        group.Bounds += vertices[i].Position;
}

void CGraphicsObject_Debug::DrawLine(const C3DVector& a, const C3DVector& b, const CColor& color, bool persistent)
{
    const C2DVector uv(0.0f, 0.0f);
    DrawLine(CDebugVertex(a, uv, color), CDebugVertex(b, uv, color), nullptr, persistent);
}

void CGraphicsObject_Debug::DrawTriangle(const C3DVector& a, const C3DVector& b, const C3DVector& c,
                                         const CColor& color, bool persistent)
{
    const C2DVector uv(0.0f, 0.0f);
    DrawTriangle(CDebugVertex(a, uv, color), CDebugVertex(b, uv, color), CDebugVertex(c, uv, color), nullptr,
                 persistent);
}

void CGraphicsObject_Debug::DrawQuad(const C3DVector& a, const C3DVector& b, const C3DVector& c, const C3DVector& d,
                                     const CColor& color, bool persistent)
{
    const C2DVector uv(0.0f, 0.0f);
    DrawQuad(CDebugVertex(a, uv, color), CDebugVertex(b, uv, color), CDebugVertex(c, uv, color),
             CDebugVertex(d, uv, color), nullptr, persistent);
}

void CGraphicsObject_Debug::DrawLine(const CDebugVertex& a, const CDebugVertex& b, CResourceObject_Material* material,
                                     bool persistent)
{
    CDebugPrimitives& group = GroupOf(material);
    const CDebugLine line{{a, b}};
    (persistent ? group.PersistentLines : group.Lines).push_back(line);
    Grow(group, line.Vertices, 2);
    // Comes last because it erases empty groups past 0, and a new group is empty until its
    // primitive is stored. An erase also shifts entries, so the group reference must not be used
    // after this call.
    VerifyMaterials();
}

void CGraphicsObject_Debug::DrawTriangle(const CDebugVertex& a, const CDebugVertex& b, const CDebugVertex& c,
                                         CResourceObject_Material* material, bool persistent)
{
    CDebugPrimitives& group = GroupOf(material);
    const CDebugTriangle triangle{{a, b, c}};
    (persistent ? group.PersistentTriangles : group.Triangles).push_back(triangle);
    Grow(group, triangle.Vertices, 3);
    VerifyMaterials();
}

void CGraphicsObject_Debug::DrawQuad(const CDebugVertex& a, const CDebugVertex& b, const CDebugVertex& c,
                                     const CDebugVertex& d, CResourceObject_Material* material, bool persistent)
{
    CDebugPrimitives& group = GroupOf(material);
    const CDebugQuad quad{{a, b, c, d}};
    (persistent ? group.PersistentQuads : group.Quads).push_back(quad);
    Grow(group, quad.Vertices, 4);
    VerifyMaterials();
}

void CGraphicsObject_Debug::ClearPrimitives() const
{
    // Per-frame lists keep their memory: they fill again next frame.
    for (CDebugPrimitives& group : DebugPrimitiveList)
    {
        group.Lines.clear();
        group.Triangles.clear();
        group.Quads.clear();
    }
}

void CGraphicsObject_Debug::ClearPersistantPrimitives() const
{
    for (CDebugPrimitives& group : DebugPrimitiveList)
    {
        // Swapping with a temporary gives the memory back, which clear() would keep.
        std::vector<CDebugLine>().swap(group.PersistentLines);
        std::vector<CDebugTriangle>().swap(group.PersistentTriangles);
        std::vector<CDebugQuad>().swap(group.PersistentQuads);
    }
}

// [SECTION] Material slots

void CGraphicsObject_Debug::VerifyMaterials()
{
    // The constructor adds group 0 and the loop below stops before it, so an empty list is not
    // expected. Returning keeps size() - 1 from wrapping round to a huge index.
    if (DebugPrimitiveList.empty())
    {
        RQWarning(false, "DebugPrimitiveList.size()>0", "library\\src\\framework\\graphics\\Renderer\\GraphicsObject_Debug",
                  84, "Assert!");
        RQDebugBreak();
        return;
    }
    // True on the first drawing call, unless a caller has already put a material in slot 0. The
    // default material goes into the slot only; the Material of group 0 stays null.
    if (!GetMaterial(0))
    {
        CSmartPointer<CResourceObject_Material> material =
            new CResourceObject_Material(Class_CResourceObject_Material.GetUniqueObjectName());
        material->SetDiffuseColor(CColor(1.0f, 1.0f, 1.0f, 1.0f), 0);
        material->SetSpecularColor(CColor(1.0f, 1.0f, 1.0f, 1.0f), 0);
        material->SetShaderResource(static_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
                                        CFile(ShaderFile), Class_CResourceObject_Shader, true)),
                                    0);
        SetMaterial(material.Get(), 0);
    }

    bool changed = false;
    if (GetNumMaterials() < DebugPrimitiveList.size())
    {
        // Grown before the comparison below because GetMaterial clamps its index: with one slot
        // and two groups, GetMaterial(1) would answer with slot 0. SetNumMaterials queues no
        // re-attach, hence the flag.
        SetNumMaterials(static_cast<unsigned int>(DebugPrimitiveList.size()));
        changed = true;
    }
    // Runs backwards so that an erase moves only groups already visited, and stops at 1 to spare
    // group 0.
    for (size_t i = DebugPrimitiveList.size() - 1; i >= 1; --i)
    {
        CDebugPrimitives& group = DebugPrimitiveList[i];
        if (group.IsEmpty())
        {
            DebugPrimitiveList.erase(DebugPrimitiveList.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
        else if (group.Material.Get() != GetMaterial(static_cast<unsigned int>(i)))
        {
            SetMaterial(group.Material.Get(), static_cast<unsigned int>(i));
            changed = true;
        }
    }
    // Slots are only ever added: after an erase a slot may outlive its group and its atom then draws nothing.
    if (DebugPrimitiveList.size() > GetNumMaterials())
    {
        SetNumMaterials(static_cast<unsigned int>(DebugPrimitiveList.size()));
        changed = true;
    }
    // Atoms are made one per slot, so a group in a new slot is drawn only once the queued
    // re-attach has generated its atom.
    if (changed && GetSceneGraph())
        GetSceneGraph()->ReattachGraphicsObject(*this);
}

// [SECTION] Drawing

void CGraphicsObject_Debug::WriteVertex(CVertexBuffer& buffer, unsigned int index, const C3DVector& position,
                                        const CColor& color, const C2DVector& uv)
{
    const CVertexBuffer::Iterator vertex(buffer, index);
    vertex.Position() = position;
    float* rgba = vertex.Color<float>();
    rgba[0] = color.r;
    rgba[1] = color.g;
    rgba[2] = color.b;
    rgba[3] = color.a;
    float* st = vertex.TexCoord<float>(0);
    st[0] = uv.X;
    st[1] = uv.Y;
}

void CGraphicsObject_Debug::SetVertexDepthAndColor(CVertexBuffer& buffer, unsigned int index, float z,
                                                   const CColor& color)
{
    const CVertexBuffer::Iterator vertex(buffer, index);
    vertex.Position().Z = z;
    float* rgba = vertex.Color<float>();
    rgba[0] = color.r;
    rgba[1] = color.g;
    rgba[2] = color.b;
    rgba[3] = color.a;
}

namespace
{
// Written for triangles and quads in place of the UV their vertices carry; lines write their own.
const C2DVector NoUV(0.0f, 0.0f);

// The per-frame list, then the persistent one.
template <class T, class F>
void ForBoth(const std::vector<T>& first, const std::vector<T>& second, F function)
{
    for (const T& item : first)
        function(item);
    for (const T& item : second)
        function(item);
}
} // namespace

void CGraphicsObject_Debug::RenderAtom(const CClientView&, const CSceneAtom* atom, bool)
{
    if (!atom || atom->GetIndex() >= DebugPrimitiveList.size())
        return;
    // The frame counter moves at the end of a frame's update: lines of that update are one behind it. Older ones were
    // never drawn in their frame and are not drawn now.
    if (GRenderedFrameCount.load(std::memory_order_relaxed) - ListsFrame > 1)
        ClearPrimitives();
    CDebugPrimitives& group = DebugPrimitiveList[atom->GetIndex()];
    const CResourceObject_Material* material = atom->GetMaterial();
    CClientRenderer::SetMaterial(material ? *material : *CSceneGraph::GetDefaultMaterial());

    CVertexBuffer& vertices = BatchVertices;
    CIndexBuffer& indices = BatchIndices;
    CClientRenderer::SetVertexBuffer(&vertices, 0, 0, -1);

    const size_t lineCount = group.Lines.size() + group.PersistentLines.size();
    if (lineCount > 0)
    {
        vertices.Lock();
        // Two vertices a line, capped at 65535. The flush keeps within that: it comes when count
        // passes 65520, at 65522 vertices or 32761 lines, so 40000 lines go out as 32761 and then
        // 7239.
        vertices.Reallocate(static_cast<unsigned int>(std::min<size_t>(2 * lineCount, 65535)));
        unsigned int count = 0;
        ForBoth(group.Lines, group.PersistentLines, [&](const CDebugLine& line) {
            for (const CDebugVertex& v : line.Vertices)
                WriteVertex(vertices, count++, v.Position, v.Color, v.UV);
            if (count > BatchLimit)
            {
                CClientRenderer::DrawPrimitive(PRIMITIVE_LineList, 0, count / 2);
                count = 0;
            }
        });
        vertices.Unlock();
        if (count > 0)
            CClientRenderer::DrawPrimitive(PRIMITIVE_LineList, 0, count / 2);
    }

    const size_t triangleCount = group.Triangles.size() + group.PersistentTriangles.size();
    if (triangleCount > 0)
    {
        vertices.Lock();
        // Triangles are not flushed in parts, so the buffer has to hold the whole list for the
        // single call below.
        vertices.Reallocate(static_cast<unsigned int>(3 * triangleCount));
        unsigned int count = 0;
        ForBoth(group.Triangles, group.PersistentTriangles, [&](const CDebugTriangle& triangle) {
            for (const CDebugVertex& v : triangle.Vertices)
                WriteVertex(vertices, count++, v.Position, v.Color, NoUV);
        });
        vertices.Unlock();
        CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleList, 0, static_cast<unsigned int>(triangleCount));
    }

    const size_t quadCount = group.Quads.size() + group.PersistentQuads.size();
    if (quadCount > 0)
    {
        CClientRenderer::SetIndexBuffer(&indices);
        vertices.Lock();
        indices.Lock();
        vertices.Reallocate(static_cast<unsigned int>(4 * quadCount));
        // Six indices a quad: the 10921st quad brings indexCount to 65526, past the batch limit
        // but within this cap, and flushes.
        indices.Reallocate(static_cast<unsigned int>(std::min<size_t>(6 * quadCount, 65535)));
        unsigned int vertexCount = 0, indexCount = 0, triangles = 0;
        ForBoth(group.Quads, group.PersistentQuads, [&](const CDebugQuad& quad) {
            // Indices count from the start of the batch, so the second quad gets 4, 5, 6 and 4, 6,
            // 7. A full batch has 43684 vertices, which 16 bits can address; after a flush the
            // base is 0 again.
            const uint16_t base = static_cast<uint16_t>(vertexCount);
            for (const CDebugVertex& v : quad.Vertices)
                WriteVertex(vertices, vertexCount++, v.Position, v.Color, NoUV);
            // Two triangles sharing the diagonal from the first to the third corner, so the
            // corners must be given in order around the quad.
            const uint16_t corners[6] = {0, 1, 2, 0, 2, 3};
            for (uint16_t corner : corners)
                *indices.GetIndexPtr(indexCount++) = static_cast<uint16_t>(base + corner);
            triangles += 2;
            if (indexCount > BatchLimit)
            {
                CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, triangles);
                vertexCount = indexCount = triangles = 0;
            }
        });
        vertices.Unlock();
        indices.Unlock();
        if (triangles > 0)
            CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, triangles);
        CClientRenderer::SetIndexBuffer(nullptr);
    }
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);

    // The draw uses up the per-frame lists: another render of this atom finds only the persistent
    // ones unless more were added in between.
    group.Lines.clear();
    group.Triangles.clear();
    group.Quads.clear();
    group.Bounds = C3DBox();
}

void CGraphicsObject_Debug::CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const
{
    // The caller's sphere is left as it was passed in.
    if (!atom || atom->GetIndex() >= DebugPrimitiveList.size())
        return;
    // The box is in the space the vertices were given in; the atom's transform then carries its
    // sphere along with the drawable.
    sphere = DebugPrimitiveList[atom->GetIndex()].Bounds.GetBoundingSphere();
    sphere.Transform(atom->GetTransform());
}
