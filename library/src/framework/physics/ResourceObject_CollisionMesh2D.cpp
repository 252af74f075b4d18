/*
 * Collects 2D line segments, given as a list or read from a vector graphics scene, and answers ray
 * queries over them through a box tree. For a scene, ParseElement walks the elements and maps path
 * points to a y-up frame, and CloseLoop gives each finished outline one winding before adding it
 * to Lines. The tree and the bounds are built after that, since both read Lines. The lines lie at
 * Z = 0, so their boxes are given a depth to be met by 3D rays.
 */
#include "framework/physics/ResourceObject_CollisionMesh2D.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/2DVectorGraphicsSceneElement.h"
#include "framework/graphics/ResourceObject_2DVectorGraphicsScene.h"

#include <algorithm>

// The class record is built by the central registration unit.

int CResourceObject_CollisionMesh2D::CollisionTreeNodeDebugLevel = 0;

namespace
{
char const* const SourceFile = "library/src/framework/physics/ResourceObject_CollisionMesh2D";
// Boxes reach this far to each side of the lines' plane, so a box around lines at Z = 0 spans -200
// to 200.
float const HalfDepth = 200.0f;

// Twice the signed area: negative for lines running clockwise in a y-up frame.
float SignedArea(std::vector<C2DLine> const& lines)
{
    // The unit square run counter-clockwise from the origin sums to 2, and run the other way to
    // -2.
    float sum = 0.0f;
    for (C2DLine const& line : lines)
        sum += line.Start.X * line.End.Y - line.Start.Y * line.End.X;
    return sum;
}

// The stored coordinate a path point is mapped by: a curve's first control point, else its point.
C2DVector const& FirstCoordinate(C2DVectorGraphicsPath::CPathPoint const& point)
{
    bool const curve = point.Type == C2DVectorGraphicsPath::PT_QuadraticTo ||
                       point.Type == C2DVectorGraphicsPath::PT_CubicTo;
    return curve ? point.ControlPoint1 : point.Point;
}
} // namespace

CResourceObject_CollisionMesh2D::CResourceObject_CollisionMesh2D(const CString& resourceName)
    : CResourceObject(resourceName)
{
}

CResourceObject_CollisionMesh2D::CResourceObject_CollisionMesh2D(const std::vector<C2DLine>& lines)
    : CResourceObject(CString::EmptyString), Lines(lines)
{
    // The given lines keep their order and direction; only outlines read from a scene are turned
    // by CloseLoop.
    SetName(Class_CResourceObject.GetUniqueObjectName());
    BuildCollisionTree();
    CalculateBoundingBox();
}

CResourceObject_CollisionMesh2D::CResourceObject_CollisionMesh2D(const CResourceObject_2DVectorGraphicsScene& scene)
    : CResourceObject(static_cast<const CResourceObject&>(scene))
{
    C2DVectorGraphicsSceneElement* root = scene.GetRootElement();
    // The element's own transform must already be in the one passed, so the root's is given here.
    // A null root fails both casts in ParseElement and adds no lines.
    ParseElement(root, root ? root->GetTransform() : agg::trans_affine(),
                 C2DVector(scene.GetCanvasWidth(), scene.GetCanvasHeight()));
    BuildCollisionTree();
    CalculateBoundingBox();
}

CResourceObject_CollisionMesh2D::~CResourceObject_CollisionMesh2D() = default;

void CResourceObject_CollisionMesh2D::ParseElement(C2DVectorGraphicsSceneElement* element,
                                                   agg::trans_affine transform, const C2DVector& size)
{
    if (auto* composite = dynamic_cast<C2DVectorGraphicsSceneElement_Composite*>(element))
    {
        for (C2DVectorGraphicsSceneElement* child : composite->GetChildren())
        {
            agg::trans_affine childTransform = child->GetTransform();
            // The child's transform applies first, then its parent's. It works on a local copy, so
            // the scene is not changed.
            childTransform.multiply(transform);
            ParseElement(child, childTransform, size);
        }
        return;
    }
    auto* path = dynamic_cast<C2DVectorGraphicsSceneElement_Path*>(element);
    if (!path)
        return;

    // Applies the affine transform and flips Y against the canvas height: with an identity
    // transform and a height of 480, a Y of 100 becomes 380.
    auto map = [&](C2DVector const& p) {
        double const x = p.X;
        double const y = p.Y;
        return C2DVector(static_cast<float>(x * transform.sx + y * transform.shx + transform.tx),
                         static_cast<float>(static_cast<double>(size.Y) -
                                            (x * transform.shy + y * transform.sy + transform.ty)));
    };
    std::vector<C2DLine> loop;
    C2DVector current;
    std::list<C2DVectorGraphicsPath::CPathPoint> const& points = path->Path.GetPoints();
    for (auto point = points.begin(); point != points.end(); ++point)
    {
        switch (point->Type)
        {
        case C2DVectorGraphicsPath::PT_StartPath:
        case C2DVectorGraphicsPath::PT_MoveTo:
            // Moves the pen without adding a line, and leaves the lines gathered so far in the
            // loop.
            current = map(point->Point);
            break;
        case C2DVectorGraphicsPath::PT_LineTo:
        case C2DVectorGraphicsPath::PT_QuadraticTo:
        case C2DVectorGraphicsPath::PT_CubicTo:
        case C2DVectorGraphicsPath::PT_ArcTo:
        {
            C2DVector const next = map(FirstCoordinate(*point));
            loop.emplace_back(current, next);
            current = next;
            break;
        }
        case C2DVectorGraphicsPath::PT_EndPath:
        {
            // Hands over the outline and empties the loop, so one path can hold several outlines,
            // each wound by its own area. A misplaced end is only logged and reading goes on.
            CloseLoop(loop);
            auto const following = std::next(point);
            if (following != points.end() && following->Type != C2DVectorGraphicsPath::PT_StartPath)
                CLogOutput::Printf("Misplaced EndPath node in Vector path\n");
            break;
        }
        default:
            CLogOutput::Printf("Unknown point type in Vector path\n");
            break;
        }
    }
    // Takes in an outline whose path stops without an EndPath.
    if (!loop.empty())
        CloseLoop(loop);
}

