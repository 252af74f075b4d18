/*
 * Breaks debug shapes down into the lines, triangles and quads a debug drawable accepts, and hands
 * debug text to a text drawable. Target and TextTarget choose the drawable, and a null result
 * makes the call do nothing. Compound shapes build on simpler ones: boxes share one corner
 * numbering, axes are three arrows, and a skeleton is arrows plus axes. A shape that has resolved
 * its target passes it down, so the inner calls use the same drawable. The only state kept here is
 * the pair of static default renderers.
 */
#include "framework/graphics/DebugRender.h"

#include "framework/UI/UIManager.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/GraphicsObject_DebugText.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/math/Box.h"
#include "framework/math/Matrix.h"
#include "framework/math/Plane.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Triangle.h"

#include <algorithm>
#include <cmath>

// Plain pointers that own nothing: whoever sets one must set it back to null before the drawable
// dies. Null means the scene graphs are asked instead.
CGraphicsObject_Debug* CDebugRender::DefaultRenderer = nullptr;
CGraphicsObject_DebugText* CDebugRender::DefaultTextRenderer = nullptr;

// Null while no game exists, which Target and TextTarget turn into a dropped call.
CSceneGraph* CGameFramework::StaticGetSceneGraph()
{
    return Game ? Game->GameWorldSceneGraph : nullptr;
}

CSceneGraph* GetDefault2DSceneGraph()
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (!ui)
    {
        // Reached only when a text call has neither its own renderer nor a default, because
        // TextTarget asks for this graph last.
        ReportNullSharedObjectAccess();
        return nullptr;
    }
    return ui->GetUISceneGraph();
}

namespace
{
// The first non-null candidate wins, so an explicit renderer beats the static default. Passing an
// already resolved target through here again returns it unchanged.
CGraphicsObject_Debug* Target(CGraphicsObject_Debug* renderer)
{
    if (renderer)
        return renderer;
    if (CDebugRender::DefaultRenderer)
        return CDebugRender::DefaultRenderer;
    CSceneGraph* world = CGameFramework::StaticGetSceneGraph();
    return world ? world->GetDebugObject() : nullptr;
}

CGraphicsObject_DebugText* TextTarget(CGraphicsObject_DebugText* renderer, bool screen)
{
    if (renderer)
        return renderer;
    if (CDebugRender::DefaultTextRenderer)
        return CDebugRender::DefaultTextRenderer;
    // The flag matters only at this last step: a given or default text renderer serves screen and
    // world text alike.
    CSceneGraph* graph = screen ? GetDefault2DSceneGraph() : CGameFramework::StaticGetSceneGraph();
    return graph ? graph->GetDebugText() : nullptr;
}

// The squared length is compared, so vectors shorter than 0.0001 become zero. This keeps the
// division finite, and callers then draw a collapsed shape instead of one with NaN coordinates.
C3DVector NormalisedOrZero(const C3DVector& v)
{
    const float squared = v | v;
    return squared < 1e-8f ? C3DVector() : v * (1.0f / std::sqrt(squared));
}

// Not normalised: the side of d against Z, or against Y when d runs along Z.
C3DVector Perpendicular(const C3DVector& d)
{
    // For d = (1, 0, 0) this gives (0, -1, 0). For d = (0, 0, 1) all three parts are zero, so the
    // fallback below gives (-1, 0, 0). A zero d stays zero through both.
    C3DVector side(d.Y, -d.X, 0.0f);
    if (std::fabs(side.X) + std::fabs(side.Y) + std::fabs(side.Z) < 3e-8f)
        side = C3DVector(-d.Z, 0.0f, d.X);
    return side;
}

// Alpha is left alone, so the faces of a translucent shape differ in brightness but not in
// opacity.
CColor Shade(const CColor& color, float factor)
{
    return CColor(color.r * factor, color.g * factor, color.b * factor, color.a);
}

// The numbering is a contract with the Edges and Faces tables: 0 to 3 run round the low X side, 4
// to 7 run round the high X side in the same order, and corner i + 4 lies across from corner i
// along X. Changing the order here means changing both tables.
void BoxCorners(const C3DBox& box, const CMatrix4* transform, C3DVector (&c)[8])
{
    const C3DVector& lo = box.Min;
    const C3DVector& hi = box.Max;
    c[0] = C3DVector(lo.X, lo.Y, lo.Z);
    c[1] = C3DVector(lo.X, lo.Y, hi.Z);
    c[2] = C3DVector(lo.X, hi.Y, hi.Z);
    c[3] = C3DVector(lo.X, hi.Y, lo.Z);
    c[4] = C3DVector(hi.X, lo.Y, lo.Z);
    c[5] = C3DVector(hi.X, lo.Y, hi.Z);
    c[6] = C3DVector(hi.X, hi.Y, hi.Z);
    c[7] = C3DVector(hi.X, hi.Y, lo.Z);
    if (transform)
        for (C3DVector& corner : c)
            corner = transform->TransformPoint(corner);
}

void DrawBoxEdges(const C3DVector (&c)[8], const CColor& color, bool persistent, CGraphicsObject_Debug* renderer)
{
    // Four edges round the low X side, four round the high X side, then four joining each corner i
    // to i + 4.
    static const int Edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                     {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : Edges)
        renderer->DrawLine(c[edge[0]], c[edge[1]], color, persistent);
}

void DrawAxesOf(const C3DVector& position, const C3DVector& x, const C3DVector& z, float length, bool persistent,
                CGraphicsObject_Debug* renderer)
{
    // The head scales with the arrow: a length of 5 gives a head of 1.
    const float head = length / 5.0f;
    CDebugRender::DrawArrow(position, position + x * length, head, CColor(1.0f, 0.0f, 0.0f, 1.0f), persistent,
                            renderer);
    CDebugRender::DrawArrow(position, position + z * length, head, CColor(0.0f, 0.0f, 1.0f, 1.0f), persistent,
                            renderer);
    // Y is rebuilt from the other two axes. With x = (1, 0, 0) and z = (0, 0, 1), x ^ z is (0, -1,
    // 0), so subtracting it points the green arrow along +Y.
    CDebugRender::DrawArrow(position, position - (x ^ z) * length, head, CColor(0.0f, 1.0f, 0.0f, 1.0f), persistent,
                            renderer);
}
} // namespace

