/*
 * Turns a position that path finding can't use into a point just beyond the nearest navigation
 * boundary edge. The script entry fetches the object, the position and the pathing system's path
 * data, and passes them to the search, which works in X and Y once the edges are collected.
 * Nothing is kept between calls, and the result is written only on success.
 */
#include "Components/GauntletPathingUtils.h"

#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/Script.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/Box.h"
#include "framework/math/Line.h"

#include <vector>

bool CGauntletPathingUtils::GetFallbackDestination(const CResourceObject_PathData& pathData,
                                                   const CWorldObjectBase& object, const C3DVector& q,
                                                   C2DVector& result)
{
    // The box reaches 100 units both ways on each axis, Z included, while the distances below
    // ignore height.
    const C3DVector reach(SearchHalfSize, SearchHalfSize, SearchHalfSize);
    std::vector<const CResourceObject_PathData::CBoundaryEdge*> edges;
    pathData.GetEdgesInBox(C3DBox(q - reach, q + reach), edges);
    if (edges.empty())
        return false;

    const C2DVector from(q.X, q.Y);
    C2DVector nearest;
    float nearestSquared = 0.0f;
    // The first edge is taken whatever its distance, so the zero that nearestSquared starts with
    // never wins the comparison. Squared distances order the edges just as well and save a root.
    for (size_t i = 0; i < edges.size(); ++i)
    {
        const CResourceObject_PathData::CBoundaryEdge& edge = *edges[i];
        const C2DLine line(C2DVector(edge.Start.X, edge.Start.Y), C2DVector(edge.End.X, edge.End.Y));
        const C2DVector point = line.NearestPoint(from);
        const float squared = (point - from).GetMagnitudeSquared();
        if (i == 0 || squared < nearestSquared)
        {
            nearest = point;
            nearestSquared = squared;
        }
    }

    const CObjectComponent_Physics* physics = object.GetPhysicsComponent();
    const C3DBox& bounds = physics ? physics->GetBounds() : C3DBox::NullBox;
    const float halfSize = bounds.Valid ? bounds.Size.X * 0.5f : 0.0f;
    // With q at (0, 0), the nearest point at (30, 40) and a body 20 wide, the length is 50 and the
    // half size 10, so the result is (30, 40) + (30, 40) * 0.2 = (36, 48), 10 units past the edge.
    const C2DVector away = nearest - from;
    const float length = away.GetMagnitude();
    // On the boundary itself there is no side to move to.
    result = length > 0.0f ? nearest + away * (halfSize / length) : nearest;
    return true;
}

int CGauntletPathingUtils::ScriptGetFallbackPathingDestination(CScript* script)
{
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    const C3DVector q = script->GetVectorArgument(1, true, C3DVector());
    const CGameComponent_PathingSystem* pathing = CGameComponent_PathingSystem::Find();
    const CResourceObject_PathData* pathData = pathing ? pathing->GetPathData() : nullptr;
    C2DVector result;
    // The null checks come first because the call dereferences both pointers.
    if (!object || !pathData || !GetFallbackDestination(*pathData, *object, q, result))
        return 0;
    // X goes before Y, and the returned 2 must match the number of values pushed.
    script->Push(result.X);
    script->Push(result.Y);
    return 2;
}
