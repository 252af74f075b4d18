#include "framework/components/GameComponents/ClientView.h"

#include "framework/math/MathDefines.h"

#include <cmath>

namespace
{
// (p, 1) times the matrix, divided by the resulting w unless that is 0.
C3DVector TransformProjective(CMatrix4 const& m, C3DVector const& p)
{
    float out[4];
    for (int j = 0; j < 4; ++j)
        out[j] = p.X * m.M[0][j] + p.Y * m.M[1][j] + p.Z * m.M[2][j] + m.M[3][j];
    if (out[3] == 0.0f)
        return C3DVector(out[0], out[1], out[2]);
    return C3DVector(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
}
} // namespace

void CClientView::TransformWorldToClip(C3DVector& out, C3DVector const& world) const
{
    out = TransformProjective(ViewMatrix * ProjectionMatrix, world);
}

void CClientView::TransformClipToWorld(C3DVector& out, C3DVector const& clip) const
{
    CMatrix4 inverse;
    (ViewMatrix * ProjectionMatrix).Inverse(inverse);
    out = TransformProjective(inverse, clip);
}

void CClientView::SetViewportRect(float left, float top, float right, float bottom)
{
    Viewport[0] = left;
    Viewport[1] = top;
    Viewport[2] = right;
    Viewport[3] = bottom;
    ViewportDirty = true;
}

bool CClientView::CheckAndResetMatricesDirtyFlag(bool reset)
{
    const bool dirty = MatricesDirty;
    if (reset)
        MatricesDirty = false;
    return dirty;
}

bool CClientView::CheckAndResetViewportDirtyFlag(bool reset)
{
    const bool dirty = ViewportDirty;
    if (reset)
        ViewportDirty = false;
    return dirty;
}

float CClientView::GetAspectRatio() const
{
    const float height = Viewport[3] - Viewport[1];
    return height != 0.0f ? (Viewport[2] - Viewport[0]) / height : 0.0f;
}

void CClientView::UpdateFrustum()
{
    if (ProjectionType == PROJECTION_Orthographic)
    {
        Frustum.Update(ViewMatrix, OrthoBounds, NearPlane, FarPlane, WorldBasis);
        return;
    }
    const float aspect = GetAspectRatio() > 0.0f ? GetAspectRatio() : 1.0f;
    const float halfVertical = FieldOfView * 0.5f * PI / 180.0f;
    const float horizontal = 2.0f * std::atan(std::tan(halfVertical) * aspect) * 180.0f / PI;
    Frustum.Update(ViewMatrix, horizontal, FieldOfView, NearPlane, FarPlane, WorldBasis);
}