void CDebugRender::DrawLine(const C3DVector& a, const C3DVector& b, const CColor& color, bool persistent,
                            CGraphicsObject_Debug* renderer)
{
    if (CGraphicsObject_Debug* target = Target(renderer))
        target->DrawLine(a, b, color, persistent);
}

void CDebugRender::DrawLine(const C3DVector& a, const C3DVector& b, const CColor& colorA, const CColor& colorB,
                            bool persistent, CGraphicsObject_Debug* renderer)
{
    // The colour travels in each vertex here, which is what lets the two ends differ.
    if (CGraphicsObject_Debug* target = Target(renderer))
        target->DrawLine(CGraphicsObject_Debug::CDebugVertex(a, C2DVector(0.0f, 0.0f), colorA),
                         CGraphicsObject_Debug::CDebugVertex(b, C2DVector(0.0f, 0.0f), colorB), nullptr,
                         persistent);
}

void CDebugRender::DrawTriangle(const CTriangle& triangle, const CColor& color, bool filled, bool persistent,
                                CGraphicsObject_Debug* renderer)
{
    CGraphicsObject_Debug* target = Target(renderer);
    if (!target)
        return;
    const C3DVector* p = triangle.Points;
    if (filled)
    {
        target->DrawTriangle(p[0], p[1], p[2], color, persistent);
        return;
    }
    target->DrawLine(p[0], p[1], color, persistent);
    target->DrawLine(p[1], p[2], color, persistent);
    target->DrawLine(p[2], p[0], color, persistent);
}

// The corners must follow the outline, a and c being opposite each other; in any other order the
// unfilled edges would cross.
void CDebugRender::DrawQuad(const C3DVector& a, const C3DVector& b, const C3DVector& c, const C3DVector& d,
                            const CColor& color, bool filled, bool persistent, CGraphicsObject_Debug* renderer)
{
    CGraphicsObject_Debug* target = Target(renderer);
    if (!target)
        return;
    if (filled)
    {
        target->DrawQuad(a, b, c, d, color, persistent);
        return;
    }
    target->DrawLine(a, b, color, persistent);
    target->DrawLine(b, c, color, persistent);
    target->DrawLine(c, d, color, persistent);
    target->DrawLine(d, a, color, persistent);
}

