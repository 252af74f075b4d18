#pragma once
// What a viewport sees the world through. So far: its view and projection matrices (row-vector convention) and the
// transforms between world points and clip-space points.

#include "framework/math/Matrix.h"
#include "framework/math/Vector.h"

class CClientView
{
public:
    void SetViewMatrix(CMatrix4 const& view) { ViewMatrix = view; }
    CMatrix4 const& GetViewMatrix() const { return ViewMatrix; }
    void SetProjectionMatrix(CMatrix4 const& projection) { ProjectionMatrix = projection; }
    CMatrix4 const& GetProjectionMatrix() const { return ProjectionMatrix; }

    // The clip-space point (after the divide by w) of a world point; a point on the camera plane (w of 0) gives
    // the undivided coordinates.
    void TransformWorldToClip(C3DVector& out, C3DVector const& world) const;
    // The world point of a clip-space point: the inverse of TransformWorldToClip.
    void TransformClipToWorld(C3DVector& out, C3DVector const& clip) const;

private:
    CMatrix4 ViewMatrix;
    CMatrix4 ProjectionMatrix;
};
