#include "framework/components/GameComponents/ClientView.h"

#include "framework/math/MathDefines.h"

#include <algorithm>
#include <cmath>

namespace
{
// (p, w) times the matrix.
void Transform4(float out[4], CMatrix4 const& m, C3DVector const& p, float w)
{
    for (int j = 0; j < 4; ++j)
        out[j] = p.X * m.M[0][j] + p.Y * m.M[1][j] + p.Z * m.M[2][j] + w * m.M[3][j];
}

// Depths between -1 and 1 divide as -1 or 1.
float ClampDepth(float depth)
{
    return depth >= 0.0f ? std::max(depth, 1.0f) : std::min(depth, -1.0f);
}
} // namespace

const CMatrix4& CClientView::GetZUpEyeBasis()
{
    static const CMatrix4 basis(0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1);
    return basis;
}

void CClientView::TransformWorldToClip(C3DVector& out, C3DVector const& world) const
{
    const CMatrix4 eye = WorldBasis == Z_Up ? ViewMatrix * GetZUpEyeBasis() : ViewMatrix;
    float e[4], c[4];
    Transform4(e, eye, world, 1.0f);
    Transform4(c, ProjectionMatrix, C3DVector(e[0], e[1], e[2]), e[3]);
    const float range = FarPlane - NearPlane;
    if (ProjectionType == PROJECTION_Perspective)
    {
        const float w = ClampDepth(c[3]);
        out = C3DVector(0.5f + 0.5f * c[0] / w, 0.5f - 0.5f * c[1] / w, range != 0.0f ? (-e[2] - NearPlane) / range : 0.0f);
        return;
    }
    const float w = c[3] != 0.0f ? c[3] : 1.0f;
    out = C3DVector(0.5f + 0.5f * c[0] / w, 0.5f - 0.5f * c[1] / w, NearPlane + 0.015f * range);
}

void CClientView::TransformClipToWorld(C3DVector& out, C3DVector const& clip) const
{
    const CMatrix4 eye = WorldBasis == Z_Up ? ViewMatrix * GetZUpEyeBasis() : ViewMatrix;
    // The depth of the point in the projection's own range, then back through the whole transform.
    float ndcZ = 0.0f;
    if (ProjectionType == PROJECTION_Perspective)
    {
        float c[4];
        Transform4(c, ProjectionMatrix, C3DVector(0.0f, 0.0f, -(NearPlane + (FarPlane - NearPlane) * clip.Z)), 1.0f);
        ndcZ = c[3] != 0.0f ? c[2] / c[3] : c[2];
    }
    CMatrix4 inverse;
    (eye * ProjectionMatrix).Inverse(inverse);
    float p[4];
    Transform4(p, inverse, C3DVector(2.0f * clip.X - 1.0f, 1.0f - 2.0f * clip.Y, ndcZ), 1.0f);
    out = p[3] != 0.0f ? C3DVector(p[0] / p[3], p[1] / p[3], p[2] / p[3]) : C3DVector(p[0], p[1], p[2]);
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
