#pragma once
// What a viewport sees the world through: its view and projection matrices (row-vector convention), the transforms
// between world points and clip-space points, and what the renderer reads of it (view mode, camera position, the
// viewport rectangle and whether matrices or rectangle changed since it last looked).

#include "Platform/opengles/ClientRenderStateManager.h"
#include "framework/math/Frustum.h"
#include "framework/math/Matrix.h"
#include "framework/math/Vector.h"

class CClientView
{
public:
    CClientView() = default;
    CClientView(EWorldBasis basis, EProjectionType projection) : ProjectionType(projection), WorldBasis(basis) {}

    void SetViewMatrix(CMatrix4 const& view)
    {
        ViewMatrix = view;
        MatricesDirty = true;
    }
    CMatrix4 const& GetViewMatrix() const { return ViewMatrix; }
    void SetProjectionMatrix(CMatrix4 const& projection)
    {
        ProjectionMatrix = projection;
        MatricesDirty = true;
    }
    CMatrix4 const& GetProjectionMatrix() const { return ProjectionMatrix; }

    // x and y run 0..1 across and down the view. Perspective: z is (depth - near) / (far - near), and depths nearer
    // than 1 either side of the camera divide as 1. Orthographic: z is near + 0.015 (far - near).
    void TransformWorldToClip(C3DVector& out, C3DVector const& world) const;
    // The world point of such a point: perspective at the depth z names, orthographic in the plane of the view.
    void TransformClipToWorld(C3DVector& out, C3DVector const& clip) const;
    // The engine's camera axes of a Z-up view (X forward, Y left, Z up) onto GL's eye axes (X right, Y up, looking
    // down -Z); views of the other basis are in eye axes already.
    static const CMatrix4& GetZUpEyeBasis();

    EViewMode GetViewMode() const { return ViewMode; }
    void SetViewMode(EViewMode mode) { ViewMode = mode; }
    EWorldBasis GetWorldBasis() const { return WorldBasis; }
    void SetWorldBasis(EWorldBasis basis) { WorldBasis = basis; }
    C3DVector const& GetCameraPosition() const { return CameraPosition; }
    void SetCameraPosition(C3DVector const& position) { CameraPosition = position; }
    // The camera position under the names the scene graph uses.
    C3DVector const& GetPosition() const { return CameraPosition; }
    void SetPosition(C3DVector const& position) { CameraPosition = position; }

    EProjectionType GetProjectionType() const { return ProjectionType; }
    void SetProjectionType(EProjectionType projection) { ProjectionType = projection; }
    float GetNearPlane() const { return NearPlane; }
    void SetNearPlane(float distance) { NearPlane = distance; }
    float GetFarPlane() const { return FarPlane; }
    void SetFarPlane(float distance) { FarPlane = distance; }
    // Vertical, full angle in degrees; the horizontal one follows from the aspect ratio.
    float GetFieldOfView() const { return FieldOfView; }
    void SetFieldOfView(float degrees) { FieldOfView = degrees; }
    // The orthographic view rectangle.
    C2DBounds const& GetOrthoBounds() const { return OrthoBounds; }
    void SetOrthoBounds(C2DBounds const& bounds) { OrthoBounds = bounds; }

    // Columns 0, 1 and 2 of the view matrix (its first three rows): the camera's world directions.
    C3DVector GetForwardVector() const { return ViewColumn(0); }
    C3DVector GetLeftVector() const { return ViewColumn(1); }
    C3DVector GetUpVector() const { return ViewColumn(2); }

    // The frustum planes from the view matrix and the projection settings: 0 near, 1 far, 2 to 5 the sides.
    void UpdateFrustum();
    CFrustum const& GetFrustum() const { return Frustum; }

    // Pixels, right and bottom inclusive.
    void SetViewportRect(float left, float top, float right, float bottom);
    // The same rectangle from its corner and size.
    void SetViewport(C2DVector const& position, C2DVector const& size)
    {
        SetViewportRect(position.X, position.Y, position.X + size.X, position.Y + size.Y);
    }
    // Width over height of the rectangle; 0 for a rectangle without height.
    float GetAspectRatio() const;
    // Left, top, right, bottom.
    const float* GetViewportRect() const { return Viewport; }

    // Whether the matrices (or the rectangle) changed since the last reset; reset clears the flag.
    bool CheckAndResetMatricesDirtyFlag(bool reset);
    bool CheckAndResetViewportDirtyFlag(bool reset);

private:
    C3DVector ViewColumn(int j) const { return C3DVector(ViewMatrix.M[0][j], ViewMatrix.M[1][j], ViewMatrix.M[2][j]); }

    EProjectionType ProjectionType = PROJECTION_Perspective;
    float NearPlane = 1.0f;
    float FarPlane = 1000.0f;
    float FieldOfView = 60.0f;
    C2DBounds OrthoBounds;
    CFrustum Frustum;
    EViewMode ViewMode = VIEWMODE_Normal;
    C3DVector CameraPosition;
    float Viewport[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    CMatrix4 ViewMatrix;
    CMatrix4 ProjectionMatrix;
    EWorldBasis WorldBasis = Y_Up;
    bool MatricesDirty = true;
    bool ViewportDirty = true;
};
