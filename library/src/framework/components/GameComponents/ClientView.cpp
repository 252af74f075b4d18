/*
 * Turns a view's settings into a projection matrix and its placement into a view matrix, and
 * converts points between world, view, clip and screen space with them. Setters store a value and
 * raise flags; the projection is rebuilt when it is next asked for, so several changes in a row
 * cost one build. Every placement call ends in the step that rewrites the translation row from the
 * position and the axes, so the axes and position have to be in place before it. The point
 * transforms use the view matrix and the settings directly, not the projection matrix.
 */
#include "framework/components/GameComponents/ClientView.h"

#include "framework/core/LogOutput.h"

#include <algorithm>
#include <cmath>

// [SECTION] Helpers
// [SECTION] Construction and settings
// [SECTION] Projection
// [SECTION] Transforms
// [SECTION] Placement

// [SECTION] Helpers

namespace
{
const float DegreesToRadians = 3.1415927f / 180.0f;
const float RadiansToDegrees = 57.29578f;

// Depths between -1 and 1 divide as -1 or 1.
float ClampDepth(float depth)
{
    // Zero counts as in front of the eye, so the result can always be a divisor: 0.5 gives 1, 0
    // gives 1 and -0.2 gives -1. The sign is kept, so points behind the eye stay behind it.
    return depth >= 0.0f ? std::max(depth, 1.0f) : std::min(depth, -1.0f);
}

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// Normalised, or zero when too short to have a direction.
C3DVector UnitOrZero(const C3DVector& v)
{
    const float lengthSquared = v.GetMagnitudeSquared();
    // The limit is on the squared length, so vectors shorter than 0.0001 become zero instead of
    // being divided by almost nothing.
    return lengthSquared < 1e-8f ? C3DVector(0.0f, 0.0f, 0.0f) : v / std::sqrt(lengthSquared);
}
} // namespace

// [SECTION] Construction and settings

CClientView::CClientView(EWorldBasis basis, EProjectionType projection) : WorldBasis(basis), ProjectionType(projection)
{
    // A perspective start whatever the type; the stale flag has the first reader build the real one.
    ProjectionMatrix = BuildPerspectiveMatrix(XFOV, GetAspectRatio(), NearPlane, FarPlane, WorldBasis);
}

CClientView::CClientView(const CClientView& other)
{
    *this = other;
    // These come after the assignment because it copies the source's flags too and would overwrite
    // them.
    MatricesDirty = true;
    ProjectionStale = true;
    ViewportDirty = true;
}

// Unlike the copy constructor, assignment takes all the flags as they stand in the source,
// including the ones that silence repeated field of view warnings.
CClientView& CClientView::operator=(const CClientView& other) = default;

void CClientView::SetProjectionType(EProjectionType projection)
{
    ProjectionType = projection;
    MarkSettingsChanged();
}

void CClientView::SetWorldBasis(EWorldBasis basis)
{
    WorldBasis = basis;
    MarkSettingsChanged();
}

void CClientView::SetFieldOfView(float& stored, bool& refused, float degrees, const char* axis)
{
    // NaN fails both comparisons of the check, so it is refused here as well. A refusal returns
    // before anything is marked, so the matrices are not rebuilt for it.
    if (!IsUsableFieldOfView(degrees))
    {
        if (!refused)
            CLogOutput::Printf("WARNING: a view refuses a %s field of view of %g degrees and keeps %g\n", axis,
                               static_cast<double>(degrees), static_cast<double>(stored));
        refused = true;
        return;
    }
    refused = false;
    stored = degrees;
    MarkSettingsChanged();
}

void CClientView::SetXFOV(float degrees)
{
    SetFieldOfView(XFOV, XFOVRefused, degrees, "horizontal");
}

void CClientView::SetYFOV(float degrees)
{
    SetFieldOfView(YFOV, YFOVRefused, degrees, "vertical");
}

void CClientView::SetNearPlane(float distance)
{
    NearPlane = distance;
    MarkSettingsChanged();
}

void CClientView::SetFarPlane(float distance)
{
    FarPlane = distance;
    MarkSettingsChanged();
}

void CClientView::SetOrthoBounds(const C2DBounds& bounds)
{
    OrthoBounds = bounds;
    MarkSettingsChanged();
}

void CClientView::SetViewportRect(float left, float top, float right, float bottom)
{
    Viewport[0] = left;
    Viewport[1] = top;
    Viewport[2] = right;
    Viewport[3] = bottom;
    MarkSettingsChanged();
    // The rectangle has its own flag besides the matrix ones: its aspect feeds the projection,
    // while the renderer also needs to know that the rectangle itself moved.
    ViewportDirty = true;
}