void CDebugRender::DrawAABB(const C3DBox& box, const CColor& color, bool persistent, CGraphicsObject_Debug* renderer)
{
    CGraphicsObject_Debug* target = Target(renderer);
    if (!target)
        return;
    C3DVector corners[8];
    BoxCorners(box, nullptr, corners);
    DrawBoxEdges(corners, color, persistent, target);
}

void CDebugRender::DrawBox(const C3DBox& box, CMatrix4 transform, const CColor& color, bool persistent,
                           CGraphicsObject_Debug* renderer)
{
    CGraphicsObject_Debug* target = Target(renderer);
    if (!target)
        return;
    C3DVector corners[8];
    // Each corner is transformed on its own, so a rotated box keeps its shape instead of growing
    // into an axis-aligned one.
    BoxCorners(box, &transform, corners);
    DrawBoxEdges(corners, color, persistent, target);
}

void CDebugRender::DrawFilledBox(const C3DBox& box, CMatrix4 transform, const CColor& color, bool persistent,
                                 CGraphicsObject_Debug* renderer)
{
    CGraphicsObject_Debug* target = Target(renderer);
    if (!target)
        return;
    C3DVector c[8];
    BoxCorners(box, &transform, c);
    // The low X, Y and Z sides get half brightness, high X and high Y three quarters, and high Z
    // the full colour. The factors belong to the box's own sides, so the shading turns with the
    // transform.
    static const struct
    {
        int Corners[4];
        float Factor;
    } Faces[6] = {{{0, 1, 2, 3}, 0.5f},  {{4, 5, 6, 7}, 0.75f}, {{0, 1, 5, 4}, 0.5f},
                  {{2, 3, 7, 6}, 0.75f}, {{0, 3, 7, 4}, 0.5f},  {{1, 2, 6, 5}, 1.0f}};
    for (const auto& face : Faces)
        target->DrawQuad(c[face.Corners[0]], c[face.Corners[1]], c[face.Corners[2]], c[face.Corners[3]],
                         Shade(color, face.Factor), persistent);
}

void CDebugRender::DrawCross(const C3DVector& center, float size, const CColor& color, bool persistent,
                             CGraphicsObject_Debug* renderer)
{
    CGraphicsObject_Debug* target = Target(renderer);
    if (!target)
        return;
    for (const C3DVector& axis : {C3DVector(1, 0, 0), C3DVector(0, 1, 0), C3DVector(0, 0, 1)})
        target->DrawLine(center - axis * size, center + axis * size, color, persistent);
}

void CDebugRender::DrawArrow(const C3DVector& start, const C3DVector& end, float headSize, const CColor& color,
                             bool persistent, CGraphicsObject_Debug* renderer)
{
    CGraphicsObject_Debug* target = Target(renderer);
    if (!target)
        return;
    // With start and end equal, dir and side are both zero and the whole head collapses onto end.
    const C3DVector dir = NormalisedOrZero(end - start);
    const C3DVector side = Perpendicular(dir);
    const C3DVector s = side * (0.5f * headSize);
    const C3DVector u = (dir ^ side) * (0.5f * headSize);
    // Centre of the head's base. From (0, 0, 0) to (10, 0, 0) with headSize 5, p is (5, 0, 0) and
    // the base corners are (5, ±2.5, ±2.5). An arrow shorter than its head has its base behind
    // start.
    const C3DVector p = end - dir * headSize;
    target->DrawLine(start, end, color, persistent);
    target->DrawTriangle(end, p + u + s, p - u + s, Shade(color, 0.75f), persistent);
    target->DrawTriangle(end, p + u - s, p - u - s, Shade(color, 0.75f), persistent);
    target->DrawTriangle(end, p + u + s, p + u - s, Shade(color, 0.5f), persistent);
    // Unless the arrow runs along Z, u points downwards, so this is the upper side of the head and
    // gets the full colour, like the top of a filled box.
    target->DrawTriangle(end, p - u + s, p - u - s, Shade(color, 1.0f), persistent);
    target->DrawQuad(p + u + s, p + u - s, p - u - s, p - u + s, Shade(color, 0.5f), persistent);
}

