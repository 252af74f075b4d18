#pragma once
// What a viewport sees the world through: where the eye stands and how it is turned, how it projects, which rectangle
// of the render target it covers, and the view matrix, projection matrix and frustum made from these. View space
// looks along +X with +Y left and +Z up; the view matrix takes row vectors, and its upper-left block holds the eye's
// forward, left and up axes in its columns. The renderer reads the matrices, the rectangle and the dirty flags.

#include "Platform/opengles/ClientRenderStateManager.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Frustum.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

class CClientView
{
public:
    CClientView() : CClientView(Y_Up, PROJECTION_Perspective) {}
    CClientView(EWorldBasis basis, EProjectionType projection);
    // Everything but the flags, which are all set: the renderer takes the copy up afresh.
    CClientView(const CClientView& other);
    CClientView& operator=(const CClientView& other);

    // [SECTION] Settings: each marks the matrices changed and the projection stale.
    void SetProjectionType(EProjectionType projection);
    EProjectionType GetProjectionType() const { return ProjectionType; }
    void SetWorldBasis(EWorldBasis basis);
    EWorldBasis GetWorldBasis() const { return WorldBasis; }
    // Stored fields of view in degrees: limits from which the rectangle's aspect picks the effective pair. A value
    // that is not usable is refused with a warning (once until a usable one comes) and the stored one stays.
    void SetXFOV(float degrees);
    void SetYFOV(float degrees);
    // Above 0 and below 180 degrees: 0 and 180 project to infinity, wider mirrors the picture, NaN poisons it.
    static bool IsUsableFieldOfView(float degrees) { return degrees > 0.0f && degrees < 180.0f; }
    float GetStoredXFOV() const { return XFOV; }
    float GetStoredYFOV() const { return YFOV; }
    // The effective fields of view: the widest frustum of the rectangle's aspect inside both stored limits.
    float GetXFOV() const;
    float GetYFOV() const;
    void SetNearPlane(float distance);
    float GetNearPlane() const { return NearPlane; }
    void SetFarPlane(float distance);
    float GetFarPlane() const { return FarPlane; }
    // The orthographic view rectangle (min x, min y, max x, max y).
    void SetOrthoBounds(const C2DBounds& bounds);
    const C2DBounds& GetOrthoBounds() const { return OrthoBounds; }
    // Stored only: the scene graph hands it on at each render.
    void SetViewMode(EViewMode mode) { ViewMode = mode; }
    EViewMode GetViewMode() const { return ViewMode; }

    // [SECTION] The rectangle, in pixels with both corners inclusive.
    void SetViewport(const C2DVector& origin, const C2DVector& size)
    {
        SetViewportRect(origin.X, origin.Y, origin.X + size.X, origin.Y + size.Y);
    }
    void SetViewportRect(float left, float top, float right, float bottom);
    // Left, top, right, bottom.
    const float* GetViewportRect() const { return Viewport; }
    // (x1 - x0) / (y1 - y0); 1 for a rectangle without height, so nothing divides by zero.
    float GetAspectRatio() const;

    // [SECTION] Matrices
    // The projection, rebuilt first when a setting made it stale.
    const CMatrix4& GetProjectionMatrix();
    const CMatrix4& GetViewMatrix() const { return ViewMatrix; }
    // Builds the projection of the current settings. A rectangle without width or height, near equal to far, or
    // orthographic bounds without size keep the projection as it was.
    void BuildProjectionMatrix();
    // A projection made elsewhere (the screen views): it holds until a setting marks the projection stale.
    void SetProjectionMatrix(const CMatrix4& projection);
    // A view matrix made elsewhere: the position and rotation are taken from it.
    void SetViewMatrix(const CMatrix4& view);
    // The frustum planes from the view matrix and the stored settings: 0 near, 1 far, 2 to 5 the sides.
    void UpdateFrustum();
    const CFrustum& GetFrustum() const { return Frustum; }

    static CMatrix4 BuildPerspectiveMatrix(float fov, float aspect, float nearPlane, float farPlane, EWorldBasis basis);
    static CMatrix4 BuildOrthoMatrix(float x0, float x1, float y0, float y1, float nearPlane, float farPlane,
                                     EWorldBasis basis);
    static CMatrix4 BuildFrustumMatrix(float left, float right, float top, float bottom, float nearPlane,
                                       float farPlane);
    // The engine's view axes of a Z-up view (X forward, Y left, Z up) onto GL's eye axes (X right, Y up, looking
    // down -Z); views of the other basis are in eye axes already.
    static const CMatrix4& GetZUpEyeBasis();

