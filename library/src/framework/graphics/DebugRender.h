#pragma once
// Debug drawing for every subsystem: shapes become lines, triangles and quads of a debug drawable, text becomes text
// objects of a debug text drawable. A null target falls back to the static default, then to the world scene graph's
// drawable (2D text: the "UI" scene graph's). Without any of them a call is ignored; the 2D text forms also report
// the missing framework. persistent false draws once (the next frame), true until the drawable's persistent lists
// are cleared.

#include "framework/core/BaseString.h"
#include "framework/math/Color.h"
#include "framework/math/Spline.h"
#include "framework/math/Vector.h"

class C3DBox;
class CGraphicsObject_Debug;
class CGraphicsObject_DebugText;
class CMatrix4;
class CPlane;
class CQuaternion;
class CSceneGraph;
class CSkeletalMesh_Pose;
class CTriangle;

class CDebugRender
{
public:
    static void DrawLine(const C3DVector& a, const C3DVector& b, const CColor& color, bool persistent,
                         CGraphicsObject_Debug* renderer);
    static void DrawLine(const C3DVector& a, const C3DVector& b, const CColor& colorA, const CColor& colorB,
                         bool persistent, CGraphicsObject_Debug* renderer);
    // Filled: one triangle; otherwise its three edges.
    static void DrawTriangle(const CTriangle& triangle, const CColor& color, bool filled, bool persistent,
                             CGraphicsObject_Debug* renderer);
    static void DrawQuad(const C3DVector& a, const C3DVector& b, const C3DVector& c, const C3DVector& d,
                         const CColor& color, bool filled, bool persistent, CGraphicsObject_Debug* renderer);
    // The twelve edges of the box.
    static void DrawAABB(const C3DBox& box, const CColor& color, bool persistent, CGraphicsObject_Debug* renderer);
    // The twelve edges of the box's corners transformed by the matrix.
    static void DrawBox(const C3DBox& box, CMatrix4 transform, const CColor& color, bool persistent,
                        CGraphicsObject_Debug* renderer);
    // Six faces, shaded by their direction.
    static void DrawFilledBox(const C3DBox& box, CMatrix4 transform, const CColor& color, bool persistent,
                              CGraphicsObject_Debug* renderer);
    // Lines along X, Y and Z through the centre, size to either side.
    static void DrawCross(const C3DVector& center, float size, const CColor& color, bool persistent,
                          CGraphicsObject_Debug* renderer);
    // A shaft and a four-sided pyramid head of headSize.
    static void DrawArrow(const C3DVector& start, const C3DVector& end, float headSize, const CColor& color,
                          bool persistent, CGraphicsObject_Debug* renderer);
    // Red along row 0, blue along row 2, green along their cross product; row 1 is not read.
    static void DrawAxes(const C3DVector& position, CMatrix4& rotation, float length, bool persistent,
                         CGraphicsObject_Debug* renderer);
    static void DrawAxes(const C3DVector& position, const CQuaternion& rotation, float length, bool persistent,
                         CGraphicsObject_Debug* renderer);
    // Edges (or fan triangles ending at the centre) around the axis, which must have unit length.
    static void DrawCircle(const C3DVector& center, const C3DVector& axis, float radius, unsigned int segments,
                           const CColor& color, bool filled, bool persistent, CGraphicsObject_Debug* renderer);
    // segments / 2 horizontal rings from the top pole down; fewer than 2 segments draw nothing.
    static void DrawSphere(const C3DVector& center, float radius, unsigned int segments, const CColor& color,
                           bool persistent, CGraphicsObject_Debug* renderer);
    // A square of the plane's orientation around the centre; the plane's distance is not used.
    static void DrawPlane(const CPlane& plane, const C3DVector& center, float size, const CColor& color, bool filled,
                          bool persistent, CGraphicsObject_Debug* renderer);
    // Every segment sampled at t = 0, step, 2 step, ... and last at exactly 1 (step clamped to 0.000001 .. 1).
    static void DrawSpline(const CSplineBase<C3DVector>& spline, float step, const CColor& color, bool persistent,
                           CGraphicsObject_Debug* renderer);
    // Per bone an arrow from its parent joint and the joint's axes, always grey.
    static void DrawSkeleton(const CSkeletalMesh_Pose* pose, const CMatrix4& transform, const CColor& color,
                             bool persistent, CGraphicsObject_Debug* renderer);

    // An automatically placed screen line.
    static void DrawText(const CString& text, const CColor& color, CGraphicsObject_DebugText* textRenderer);
    // Screen text at a position in 0..1 viewport units.
    static void DrawText(const CString& text, const C2DVector& position, float scale, const CColor& color,
                         CGraphicsObject_DebugText* textRenderer);
    // Text anchored at a world position.
    static void Draw3DText(const CString& text, const C3DVector& position, float scale, const CColor& color,
                           CGraphicsObject_DebugText* textRenderer);
    // Draws nothing; (0, 0) without a text drawable.
    static C2DVector GetTextExtent(const CString& text, float scale, CGraphicsObject_DebugText* textRenderer);

    // Redirect all debug drawing when set; nothing in the engine sets them.
    static CGraphicsObject_Debug* DefaultRenderer;
    static CGraphicsObject_DebugText* DefaultTextRenderer;
};

// The UI manager's scene graph "UI"; without a game framework the null access is reported and null returned.
CSceneGraph* GetDefault2DSceneGraph();
