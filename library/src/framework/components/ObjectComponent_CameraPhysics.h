#pragma once
// The mover of a camera that must not pass through scenery: it glides over the ground toward its commanded velocity,
// changing its planar speed by at most 20 units per second each update, climbs at the commanded rate, eases toward
// its target rotation, and slides along every element flagged as blocking the camera, sweeping a box around the
// camera in three passes. Sent to a position, it heads there in every later update.

#include "framework/components/ObjectComponent_Physics.h"

class CObjectComponent_CameraPhysics : public CObjectComponent_Physics
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_CameraPhysics(const CIndexedString& name) : CObjectComponent_Physics(name) {}

    // The physics part, then "use_ortho_bounds" (kept when absent).
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;
    // Where the next update would put the camera without collisions.
    C3DVector GetPredictedPosition(float dt) override;
    void CollidingUpdate(float dt);
    // The half extents of the swept box: from the first box primitive, from the camera's orthographic bounds, or
    // (50, 50, 55).
    C3DVector GetSweptBoxHalfExtents() const;

    bool UseOrthoBounds = false;

    // The largest change of planar speed per update, and the share of the way to the target rotation per update.
    static constexpr float SpeedChangePerUpdate = 20.0f;
    static constexpr float TurnShare = 0.35f;
    static constexpr int Passes = 3;

private:
    // The clamped planar speed s and unit ground direction d of the next step.
    void PlanarStep(float& speed, C3DVector& direction) const;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_CameraPhysics)