float CClientView::GetAspectRatio() const
{
    const float height = Viewport[3] - Viewport[1];
    return height != 0.0f ? (Viewport[2] - Viewport[0]) / height : 1.0f;
}

// Half-angle tangents are proportional to the picture's width and height, so the limits are
// compared as tangents, not as degrees. When the horizontal limit would need more height than the
// vertical one allows, the width is derived from the vertical limit. With both limits at 90
// degrees and an aspect of 2, 1 / 2 is not above 1, so this stays 90.
float CClientView::GetXFOV() const
{
    const float a = GetAspectRatio();
    const float tx = std::tan(XFOV * 0.5f * DegreesToRadians), ty = std::tan(YFOV * 0.5f * DegreesToRadians);
    if (a != 0.0f && tx / a > ty)
        return 2.0f * std::atan(a * ty) * RadiansToDegrees;
    return XFOV;
}

// The mirror of the horizontal case. With both limits at 90 degrees and an aspect of 2, 2 * 1
// exceeds 1, so the result is 2 * atan(0.5), about 53.13 degrees. At most one of the two getters
// narrows its limit, apart from rounding.
float CClientView::GetYFOV() const
{
    const float a = GetAspectRatio();
    const float tx = std::tan(XFOV * 0.5f * DegreesToRadians), ty = std::tan(YFOV * 0.5f * DegreesToRadians);
    if (a != 0.0f && a * ty > tx)
        return 2.0f * std::atan(tx / a) * RadiansToDegrees;
    return YFOV;
}

// Returns the state from before the reset; passing false only looks. Fetching a stale projection
// raises this flag again, so a caller that clears it first and fetches afterwards sees it set once
// more.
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

const C3DVector& CClientView::GetWorldBasisForward() const
{
    static const C3DVector forward(1.0f, 0.0f, 0.0f);
    return forward;
}

const C3DVector& CClientView::GetWorldBasisUp() const
{
    static const C3DVector zUp(0.0f, 0.0f, 1.0f), yUp(0.0f, 1.0f, 0.0f);
    return WorldBasis == Z_Up ? zUp : yUp;
}

const C3DVector& CClientView::GetWorldBasisLeft() const
{
    // With Z_Up, forward cross left gives up; with Y_Up it gives minus up, so code that derives
    // one axis from the other two can't use the same order for both bases.
    static const C3DVector zUp(0.0f, 1.0f, 0.0f), yUp(0.0f, 0.0f, 1.0f);
    return WorldBasis == Z_Up ? zUp : yUp;
}

// [SECTION] Projection

const CMatrix4& CClientView::GetZUpEyeBasis()
{
    static const CMatrix4 basis(0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1);
    return basis;
}

CMatrix4 CClientView::BuildPerspectiveMatrix(float fov, float aspect, float n, float f, EWorldBasis)
{
    // The field of view is the horizontal one. The vertical scale is the same cotangent times the
    // aspect: 90 degrees at an aspect of 2 gives scales of 1 and 2. The -1 in the third row puts
    // minus the eye-space Z into w, which makes the later divide a perspective one.
    const float c = 1.0f / std::tan(fov * 0.5f * DegreesToRadians);
    return CMatrix4(c, 0, 0, 0, 0, aspect * c, 0, 0, 0, 0, (n + f) / (n - f), -1, 0, 0, 2.0f * n * f / (n - f), 0);
}

CMatrix4 CClientView::BuildOrthoMatrix(float x0, float x1, float y0, float y1, float n, float f, EWorldBasis basis)
{
    // Swapping the sides mirrors X: x0 lands on -1 normally but on +1 for Z_Up. In Y the order is
    // top first for both bases, with y0 on +1 and y1 on -1.
    if (basis == Z_Up)
        std::swap(x0, x1);
    return CMatrix4(2.0f / (x1 - x0), 0, 0, 0, 0, 2.0f / (y0 - y1), 0, 0, 0, 0, -2.0f / (f - n), 0,
                    -(x1 + x0) / (x1 - x0), -(y0 + y1) / (y0 - y1), -(f + n) / (f - n), 1);
}

CMatrix4 CClientView::BuildFrustumMatrix(float l, float r, float t, float b, float n, float f)
{
    // Left, right, top and bottom are measured on the near plane. The terms in the third row shift
    // an off-centre window and vanish when the sides are symmetric.
    return CMatrix4(2.0f * n / (r - l), 0, 0, 0, 0, 2.0f * n / (t - b), 0, 0, (r + l) / (r - l), (t + b) / (t - b),
                    -(f + n) / (f - n), -1, 0, 0, -2.0f * f * n / (f - n), 0);
}

