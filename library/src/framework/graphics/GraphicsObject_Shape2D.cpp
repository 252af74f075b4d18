/*
 * Draws one flat rectangle from a position, a size and a colour. RenderAtom picks the material,
 * has FillVertices write the four corners into the object's own buffer, and draws them as a fan,
 * so a changed field shows at the next draw without any notification.
 */
#include "framework/graphics/GraphicsObject_Shape2D.h"

#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/SceneGraph.h"

#include <cmath>

CGraphicsObject_Shape2D::CGraphicsObject_Shape2D(const CIndexedString& name) : CGraphicsObjectBase(name)
{
    CullingEnabled = false;
    SetPriorityGroup(CIndexedString(CString("PRIORITY_GROUP_UI"), CIndexedString::NoNumber));
}

void CGraphicsObject_Shape2D::CopyShape(const CGraphicsObject_Shape2D& source)
{
    CGraphicsObjectBase::operator=(source);
    Position = source.Position;
    Size = source.Size;
    Color = source.Color;
}

// The vertex buffer is not copied, since each render refills it anyway.
CGraphicsObjectBase* CGraphicsObject_Shape2D::Duplicate() const
{
    auto* copy = new CGraphicsObject_Shape2D(Class_CGraphicsObjectBase.GetUniqueObjectName());
    copy->CopyShape(*this);
    return copy;
}

void CGraphicsObject_Shape2D::FillVertices(CVertexBuffer& buffer) const
{
    buffer.Reallocate(4);
    const float x = Position.X, y = Position.Y, z = Position.Z, w = Size.X, h = Size.Y;
    // Position (10, 20) and Size (100, 50) give the corners (10, 20), (10, 70), (110, 70) and
    // (110, 20). A fan needs them in this order around the rectangle.
    CGraphicsObject_Debug::WriteVertex(buffer, 0, C3DVector(x, y, z), Color, C2DVector(0.0f, 0.0f));
    CGraphicsObject_Debug::WriteVertex(buffer, 1, C3DVector(x, y + h, z), Color, C2DVector(0.0f, 1.0f));
    CGraphicsObject_Debug::WriteVertex(buffer, 2, C3DVector(x + w, y + h, z), Color, C2DVector(1.0f, 1.0f));
    CGraphicsObject_Debug::WriteVertex(buffer, 3, C3DVector(x + w, y, z), Color, C2DVector(1.0f, 0.0f));
}

void CGraphicsObject_Shape2D::RenderAtom(const CClientView&, const CSceneAtom* atom, bool)
{
    const CResourceObject_Material* material = atom ? atom->GetMaterial() : nullptr;
    if (!material)
        material = CSceneGraph::GetDefaultMaterial();
    if (!material)
        return;
    CVertexBuffer& buffer = Vertices;
    buffer.Lock();
    FillVertices(buffer);
    buffer.Unlock();
    CClientRenderer::SetMaterial(*material);
    CClientRenderer::SetVertexBuffer(&buffer, 0, 0, -1);
    CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleFan, 0, 2);
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
}

void CGraphicsObject_Shape2D::CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom*) const
{
    sphere.Centre = Position;
    // A 3 by 4 rectangle gets radius 5, which just reaches the corner opposite Position.
    sphere.Radius = std::sqrt(Size.X * Size.X + Size.Y * Size.Y);
}
