#include "framework/AI/goals/AIGoal_FollowRoute.h"

// The class record is built by the central registration unit.

unsigned int CAIGoal_FollowRoute::ChooseNextTarget()
{
    if (CurrentIndex == NoWaypoint)
        return 0;
    const unsigned int next = CurrentIndex + 1;
    if (next < Waypoints.size())
        return next;
    // One past the last ends the route.
    return Loop ? 0 : next;
}