void CDebugRender::DrawAxes(const C3DVector& position, CMatrix4& rotation, float length, bool persistent,
                            CGraphicsObject_Debug* renderer)
{
    // The rows are used as they are, so scale in the matrix stretches the arrows: a row of length
    // 2 doubles its arrow, while the head size stays at length / 5.
    const C3DVector x(rotation.M[0][0], rotation.M[0][1], rotation.M[0][2]);
    const C3DVector z(rotation.M[2][0], rotation.M[2][1], rotation.M[2][2]);
    DrawAxesOf(position, x, z, length, persistent, renderer);
}

void CDebugRender::DrawAxes(const C3DVector& position, const CQuaternion& rotation, float length, bool persistent,
                            CGraphicsObject_Debug* renderer)
{
    DrawAxesOf(position, rotation.RotateVector(C3DVector(1, 0, 0)), rotation.RotateVector(C3DVector(0, 0, 1)),
               length, persistent, renderer);
}

void CDebugRender::DrawCircle(const C3DVector& center, const C3DVector& axis, float radius, unsigned int segments,
                              const CColor& color, bool filled, bool persistent, CGraphicsObject_Debug* renderer)
{
    CGraphicsObject_Debug* target = Target(renderer);
    if (!target || segments == 0)
        return;
    // Perpendicular does not return unit length, so it is normalised before the radius is applied.
    const C3DVector start = NormalisedOrZero(Perpendicular(axis)) * radius;
    C3DVector previous = center + start;
    for (unsigned int i = 1; i <= segments; ++i)
    {
        // A quaternion holds half the turning angle. With 4 segments, i = 1 gives a half angle of
        // pi / 4 and so a quarter turn; i = segments gives the full turn that closes the circle.
        const float half = static_cast<float>(i) * 2.0f * 3.1415927f / static_cast<float>(segments) * 0.5f;
        const float s = std::sin(half);
        const CQuaternion rotation(axis.X * s, axis.Y * s, axis.Z * s, std::cos(half));
        // Each point is turned from start, not from the previous point, so rounding errors do not
        // add up along the circle.
        const C3DVector point = center + rotation.RotateVector(start);
        if (filled)
            target->DrawTriangle(previous, point, center, color, persistent);
        else
            target->DrawLine(previous, point, color, persistent);
        previous = point;
    }
}

void CDebugRender::DrawSphere(const C3DVector& center, float radius, unsigned int segments, const CColor& color,
                              bool persistent, CGraphicsObject_Debug* renderer)
{
    CGraphicsObject_Debug* target = Target(renderer);
    if (!target || segments < 2)
        return;
    const float pi = 3.1415927f;
    const unsigned int rings = segments / 2;
    for (unsigned int j = 0; j < rings; ++j)
    {
        // With 8 segments there are 4 rings, at 0, 45, 90 and 135 degrees from the top. The first
        // has radius 0 and shrinks to the pole, and the bottom pole gets no ring.
        const float angle = static_cast<float>(j) * pi / static_cast<float>(rings);
        const float z = radius * std::cos(angle);
        const float r = radius * std::sin(angle);
        C3DVector previous = center + C3DVector(r, 0.0f, z);
        for (unsigned int i = 1; i <= segments; ++i)
        {
            const float yaw = static_cast<float>(i) * 2.0f * pi / static_cast<float>(segments);
            const C3DVector point = center + C3DVector(r * std::cos(yaw), r * std::sin(yaw), z);
            target->DrawLine(previous, point, color, persistent);
            previous = point;
        }
    }
}

void CDebugRender::DrawPlane(const CPlane& plane, const C3DVector& center, float size, const CColor& color,
                             bool filled, bool persistent, CGraphicsObject_Debug* renderer)
{
    const C3DVector& n = plane.Normal;
    const C3DVector side = Perpendicular(n);
    const C3DVector s = side * size;
    const C3DVector t = (n ^ side) * size;
    // The corners go round the outline as DrawQuad needs. For n = (0, 0, 1) and size 2, s is (-2,
    // 0, 0) and t is (0, -2, 0), giving a square 4 units wide. The renderer is passed on
    // unresolved because DrawQuad resolves it.
    DrawQuad(center + t - s, center + t + s, center - t + s, center - t - s, color, filled, persistent, renderer);
}

