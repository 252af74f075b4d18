/*
 * Moves its owner along a quadratic curve built from a path object's points and, when the owner
 * has physics, turns and banks it toward the curve's direction. SetPathObject registers with the
 * path and builds the curve; loading, activation and path changes go through it when they have a
 * path. Update then advances a piece index and a parameter within that piece, evaluates the curve
 * there, and calls Finish once the evaluation fails.
 */
#include "framework/components/ObjectComponent_SplineFollower.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/LogOutput.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const SourceFile = "library/src/framework/components/ObjectComponent_SplineFollower";

// Drops the height so that only level directions are compared: (3, 4, 7) gives (0.6, 0.8, 0), and
// a vertical vector gives zero.
C3DVector FlatUnit(C3DVector v)
{
    v.Z = 0.0f;
    return v.GetUnitOrZero();
}
} // namespace

CObjectComponent_SplineFollower::~CObjectComponent_SplineFollower()
{
    RQWarning(!PathObject.Get() || dynamic_cast<CWorldObject_Path*>(PathObject.Get()) != nullptr, "path", SourceFile,
              __LINE__, "Assert!");
    if (CWorldObject_Path* listened = ListenedPath.Get())
        listened->UnregisterPathListener(*this);
}

// The curve is rebuilt on each call, even for the same path, which is how OnPathChange picks up
// changed points; force only redoes the registration. Progress is kept, and null leaves no curve.
void CObjectComponent_SplineFollower::SetPathObject(CWorldObject_Path* path, bool force)
{
    if (force || path != ListenedPath.Get())
    {
        if (CWorldObject_Path* listened = ListenedPath.Get())
            listened->UnregisterPathListener(*this);
        ListenedPath = path;
        if (path)
            path->RegisterPathListener(*this);
    }
    if (PathObject.Get() != path)
        PathObject = CSerializableSmartPointer<CWorldObjectBase>(path);
    PathObject.SetPendingFixup(false);
    Spline.reset();
    if (path)
    {
        std::vector<C3DVector> points;
        path->GetPathPoints(points);
        Spline.reset(new CQuadraticSpline<C3DVector>(points));
    }
}

// A reference still pending when the data was read may have resolved by now, so the curve is built
// here too.
void CObjectComponent_SplineFollower::OnActivate()
{
    CObjectComponentBase::OnActivate();
    if (!PathObject.Get())
        return;
    Finished = false;
    // A reference that names something other than a path gives no curve.
    if (auto* path = dynamic_cast<CWorldObject_Path*>(PathObject.Get()))
        SetPathObject(path, false);
}

void CObjectComponent_SplineFollower::OnPathChange(CWorldObject_Path& path)
{
    if (&path == PathObject.Get())
        SetPathObject(&path, false);
}

// The straight distance between the piece's ends stands for its length; a piece that cannot be
// evaluated counts as 0, so Update passes over it.
float CObjectComponent_SplineFollower::ChordOf(unsigned int segment) const
{
    C3DVector start, end, tangent;
    if (!Spline->Evaluate(0.0f, segment, start, tangent) || !Spline->Evaluate(1.0f, segment, end, tangent))
        return 0.0f;
    return (end - start).GetMagnitude();
}

// Deletion takes precedence over looping. Looping leaves Finished false, so the next update starts
// again from the first piece.
void CObjectComponent_SplineFollower::Finish()
{
    if (DestroyOwnerOnFinish)
    {
        if (CWorldObjectBase* owner = GetOwner())
            owner->SetToBeDeleted();
        SegmentIndex = 0;
        SegmentParameter = 0.0f;
        Finished = true;
    }
    else if (Looping)
    {
        SegmentIndex = 0;
        SegmentParameter = 0.0f;
    }
    else
        Finished = true;
}