    // Whether the matrices (or the rectangle) changed since the last reset; reset clears the flag.
    bool CheckAndResetMatricesDirtyFlag(bool reset);
    bool CheckAndResetViewportDirtyFlag(bool reset);

    // [SECTION] Axes
    // Columns 0, 1 and 2 of the rotation block: the eye's world directions.
    C3DVector GetForwardVector() const { return ViewColumn(0); }
    C3DVector GetLeftVector() const { return ViewColumn(1); }
    C3DVector GetUpVector() const { return ViewColumn(2); }
    const C3DVector& GetWorldBasisForward() const;
    const C3DVector& GetWorldBasisUp() const;
    const C3DVector& GetWorldBasisLeft() const;

    // [SECTION] Transforms. Clip space runs 0..1 across the rectangle from its top-left corner and 0..1 from the near
    // plane to the far one; depths nearer than 1 either side of the eye divide as 1.
    void TransformWorldToView(C3DVector& out, const C3DVector& world) const;
    void TransformViewToWorld(C3DVector& out, const C3DVector& view) const;
    void TransformViewToClip(C3DVector& out, const C3DVector& view) const;
    void TransformClipToView(C3DVector& out, const C3DVector& clip) const;
    void TransformWorldToClip(C3DVector& out, const C3DVector& world) const;
    void TransformClipToWorld(C3DVector& out, const C3DVector& clip) const;
    void TransformClipToScreen(C2DVector& out, const C3DVector& clip) const;
    void TransformViewToScreen(C2DVector& out, const C3DVector& view) const;
    void TransformWorldToScreen(C2DVector& out, const C3DVector& world) const;

    // [SECTION] Placement
    const C3DVector& GetPosition() const { return Position; }
    const CQuaternion& GetRotation() const { return Rotation; }
    void SetPosition(const C3DVector& position);
    // By v.x along the forward axis, v.y along the left one and v.z along the up one.
    void MoveRelative(const C3DVector& delta);
    // Stored as given, not normalised.
    void SetRotation(const CQuaternion& rotation);
    // The stored rotation times q.
    void RotateRelative(const CQuaternion& delta);
    // Forward toward the target, up leaning toward world +Z; the eye's own position gives a zero block.
    void LookAtPosition(const C3DVector& target);
    // The forward, left and up axes of an eye at the position looking at the target, up leaning toward world +Z; a
    // target at the eye gives three zero axes. Cameras aim with the same axes.
    static void GetLookAtAxes(const C3DVector& position, const C3DVector& target, C3DVector& forward, C3DVector& left,
                              C3DVector& up);
    // On a sphere of that distance round the centre, looking at it along the rotation's forward axis.
    void OrbitPoint(const C3DVector& centre, const CEulerRotation& rotation, float distance);

private:
    C3DVector ViewColumn(int j) const { return C3DVector(ViewMatrix.M[0][j], ViewMatrix.M[1][j], ViewMatrix.M[2][j]); }
    // The block from three axes (its columns), the rotation derived from it, then the translation row.
    void SetAxes(const C3DVector& forward, const C3DVector& left, const C3DVector& up);
    void UpdateTranslation();
    // Stores the field of view when usable, else keeps the stored one and warns.
    void SetFieldOfView(float& stored, bool& refused, float degrees, const char* axis);
    void MarkSettingsChanged()
    {
        MatricesDirty = true;
        ProjectionStale = true;
    }

    EViewMode ViewMode = VIEWMODE_Normal;
    C3DVector Position;
    CQuaternion Rotation;
    float NearPlane = 10.0f;
    float FarPlane = 10000.0f;
    float XFOV = 90.0f;
    float YFOV = 90.0f;
    float Viewport[4] = {0.0f, 0.0f, 1279.0f, 719.0f};
    C2DBounds OrthoBounds;
    EWorldBasis WorldBasis;
    EProjectionType ProjectionType;
    CMatrix4 ViewMatrix;
    CMatrix4 ProjectionMatrix;
    CFrustum Frustum;
    bool MatricesDirty = true;
    bool ProjectionStale = true;
    bool ViewportDirty = true;
    // Per axis, set by a refused field of view and cleared by an accepted one: a refused value given every frame
    // warns once.
    bool XFOVRefused = false;
    bool YFOVRefused = false;
};
