/*
 * Builds and draws a quad spanned by an up and a left vector, taken from the view or from two
 * fixed axes. Setters record a change in NeedsRebuild, and UpdateVertices, called by RenderAtom
 * before each draw, turns the fields into four vertices. The flag saves work only in fixed-axes
 * mode; a camera-facing quad is refilled each time because the view may have turned.
 */
#include "framework/graphics/GraphicsObject_SimpleBillboard.h"

#include "Platform/opengles/ClientRenderer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/SceneGraph.h"

#include <cmath>

namespace
{
// The limit itself counts as near. A NaN compares false, so the setters take it as a change.
bool Near(float a, float b, float tolerance)
{
    return std::fabs(a - b) <= tolerance;
}
} // namespace

CGraphicsObject_SimpleBillboard::CGraphicsObject_SimpleBillboard(const CIndexedString& name)
    : CGraphicsObjectBase(name), VertexBuffer(CVertexFormat(CGraphicsObject_Debug::VertexFormatFlags), VBOTYPE_Stream)
{
}

CGraphicsObjectBase* CGraphicsObject_SimpleBillboard::Duplicate() const
{
    auto* copy = new CGraphicsObject_SimpleBillboard(Class_CGraphicsObject_SimpleBillboard.GetUniqueObjectName());
    copy->CGraphicsObjectBase::operator=(*this);
    copy->SizeX = SizeX;
    copy->SizeY = SizeY;
    copy->UVMin = UVMin;
    copy->UVMax = UVMax;
    copy->FixedUpAxis = FixedUpAxis;
    copy->FixedLeftAxis = FixedLeftAxis;
    copy->CenterOffset = CenterOffset;
    copy->Color = Color;
    copy->UseFixedAxes = UseFixedAxes;
    // The buffer is locked for the copy. NeedsRebuild comes along with it, so a fixed-axes copy
    // whose source was up to date can draw these vertices without refilling them.
    copy->VertexBuffer.Lock();
    copy->VertexBuffer = VertexBuffer;
    copy->VertexBuffer.Unlock();
    copy->NeedsRebuild = NeedsRebuild;
    return copy;
}

void CGraphicsObject_SimpleBillboard::SetSize(float x, float y)
{
    SizeX = x;
    SizeY = y;
    NeedsRebuild = true;
}

void CGraphicsObject_SimpleBillboard::SetUVs(const C2DVector& min, const C2DVector& max)
{
    // Compared with the last accepted value, not the last one passed in, so many tiny steps still
    // take effect once their sum leaves the tolerance.
    if (Near(min.X, UVMin.X, 1e-4f) && Near(min.Y, UVMin.Y, 1e-4f) && Near(max.X, UVMax.X, 1e-4f) &&
        Near(max.Y, UVMax.Y, 1e-4f))
        return;
    UVMin = min;
    UVMax = max;
    NeedsRebuild = true;
}

void CGraphicsObject_SimpleBillboard::SetCenterOffset(const C3DVector& offset)
{
    if (Near(offset.X, CenterOffset.X, 1e-4f) && Near(offset.Y, CenterOffset.Y, 1e-4f) &&
        Near(offset.Z, CenterOffset.Z, 1e-4f))
        return;
    CenterOffset = offset;
    NeedsRebuild = true;
}

void CGraphicsObject_SimpleBillboard::SetColor(const CColor& color)
{
    if (Near(color.r, Color.r, 0.001f) && Near(color.g, Color.g, 0.001f) && Near(color.b, Color.b, 0.001f) &&
        Near(color.a, Color.a, 0.001f))
        return;
    Color = color;
    NeedsRebuild = true;
}

void CGraphicsObject_SimpleBillboard::SetFixedAxes(bool enable, const C3DVector& up, const C3DVector& left)
{
    UseFixedAxes = enable;
    FixedUpAxis = up;
    FixedLeftAxis = left;
    NeedsRebuild = true;
}

void CGraphicsObject_SimpleBillboard::UpdateVertices(const CClientView* view)
{
    if (!NeedsRebuild && UseFixedAxes)
        return;
    const float hx = SizeX * 0.5f, hy = SizeY * 0.5f, ox = CenterOffset.X, oy = CenterOffset.Y;
    C3DVector up, left;
    if (UseFixedAxes)
    {
        up = FixedUpAxis;
        left = FixedLeftAxis;
        // Kept between frames: a dynamic buffer, switched before its first fill.
        if (VertexBuffer.GetSize() == 0)
            VertexBuffer.SetType(VBOTYPE_Dynamic);
    }
    else if (view)
    {
        up = view->GetUpVector();
        left = view->GetLeftVector();
    }
    VertexBuffer.Lock();
    VertexBuffer.Reallocate(4);
    // Size 100 by 40 with offset (10, 5) gives hx = 50 and hy = 20. The quad then reaches 60 to
    // the right, 40 to the left, 25 up and 15 down, which puts its middle 10 right and 5 up. The
    // right-hand corners take UVMax.X because the axis points left.
    CGraphicsObject_Debug::WriteVertex(VertexBuffer, 0, up * (hy + oy) - left * (hx + ox), Color,
                                       C2DVector(UVMax.X, UVMin.Y));
    CGraphicsObject_Debug::WriteVertex(VertexBuffer, 1, up * (hy + oy) + left * (hx - ox), Color,
                                       C2DVector(UVMin.X, UVMin.Y));
    CGraphicsObject_Debug::WriteVertex(VertexBuffer, 2, left * (hx - ox) - up * (hy - oy), Color,
                                       C2DVector(UVMin.X, UVMax.Y));
    CGraphicsObject_Debug::WriteVertex(VertexBuffer, 3, -left * (hx + ox) - up * (hy - oy), Color,
                                       C2DVector(UVMax.X, UVMax.Y));
    NeedsRebuild = false;
    VertexBuffer.Unlock();
}

void CGraphicsObject_SimpleBillboard::RenderAtom(const CClientView& view, const CSceneAtom* atom, bool)
{
    const CResourceObject_Material* material = atom ? atom->GetMaterial() : nullptr;
    if (!material)
        material = CSceneGraph::GetDefaultMaterial();
    // The view being drawn is the scene graph's active one.
    UpdateVertices(SceneGraph && SceneGraph->ActiveView ? SceneGraph->ActiveView : &view);
    if (!material)
        return;
    CClientRenderer::SetMaterial(*material);
    CClientRenderer::SetVertexBuffer(&VertexBuffer, 0, 0, -1);
    CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleFan, 0, 2);
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
}

void CGraphicsObject_SimpleBillboard::CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const
{
    sphere.Centre = atom ? atom->GetTransform().GetTranslation() : C3DVector();
    // Larger than the quad needs: a 100 by 40 quad has a half diagonal of about 54 but gets radius
    // 140, which leaves room for a moderate center offset.
    sphere.Radius = SizeX + SizeY;
}
