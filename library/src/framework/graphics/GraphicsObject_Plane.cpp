/*
 * Keeps a textured rectangle in its own vertex and index buffers and rebuilds them only when
 * needed. The setters store a value and raise NeedsRebuild; the next RenderAtom calls
 * RebuildBuffers before it draws, so the buffers lag behind the settings until then. The bounds
 * are worked out from the settings and not from the buffers, so they are right even before the
 * first draw.
 */
#include "framework/graphics/GraphicsObject_Plane.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/opengles/ClientRenderer.h"
#include "framework/graphics/SceneGraph.h"

#include <cstring>

CGraphicsObject_Plane::CGraphicsObject_Plane()
    : CGraphicsObjectBase(Class_CGraphicsObjectBase.GetUniqueObjectName()),
      VertexBuffer(CVertexFormat(VertexFormatFlags), VBOTYPE_Stream), IndexBuffer(VBOTYPE_Stream)
{
}

CGraphicsObjectBase* CGraphicsObject_Plane::Duplicate() const
{
    auto* copy = new CGraphicsObject_Plane();
    copy->CGraphicsObjectBase::operator=(*this);
    copy->VertexBuffer.Lock();
    copy->VertexBuffer = VertexBuffer;
    copy->VertexBuffer.Unlock();
    copy->IndexBuffer.Lock();
    copy->IndexBuffer = IndexBuffer;
    copy->IndexBuffer.Unlock();
    copy->TileSize = TileSize;
    copy->ExtentsMin = ExtentsMin;
    copy->ExtentsMax = ExtentsMax;
    copy->Height = Height;
    // The flag goes along with the buffers, so a copy of a plane with pending changes rebuilds on
    // its own first draw.
    copy->NeedsRebuild = NeedsRebuild;
    return copy;
}

// Any number of setter calls between two draws costs a single rebuild.
void CGraphicsObject_Plane::SetExtents(const C2DVector& min, const C2DVector& max)
{
    ExtentsMin = min;
    ExtentsMax = max;
    NeedsRebuild = true;
}

void CGraphicsObject_Plane::SetHeight(float z)
{
    Height = z;
    NeedsRebuild = true;
}

void CGraphicsObject_Plane::SetTileSize(float size)
{
    TileSize = size;
    NeedsRebuild = true;
}

void CGraphicsObject_Plane::RebuildBuffers()
{
    const bool lock_succeeded = VertexBuffer.Lock() && IndexBuffer.Lock();
    if (!lock_succeeded)
    {
        RQWarning(false, "lock_succeeded", "library\\src\\framework\\graphics\\Renderer\\GraphicsObject_Plane", 72,
                  "Assert!");
        RQDebugBreak();
    }
    else
    {
        NeedsRebuild = false;
        VertexBuffer.Reallocate(4);
        IndexBuffer.Reallocate(6);
        // The unused coordinate sets read zero.
        std::memset(VertexBuffer.GetRawVertexPtr(), 0,
                    4 * static_cast<size_t>(VertexBuffer.GetFormat().GetVertexSize()));
        // An extent of 1000 units with a tile size of 200 gives a coordinate of 5, so the texture
        // repeats five times. Coordinates start from zero at the minimum corner, so the pattern
        // moves along with the extents.
        const float w = ExtentsMax.X - ExtentsMin.X, d = ExtentsMax.Y - ExtentsMin.Y;
        // A zero tile size would make every coordinate infinite: the texture is then stretched once.
        const float u = TileSize != 0.0f ? w / TileSize : 1.0f;
        const float v = TileSize != 0.0f ? d / TileSize : 1.0f;
        // The corners go row by row and not around the edge, which the index order below depends
        // on.
        const C3DVector corners[4] = {C3DVector(ExtentsMin.X, ExtentsMin.Y, Height),
                                      C3DVector(ExtentsMax.X, ExtentsMin.Y, Height),
                                      C3DVector(ExtentsMin.X, ExtentsMax.Y, Height),
                                      C3DVector(ExtentsMax.X, ExtentsMax.Y, Height)};
        const float uvs[4][2] = {{0.0f, 0.0f}, {u, 0.0f}, {0.0f, v}, {u, v}};
        for (unsigned int i = 0; i < 4; ++i)
        {
            // Iterators are made only after Reallocate has given the buffer its four vertices.
            const CVertexBuffer::Iterator vertex(VertexBuffer, i);
            vertex.Position() = corners[i];
            float* st = vertex.TexCoord<float>(0);
            st[0] = uvs[i][0];
            st[1] = uvs[i][1];
        }
        // The triangles 0, 1, 2 and 1, 3, 2 share the edge between corners 1 and 2 and wind the
        // same way, so both face the same side.
        static const uint16_t Indices[6] = {0, 1, 2, 1, 3, 2};
        for (unsigned int i = 0; i < 6; ++i)
            *IndexBuffer.GetIndexPtr(i) = Indices[i];
    }
    IndexBuffer.Unlock();
    VertexBuffer.Unlock();
}

void CGraphicsObject_Plane::RenderAtom(const CClientView&, const CSceneAtom* atom, bool)
{
    if (NeedsRebuild)
        RebuildBuffers();
    const CResourceObject_Material* material = atom ? atom->GetMaterial() : nullptr;
    if (!material)
        material = CSceneGraph::GetDefaultMaterial();
    // The index buffer is still empty if no rebuild has succeeded yet. If only a later one failed,
    // the former rectangle is drawn.
    if (!material || IndexBuffer.GetSize() == 0)
        return;
    CClientRenderer::SetMaterial(*material);
    CClientRenderer::SetVertexBuffer(&VertexBuffer, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(&IndexBuffer);
    CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, 2);
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(nullptr);
}

void CGraphicsObject_Plane::CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const
{
    const C2DVector centre = (ExtentsMin + ExtentsMax) * 0.5f;
    const C2DVector diagonal = ExtentsMax - ExtentsMin;
    sphere.Centre = C3DVector(centre.X, centre.Y, Height);
    // Extents from (0, 0) to (6, 8) have a diagonal of 10, which gives the centre (3, 4) and a
    // radius of 5, just reaching the corners.
    sphere.Radius = 0.5f * diagonal.GetMagnitude();
    if (atom)
        sphere.Transform(atom->GetTransform());
}