void CResourceObject_CollisionMesh2D::CloseLoop(std::vector<C2DLine>& loop)
{
    // Outlines are stored clockwise, so the left normal of each line of a simple closed outline
    // points outwards. No line is added between the last point and the first. A zero area, as for
    // a single line, takes the reversing branch.
    if (SignedArea(loop) < 0.0f)
    {
        Lines.insert(Lines.end(), loop.begin(), loop.end());
    }
    else
    {
        // Both the order and the ends are swapped to keep the chain connected: a to b, b to c
        // becomes c to b, b to a.
        for (auto line = loop.rbegin(); line != loop.rend(); ++line)
            Lines.emplace_back(line->End, line->Start);
    }
    loop.clear();
}

bool CResourceObject_CollisionMesh2D::HasCWOrientation(std::vector<C2DLine>& lines)
{
    return SignedArea(lines) < 0.0f;
}

void CResourceObject_CollisionMesh2D::CalculateBoundingBox()
{
    // The box must start fresh, because FinishNodeBounds widens whatever it is given: a second
    // pass over the same box would reach 400 to each side.
    Bounds = C3DBox();
    for (unsigned int i = 0; i < Lines.size(); ++i)
        AddToBounds(i, Bounds);
    FinishNodeBounds(Bounds);
}

void CResourceObject_CollisionMesh2D::BuildCollisionTree()
{
    Root.reset();
    Root.reset(CCollisionMeshNode::Build(static_cast<unsigned int>(Lines.size()), *this));
}

void CResourceObject_CollisionMesh2D::AddToBounds(unsigned int index, C3DBox& bounds) const
{
    bounds += C3DVector(Lines[index].Start.X, Lines[index].Start.Y, 0.0f);
    bounds += C3DVector(Lines[index].End.X, Lines[index].End.Y, 0.0f);
}

void CResourceObject_CollisionMesh2D::FinishNodeBounds(C3DBox& bounds) const
{
    // A box not marked valid stays that way instead of being given a depth.
    if (!bounds.Valid)
        return;
    C3DVector min = bounds.Min;
    C3DVector max = bounds.Max;
    min.Z -= HalfDepth;
    max.Z += HalfDepth;
    bounds = C3DBox(min, max);
}

C3DVector CResourceObject_CollisionMesh2D::GetCentre(unsigned int index) const
{
    C2DLine const& line = Lines[index];
    // The midpoint: a line from (0,0) to (4,2) gives (2,1).
    C2DVector const middle = line.Start + (line.End - line.Start) * 0.5f;
    return C3DVector(middle.X, middle.Y, 0.0f);
}

bool CResourceObject_CollisionMesh2D::RayCast(const CPhysicsRayBase& ray, CRayCastResult& result) const
{
    return Root && Root->RayCast(ray, result, 0, *this);
}

bool CResourceObject_CollisionMesh2D::RayCastDontStop(const CPhysicsRayBase& ray,
                                                      std::vector<unsigned int>& hits) const
{
    return Root && Root->RayCastDontStop(ray, hits, 0, *this);
}

bool CResourceObject_CollisionMesh2D::RayCastLeaf(const std::vector<unsigned int>& indices,
                                                  const CPhysicsRayBase& ray, CRayCastResult& result) const
{
    // As with triangles, a miss leaves the time at -1, so the result counts only after a true
    // answer.
    result.HitTime = -1.0f;
    result.HitNormal = C3DVector();
    result.HitIndex = -1;
    bool hit = false;
    for (unsigned int index : indices)
    {
        CRayCastResult local;
        // Lines are tested whichever way they face, and the search goes through all the indices.
        // On equal times the earlier line is kept.
        if (!ray.Intersection(Lines[index], local) || (hit && !(local.HitTime < result.HitTime)))
            continue;
        hit = true;
        result.HitTime = local.HitTime;
        result.HitNormal = local.HitNormal;
        result.HitIndex = static_cast<int32_t>(index);
        // This only warns; a time past the segment's end is still returned as a hit.
        RQWarning(result.HitTime <= 1.0f, "result.HitTime <= 1.0f", SourceFile, 331, "Assert!");
    }
    return hit;
}

bool CResourceObject_CollisionMesh2D::ItemHit(unsigned int index, const CPhysicsRayBase& ray) const
{
    CRayCastResult local;
    return ray.Intersection(Lines[index], local);
}

void CResourceObject_CollisionMesh2D::CheckNodeAnswer(bool hit, const CRayCastResult& result) const
{
    // The time is checked only for a hit, as it has no meaning after a miss.
    RQWarning(!hit || (result.HitTime <= 1.0f), "!hit || ( result.HitTime <= 1.0f )", SourceFile, 297, "Assert!");
}
