#pragma once
// What the evaluators that chase or avoid perceived objects share: the nearest record of a perception list, the
// brain's proximity, the keep-away point and the go-to-position check on a running goal.

#include "framework/components/ObjectComponent_Perception.h"
#include "framework/math/Vector.h"

class CAIGoalBase;
class CAIGoal_GotoPosition;
class CObjectComponent_AIBrain;

namespace CAIPursuitUtils
{
using CPerceivedObject = CObjectComponent_Perception::CPerceivedObject;
using CPerceivedListMember = CObjectComponent_Perception::CPerceivedList CObjectComponent_Perception::*;

// Only the nearest record counts: null without an owner or perception, with an empty list, or when the nearest
// record's object is gone (no farther record stands in for it).
const CPerceivedObject* Nearest(const CObjectComponent_AIBrain& brain, CPerceivedListMember list);
// The record's object, which Nearest has found live.
CWorldObjectBase& ObjectOf(const CPerceivedObject& record);
// Seen at the last perception builds, not only remembered.
inline bool IsSeenNow(const CPerceivedObject& record)
{
    return record.Age < 0.1f;
}
// The brain's float "GotoTargetProximity", or null without one (a property of another kind counts as none).
const float* FindProximity(const CObjectComponent_AIBrain& brain);
// The float "GotoTargetProximity", else 200.
float Proximity(const CObjectComponent_AIBrain& brain);
// Where the brain's owner stands; the brain's owner must exist (Nearest checks it).
const C3DVector& Position(const CObjectComponent_AIBrain& brain);
inline float SquaredDistance(const C3DVector& a, const C3DVector& b)
{
    return (a - b).GetMagnitudeSquared();
}
// The point at distance d from other on the line through self, on self's side; other itself when the two coincide.
inline C3DVector KeepAwayPoint(const C3DVector& other, const C3DVector& self, float d)
{
    return other + (self - other).GetUnitOrZero() * d;
}
// The goal as a go-to-position goal when its class record is that goal's or derives from it; null for any other.
CAIGoal_GotoPosition* AsGotoPosition(CAIGoalBase* goal);
} // namespace CAIPursuitUtils
