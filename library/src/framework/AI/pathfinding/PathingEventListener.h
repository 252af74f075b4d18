#pragma once
// Told by a path planner when a search cannot start because no path node was found for its start or its goal.

#include "framework/math/Vector.h"

class CObjectComponent_PathPlanner;

class CPathingEventListener
{
public:
    virtual void OnPathingFailed(CObjectComponent_PathPlanner* planner, C3DVector const& start, C3DVector const& goal,
                                 bool noStartNode, bool noGoalNode, bool flag) = 0;

protected:
    ~CPathingEventListener() = default;
};