void CClientView::BuildProjectionMatrix()
{
    // Degenerate settings would divide by zero: the last good projection stays.
    const bool flat = Viewport[2] == Viewport[0] || Viewport[3] == Viewport[1] || NearPlane == FarPlane;
    if (ProjectionType == PROJECTION_Perspective)
    {
        if (!flat)
            ProjectionMatrix = BuildPerspectiveMatrix(GetXFOV(), GetAspectRatio(), NearPlane, FarPlane, WorldBasis);
    }
    else if (!flat && OrthoBounds.MaxX != OrthoBounds.MinX && OrthoBounds.MaxY != OrthoBounds.MinY)
        ProjectionMatrix = BuildOrthoMatrix(OrthoBounds.MinX, OrthoBounds.MaxX, OrthoBounds.MinY, OrthoBounds.MaxY,
                                            NearPlane, FarPlane, WorldBasis);
    // Cleared even when degenerate settings kept the old matrix, so the build is not tried again
    // until a setter marks the projection stale.
    ProjectionStale = false;
    MatricesDirty = true;
}

const CMatrix4& CClientView::GetProjectionMatrix()
{
    if (ProjectionStale)
        BuildProjectionMatrix();
    return ProjectionMatrix;
}

void CClientView::SetProjectionMatrix(const CMatrix4& projection)
{
    ProjectionMatrix = projection;
    // Without this the next fetch would rebuild from the settings and lose the given matrix.
    ProjectionStale = false;
    MatricesDirty = true;
}

void CClientView::SetViewMatrix(const CMatrix4& view)
{
    ViewMatrix = view;
    const C3DVector t(view.M[3][0], view.M[3][1], view.M[3][2]);
    // The eye is where the translation row came from: -B t for an orthonormal block.
    Position = C3DVector(-(C3DVector(view.M[0][0], view.M[0][1], view.M[0][2]) | t),
                         -(C3DVector(view.M[1][0], view.M[1][1], view.M[1][2]) | t),
                         -(C3DVector(view.M[2][0], view.M[2][1], view.M[2][2]) | t));
    // Rebuilds the translation row from the position just found and resets the last column, so the
    // matrix comes back as given only if its block is orthonormal and its last column is 0, 0, 0,
    // 1.
    SetAxes(GetForwardVector(), GetLeftVector(), GetUpVector());
}

// No setter or placement call runs this, so the planes stay as they were until the caller updates
// them. The perspective case passes the stored limits, which are at least as wide as the effective
// fields of view.
void CClientView::UpdateFrustum()
{
    if (ProjectionType == PROJECTION_Perspective)
        Frustum.Update(ViewMatrix, XFOV, YFOV, NearPlane, FarPlane, WorldBasis);
    else
        Frustum.Update(ViewMatrix, OrthoBounds, NearPlane, FarPlane, WorldBasis);
}

// [SECTION] Transforms

void CClientView::TransformWorldToView(C3DVector& out, const C3DVector& p) const
{
    const CMatrix4& m = ViewMatrix;
    out = C3DVector(p.X * m.M[0][0] + p.Y * m.M[1][0] + p.Z * m.M[2][0] + m.M[3][0],
                    p.X * m.M[0][1] + p.Y * m.M[1][1] + p.Z * m.M[2][1] + m.M[3][1],
                    p.X * m.M[0][2] + p.Y * m.M[1][2] + p.Z * m.M[2][2] + m.M[3][2]);
}

void CClientView::TransformViewToWorld(C3DVector& out, const C3DVector& v) const
{
    const CMatrix4& m = ViewMatrix;
    // Undoes the translation first and then multiplies by the block's transpose, which is its
    // inverse only while the axes are orthonormal.
    const C3DVector d(v.X - m.M[3][0], v.Y - m.M[3][1], v.Z - m.M[3][2]);
    out = C3DVector(m.M[0][0] * d.X + m.M[0][1] * d.Y + m.M[0][2] * d.Z,
                    m.M[1][0] * d.X + m.M[1][1] * d.Y + m.M[1][2] * d.Z,
                    m.M[2][0] * d.X + m.M[2][1] * d.Y + m.M[2][2] * d.Z);
}