void CObjectComponent_SplineFollower::Update(float dt)
{
    // Written so that a NaN time counts as no time.
    if (Finished || !(dt > 0.0f) || !Spline || ElapsedTime < StartDelay)
    {
        // Time builds up only here. With a delay of 1 and steps of 0.5 from 0, two updates wait
        // and the third moves.
        ElapsedTime += dt;
        return;
    }

    // A piece of no length would need an infinite advance: it is passed over, each piece at most once an update.
    unsigned int const pieces = Spline->GetNumPoints();
    float len = 0.0f;
    while (SegmentIndex < pieces && (len = ChordOf(SegmentIndex)) <= 0.0f)
    {
        ++SegmentIndex;
        SegmentParameter = 0.0f;
    }
    if (SegmentIndex < pieces)
    {
        // The step closes 40% of the gap to its target each update, which smooths speed changes
        // between pieces. At speed 100, length 200 and dt 0.1 the target is 0.05: from 0 the step
        // becomes 0.02, then 0.032.
        ParameterStep += (MoveSpeed / len * dt - ParameterStep) * 0.4f;
        SegmentParameter += ParameterStep;
        if (SegmentParameter > 1.0f)
        {
            ++SegmentIndex;
            SegmentParameter -= 1.0f;
        }
    }

    C3DVector point, tangent;
    if (!Spline->Evaluate(SegmentParameter, SegmentIndex, point, tangent))
    {
        Finish();
        return;
    }
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;

    CEulerRotation heading = tangent.ToEuler();
    if (auto* physics =
            static_cast<CObjectComponent_Physics*>(owner->GetObjectComponent(Class_CObjectComponent_Physics)))
    {
        C3DVector const f = FlatUnit(owner->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f)));
        C3DVector const g = FlatUnit(tangent);
        // Grows with the angle between facing and curve: a dot product of 0.95 gives 0.5, and 0.9
        // or less gives the full 1.
        float k = std::min(1.0f, std::max(0.0f, (1.0f - (f | g)) * 10.0f));
        // A curve turning clockwise, seen from above, banks the other way.
        if (f.Y * g.X - f.X * g.Y > 0.0f)
            k = -k;
        BankAmount += (k - BankAmount) * 0.4f;
        heading.Roll = BankAmount * -1.5707964f;
        physics->TurnTowardRotation(CQuaternion(heading));
    }
    // The offset turns with the heading, roll included, so it keeps its side of the curve through
    // bends.
    owner->SetPosition(point + CMatrix3(heading).TransformVector(PathOffset));
}

void CObjectComponent_SplineFollower::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    PathObject = CSerializableSmartPointer<CWorldObjectBase>();
    PathObject.SetPendingFixup(false);
    if (const CXmlElement* path = element.getChildByName(CString("PathObject")))
        CXmlUtil::ReadObjectReference(*path, PathObject);
    if (auto* resolved = dynamic_cast<CWorldObject_Path*>(PathObject.Get()))
        SetPathObject(resolved, false);
    else
    {
        // Pending, missing or not a path: no curve until one is set.
        if (CWorldObject_Path* listened = ListenedPath.Get())
            listened->UnregisterPathListener(*this);
        // Without this, setting the same path later would look already registered and skip the
        // registration.
        ListenedPath = nullptr;
        Spline.reset();
    }

    const CXmlElement* settings = element.getChildByName(CString("Settings"));
    // These two fall back to false and 0 when missing, whereas MoveSpeed and Looping keep their
    // current values.
    DestroyOwnerOnFinish = settings ? settings->getBoolAttribute("DestroyOwnerOnFinish", false) : false;
    StartDelay = settings ? settings->getFloatAttribute("StartDelay", 0.0f) : 0.0f;
    if (settings)
    {
        // The follower only moves forward along its path: a backward or non-finite speed would take it off the curve.
        const float speed = settings->getFloatAttribute("MoveSpeed", MoveSpeed);
        if (std::isfinite(speed) && speed >= 0.0f)
            MoveSpeed = speed;
        else
            CLogOutput::Printf("WARNING: CObjectComponent_SplineFollower: MoveSpeed %g refused (a finite speed of 0 or "
                               "more is needed); keeping %g.\n",
                               static_cast<double>(speed), static_cast<double>(MoveSpeed));
        Looping = settings->getBoolAttribute("Looping", Looping);
    }
}

// Progress along the path is not written here, only the reference and settings that ReadFromXML
// takes.
void CObjectComponent_SplineFollower::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    CXmlUtil::WriteObjectReference(element, PathObject.Get(), true, CString("PathObject"));
    auto* settings = new CXmlElement(CString("Settings"));
    element.addChildElement(settings);
    settings->setAttribute(CString("DestroyOwnerOnFinish"), DestroyOwnerOnFinish);
    settings->setAttribute(CString("StartDelay"), StartDelay);
    settings->setAttribute(CString("MoveSpeed"), MoveSpeed);
    settings->setAttribute(CString("Looping"), Looping);
}