void CDebugRender::DrawSpline(const CSplineBase<C3DVector>& spline, float step, const CColor& color, bool persistent,
                              CGraphicsObject_Debug* renderer)
{
    CGraphicsObject_Debug* target = Target(renderer);
    if (!target)
        return;
    // Written so that NaN takes the smallest step.
    step = step >= 0.000001f ? std::min(step, 1.0f) : 0.000001f;
    // Steps that do not divide 1 end with a sample exactly at the segment's end, never past it.
    const unsigned int steps = static_cast<unsigned int>(std::ceil(1.0f / step));
    for (unsigned int segment = 0; segment < spline.GetNumPoints(); ++segment)
    {
        C3DVector previous, point, tangent;
        for (unsigned int i = 0; i <= steps; ++i)
        {
            // A step of 0.4 gives 3 steps, sampled at 0, 0.4, 0.8 and 1, the last cut down from
            // 1.2. A failed evaluation ends this segment only, and the outer loop goes on with the
            // next.
            if (!spline.Evaluate(std::min(1.0f, static_cast<float>(i) * step), segment, point, tangent))
                break;
            if (i != 0)
                target->DrawLine(previous, point, color, persistent);
            previous = point;
        }
    }
}

void CDebugRender::DrawSkeleton(const CSkeletalMesh_Pose* pose, const CMatrix4& transform, const CColor&,
                                bool persistent, CGraphicsObject_Debug* renderer)
{
    CGraphicsObject_Debug* target = Target(renderer);
    if (!target || !pose)
        return;
    const CColor grey(0.8f, 0.8f, 0.8f, 1.0f);
    const int count = pose->GetNumBones();
    for (int i = 0; i < count; ++i)
    {
        const CSkeletalMesh_Bone* bone = pose->GetBoneData(i);
        if (!bone)
            continue;
        const int parentIndex = bone->ParentBoneIndex;
        // A parent outside the pose counts as none.
        const CSkeletalMesh_Bone* parent =
            parentIndex >= 0 && parentIndex < count ? pose->GetBoneData(parentIndex) : nullptr;
        // The bone's translation is relative to its parent, so the parent's matrix applies first
        // and the caller's transform second. A bone without a parent hangs directly from the
        // transform, and its arrow starts at the transform's origin.
        const CMatrix4 m = parent ? parent->AbsoluteMatrix * transform : transform;
        const C3DVector joint = m.TransformPoint(bone->Translation);
        DrawArrow(m.GetTranslation(), joint, 5.0f, grey, persistent, target);
        CQuaternion rotation(m);
        const float squared = rotation | rotation;
        // A zero quaternion is left alone because its length cannot be divided by; one already of
        // unit length skips the square root.
        if (squared != 0.0f && squared != 1.0f)
            rotation = rotation * (1.0f / std::sqrt(squared));
        DrawAxes(joint, rotation, 5.0f, persistent, target);
    }
}

void CDebugRender::DrawText(const CString& text, const CColor& color, CGraphicsObject_DebugText* textRenderer)
{
    if (CGraphicsObject_DebugText* target = TextTarget(textRenderer, true))
        target->AddText(text, 1.0f, color);
}

void CDebugRender::DrawText(const CString& text, const C2DVector& position, float scale, const CColor& color,
                            CGraphicsObject_DebugText* textRenderer)
{
    if (CGraphicsObject_DebugText* target = TextTarget(textRenderer, true))
        target->AddText(text, position, scale, color);
}

void CDebugRender::Draw3DText(const CString& text, const C3DVector& position, float scale, const CColor& color,
                              CGraphicsObject_DebugText* textRenderer)
{
    if (CGraphicsObject_DebugText* target = TextTarget(textRenderer, false))
        target->AddText(text, position, scale, color);
}

C2DVector CDebugRender::GetTextExtent(const CString& text, float scale, CGraphicsObject_DebugText* textRenderer)
{
    // Measured with the world graph's text drawable even for screen text, so a missing UI manager
    // is not reported from here.
    CGraphicsObject_DebugText* target = TextTarget(textRenderer, false);
    return target ? target->GetTextExtent(text, scale) : C2DVector(0.0f, 0.0f);
}