void CClientView::TransformViewToClip(C3DVector& out, const C3DVector& v) const
{
    if (ProjectionType == PROJECTION_Perspective)
    {
        // View X is the depth, and left and up are positive, hence the minus signs that put clip
        // (0, 0) at the top left. At 90 degrees the point (100, 100, 0) gives 0.5 - 0.5 * 100 /
        // 100 = 0, the left edge. The clip depth uses the unclamped X and is linear between the
        // planes, unlike the depth the projection matrix produces.
        const float d = ClampDepth(v.X);
        const float range = FarPlane - NearPlane;
        out = C3DVector(0.5f - 0.5f * v.Y / (d * std::tan(GetXFOV() * 0.5f * DegreesToRadians)),
                        0.5f - 0.5f * v.Z / (d * std::tan(GetYFOV() * 0.5f * DegreesToRadians)),
                        range != 0.0f ? (v.X - NearPlane) / range : 0.0f);
    }
    else if (ProjectionType == PROJECTION_Orthographic)
    {
        const float width = OrthoBounds.MaxX - OrthoBounds.MinX, height = OrthoBounds.MaxY - OrthoBounds.MinY;
        // The depth here does not depend on the point: it is a distance 1.5 percent of the way
        // from near to far, 159.85 for planes at 10 and 10000. A size of zero gives 0 instead of a
        // division by zero.
        out = C3DVector(width != 0.0f ? (v.Y - OrthoBounds.MinX) / width : 0.0f,
                        height != 0.0f ? (v.Z - OrthoBounds.MinY) / height : 0.0f,
                        NearPlane + 0.015f * (FarPlane - NearPlane));
    }
}

void CClientView::TransformClipToView(C3DVector& out, const C3DVector& c) const
{
    const float x = NearPlane + (FarPlane - NearPlane) * c.Z;
    // Clamps the same way as the forward transform, so the two undo each other for depths close to
    // the eye too. The formulas are the perspective ones whatever the projection type.
    const float d = ClampDepth(x);
    out = C3DVector(x, (c.X - 0.5f) * -2.0f * d * std::tan(GetXFOV() * 0.5f * DegreesToRadians),
                    (c.Y - 0.5f) * -2.0f * d * std::tan(GetYFOV() * 0.5f * DegreesToRadians));
}

void CClientView::TransformWorldToClip(C3DVector& out, const C3DVector& world) const
{
    C3DVector view;
    TransformWorldToView(view, world);
    TransformViewToClip(out, view);
}

void CClientView::TransformClipToWorld(C3DVector& out, const C3DVector& clip) const
{
    if (ProjectionType == PROJECTION_Perspective)
    {
        C3DVector view;
        TransformClipToView(view, clip);
        TransformViewToWorld(out, view);
    }
    else if (ProjectionType == PROJECTION_Orthographic)
    {
        // Points outside the rectangle are pulled to its edge: with bounds from 0 to 100, a clip X
        // of 1.5 gives Position.X + 100. The offsets run along the world axes without the view's
        // rotation, and clip Z is added as a world distance.
        const float cx = Clamp01(clip.X), cy = Clamp01(clip.Y);
        out = C3DVector(OrthoBounds.MinX + (OrthoBounds.MaxX - OrthoBounds.MinX) * cx + Position.X,
                        OrthoBounds.MinY + (OrthoBounds.MaxY - OrthoBounds.MinY) * cy + Position.Y,
                        clip.Z + Position.Z);
    }
}

void CClientView::TransformClipToScreen(C2DVector& out, const C3DVector& clip) const
{
    out = C2DVector(Viewport[0] + clip.X * (Viewport[2] - Viewport[0]), Viewport[1] + clip.Y * (Viewport[3] - Viewport[1]));
}

void CClientView::TransformViewToScreen(C2DVector& out, const C3DVector& view) const
{
    C3DVector clip;
    TransformViewToClip(clip, view);
    TransformClipToScreen(out, clip);
}

void CClientView::TransformWorldToScreen(C2DVector& out, const C3DVector& world) const
{
    C3DVector clip;
    TransformWorldToClip(clip, world);
    TransformClipToScreen(out, clip);
}

// [SECTION] Placement

void CClientView::UpdateTranslation()
{
    const C3DVector forward = GetForwardVector(), left = GetLeftVector(), up = GetUpVector();
    // A world point times the matrix must give its offset from the eye along each axis, so the row
    // holds minus the position's projection on each one. It reads the axes back from the block,
    // which therefore has to be written first.
    ViewMatrix.M[3][0] = -(Position | forward);
    ViewMatrix.M[3][1] = -(Position | left);
    ViewMatrix.M[3][2] = -(Position | up);
    ViewMatrix.M[3][3] = 1.0f;
    ViewMatrix.M[0][3] = ViewMatrix.M[1][3] = ViewMatrix.M[2][3] = 0.0f;
    MatricesDirty = true;
}

