#pragma once
// A movable barrier in a flat 320 x 480 play field (y up): pressing on it (mouse button or Space) grabs it, and while
// held it slides along a path of line segments read from a 2D vector scene, snapping to the point nearest the cursor
// and turning with the segment it is on.

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

class CResourceObject_CollisionMesh2D;

class CObjectComponent_BarrierPathPhysics : public CObjectComponent_Physics
{
public:
    DECLARE_OBJECT_CLASS()

    // Play-field size the normalised cursor maps to.
    static constexpr float FieldWidth = 320.0f;
    static constexpr float FieldHeight = 480.0f;
    // A drag searches this many segments from WindowBack before the current one.
    static const int WindowSize = 15;
    static const int WindowBack = 7;

    explicit CObjectComponent_BarrierPathPhysics(const CIndexedString& name);
    ~CObjectComponent_BarrierPathPhysics() override;

    // The physics XML, "ReorientToLine", and any "SVGPath" children ("Resource"): the last one that loads wins.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;
    // Remembers the owner's yaw and puts the owner on the start of the path.
    void OnActivate() override;
    // The base drawing, then every path segment at z 1.
    void RenderCollision(CSceneGraph& graph) override;
    // The barrier only moves when dragged: it stays where it is.
    C3DVector GetPredictedPosition(float t) override;

    // Replaces the path (null allowed); the component takes a reference.
    void SetPath(CResourceObject_CollisionMesh2D* path);
    CResourceObject_CollisionMesh2D* GetPath() const { return Path.Get(); }
    int GetCurrentSegment() const { return CurrentSegment; }
    bool IsDragging() const { return Dragging; }
    bool GetReorientToLine() const { return ReorientToLine; }

    // The nearest point of the segment a..b to p.
    static C2DVector NearestPointOnSegment(const C2DVector& a, const C2DVector& b, const C2DVector& p);

private:
    // Grab test for a press at p (play-field units).
    bool IsOnBarrier(const C2DVector& p) const;
    // Snaps the owner to the path near p.
    void DragTo(const C2DVector& p);

    CSmartPointer<CResourceObject_CollisionMesh2D> Path;
    float InitialYaw = 0.0f;
    float FirstSegmentAngle = 0.0f;
    int CurrentSegment = 0;
    bool Dragging = false;
    bool ReorientToLine = false;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_BarrierPathPhysics)
