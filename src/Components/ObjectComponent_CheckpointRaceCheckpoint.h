#pragma once
// One checkpoint of a race: registers its owner under its id with the race component while the owner is in the
// world, names the checkpoint that follows it, and advances a racer that touches it while heading for it. A racer
// touching any other checkpoint is ignored, so checkpoints count only in their chain's order.

#include "framework/components/ObjectComponent_Checkpoint.h"
#include "framework/math/Vector.h"

class CObjectComponent_CheckpointRaceCheckpoint : public CObjectComponent_Checkpoint
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_CheckpointRaceCheckpoint(const CIndexedString& name);

    // The checkpoint part, then "Checkpoint" (CheckpointID, NextCheckpointID) and "TargetOffset" (x, y, z); what
    // is missing keeps its value.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void OnOwnerMove() override;
    void OnOwnerActivated() override;
    void OnOwnerRemovedFromWorld() override;
    // Replaces the respawn checkpoint's handling: only the racer heading for this checkpoint is advanced.
    void OnPhysicsCollision(CObjectComponent_Physics& own, CObjectComponent_Physics& other) override;

    // Where racers aim for: the owner's position plus the offset turned with the owner.
    C3DVector GetTargetPosition() const;
    const C3DVector& GetWorldTargetOffset() const { return WorldTargetOffset; }

    unsigned int CheckpointID = 0;
    unsigned int NextCheckpointID = 1;
    // In the owner's axes.
    C3DVector TargetOffset;

private:
    void UpdateWorldTargetOffset();

    C3DVector WorldTargetOffset;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_CheckpointRaceCheckpoint)