void CClientView::SetAxes(const C3DVector& forward, const C3DVector& left, const C3DVector& up)
{
    const C3DVector axes[3] = {forward, left, up};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            ViewMatrix.M[i][j] = axes[j][i];
    // Rows of the matrix are the axes: the conversion reads the block's transpose.
    Rotation = CQuaternion(CMatrix3(forward.X, forward.Y, forward.Z, left.X, left.Y, left.Z, up.X, up.Y, up.Z));
    UpdateTranslation();
}

void CClientView::SetPosition(const C3DVector& position)
{
    Position = position;
    UpdateTranslation();
}

void CClientView::MoveRelative(const C3DVector& delta)
{
    Position += GetForwardVector() * delta.X + GetLeftVector() * delta.Y + GetUpVector() * delta.Z;
    UpdateTranslation();
}

void CClientView::SetRotation(const CQuaternion& q)
{
    Rotation = q;
    const float x = q.X, y = q.Y, z = q.Z, w = q.W;
    // Column 0 is +X turned by the quaternion, and so on for the others. A quarter turn about Z (z
    // = w = 0.7071) gives 2wz = 1 in the second row of column 0, so forward becomes (0, 1, 0). The
    // block is orthonormal only for a unit quaternion.
    const float b[3][3] = {{2 * w * w - 1 + 2 * x * x, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y},
                           {2 * x * y + 2 * w * z, 2 * w * w - 1 + 2 * y * y, 2 * y * z - 2 * w * x},
                           {2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 2 * w * w - 1 + 2 * z * z}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            ViewMatrix.M[i][j] = b[i][j];
    UpdateTranslation();
}

void CClientView::RotateRelative(const CQuaternion& q)
{
    const CQuaternion& r = Rotation;
    const C3DVector rv(r.X, r.Y, r.Z), qv(q.X, q.Y, q.Z);
    // The product has the stored rotation on the left, so the new turn happens about the view's
    // own axes: one about Z turns around the current up vector, not world Z. Lengths multiply, so
    // a unit delta keeps a unit rotation.
    const C3DVector v = qv * r.W + rv * q.W + (rv ^ qv);
    SetRotation(CQuaternion(v.X, v.Y, v.Z, r.W * q.W - (rv | qv)));
}

void CClientView::GetLookAtAxes(const C3DVector& position, const C3DVector& target, C3DVector& forward,
                                C3DVector& left, C3DVector& up)
{
    forward = UnitOrZero(target - position);
    if (std::fabs(forward.Z) < 1.0f)
    {
        // World +Z cross forward, which keeps left horizontal; looking along +X gives left +Y and
        // up +Z. A zero forward also takes this branch and leaves all three axes zero.
        left = UnitOrZero(C3DVector(-forward.Y, forward.X, 0.0f));
        up = UnitOrZero(forward ^ left);
    }
    else
    {
        // Straight up or down: up is taken from world +Y instead.
        up = UnitOrZero(C3DVector(-forward.Z, 0.0f, forward.X));
        // Left comes out as world +Y whether the view looks straight up or straight down; only up
        // changes sign, to -X or +X.
        left = UnitOrZero(up ^ forward);
    }
}

void CClientView::LookAtPosition(const C3DVector& target)
{
    C3DVector forward, left, up;
    GetLookAtAxes(Position, target, forward, left, up);
    SetAxes(forward, left, up);
}

void CClientView::OrbitPoint(const C3DVector& centre, const CEulerRotation& rotation, float distance)
{
    // The angles are in radians. With all of them zero the axes are +X, +Y and +Z and the eye sits
    // at the centre minus (distance, 0, 0). Positive pitch tips forward downwards, so the eye
    // rises above the centre.
    const float cy = std::cos(rotation.Yaw), sy = std::sin(rotation.Yaw);
    const float cp = std::cos(rotation.Pitch), sp = std::sin(rotation.Pitch);
    const float cr = std::cos(rotation.Roll), sr = std::sin(rotation.Roll);
    const C3DVector forward(cp * cy, sy * cp, -sp);
    const C3DVector left(sr * sp * cy - sy * cr, cr * cy + sr * sp * sy, sr * cp);
    const C3DVector up(sr * sy + cr * sp * cy, cr * sp * sy - sr * cy, cr * cp);
    // Set before the axes, because setting those computes the translation row from this position.
    Position = centre - forward * distance;
    SetAxes(forward, left, up);
}
