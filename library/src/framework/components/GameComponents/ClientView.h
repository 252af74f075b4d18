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

    // The clip-space point (after the divide by w) of a world point; a point on the camera plane (w of 0) gives
    // the undivided coordinates.
    void TransformWorldToClip(C3DVector& out, C3DVector const& world) const;
    // The world point of a clip-space point: the inverse of TransformWorldToClip.
    void TransformClipToWorld(C3DVector& out, C3DVector const& clip) const;

    EViewMode GetViewMode() const { return ViewMode; }
    void SetViewMode(EViewMode mode) { ViewMode = mode; }
    EWorldBasis GetWorldBasis() const { return WorldBasis; }
    void SetWorldBasis(EWorldBasis basis) { WorldBasis = basis; }
    C3DVector const& GetCameraPosition() const { return CameraPosition; }
    void SetCameraPosition(C3DVector const& position) { CameraPosition = position; }

    // Pixels, right and bottom inclusive.
    void SetViewportRect(float left, float top, float right, float bottom);
    // Left, top, right, bottom.
    const float* GetViewportRect() const { return Viewport; }

    // Whether the matrices (or the rectangle) changed since the last reset; reset clears the flag.
    bool CheckAndResetMatricesDirtyFlag(bool reset);
    bool CheckAndResetViewportDirtyFlag(bool reset);

private:
    EViewMode ViewMode = VIEWMODE_Normal;
    C3DVector CameraPosition;
    float Viewport[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    CMatrix4 ViewMatrix;
    CMatrix4 ProjectionMatrix;
    EWorldBasis WorldBasis = Y_Up;
    bool MatricesDirty = true;
    bool ViewportDirty = true;
};
