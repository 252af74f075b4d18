/*
 * Keeps one gate of a race known to the race component and hands a racer on to the gate after it.
 * Activation of the owner enters it under CheckpointID, removal from the world takes it out, and
 * in between a collision moves the racer's target on to NextCheckpointID. The world offset is a
 * cached product of the owner's rotation and TargetOffset, refreshed on moves and on activation
 * rather than when it is asked for. The ids should be read before the owner is activated, because
 * reading them registers nothing.
 */
#include "Components/ObjectComponent_CheckpointRaceCheckpoint.h"

#include "Components/GameComponent_CheckPointRace.h"
#include "Components/ObjectComponent_CheckpointRacer.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_CheckpointRaceCheckpoint, &Class_CObjectComponent_Checkpoint)

namespace
{
CGameComponent_CheckPointRace* FindRace()
{
    // Looked up at each use rather than held, so no pointer to a race can go stale here; both
    // callers test the result for null.
    return CGameFramework::StaticGetGameComponent<CGameComponent_CheckPointRace>(Class_CGameComponent_CheckPointRace);
}
} // namespace

CObjectComponent_CheckpointRaceCheckpoint::CObjectComponent_CheckpointRaceCheckpoint(const CIndexedString& name)
    : CObjectComponent_Checkpoint(name)
{
}

void CObjectComponent_CheckpointRaceCheckpoint::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_Checkpoint::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Checkpoint"))
        {
            // Read as ints, as they are written: -1 becomes the largest id, which the race refuses.
            CheckpointID = static_cast<unsigned int>(
                child->getIntAttribute("CheckpointID", static_cast<int>(CheckpointID)));
            NextCheckpointID = static_cast<unsigned int>(
                child->getIntAttribute("NextCheckpointID", static_cast<int>(NextCheckpointID)));
        }
        else if (child->hasTagName("TargetOffset"))
        {
            // Changes only the local offset: the world one stays as it was until the owner next
            // moves or is activated.
            CXmlUtil::ReadXML3DVector(TargetOffset, *child);
        }
    }
}

void CObjectComponent_CheckpointRaceCheckpoint::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_Checkpoint::WriteToXML(element, full);
    auto* ids = new CXmlElement(CString("Checkpoint"));
    // Written as ints to match the reader: the largest id goes out as -1 and comes back as the
    // same id.
    ids->setAttribute(CString("CheckpointID"), static_cast<int>(CheckpointID));
    ids->setAttribute(CString("NextCheckpointID"), static_cast<int>(NextCheckpointID));
    element.addChildElement(ids);
    auto* offset = new CXmlElement(CString("TargetOffset"));
    CXmlUtil::WriteXML3DVector(*offset, TargetOffset, false, CString::EmptyString);
    element.addChildElement(offset);
}

void CObjectComponent_CheckpointRaceCheckpoint::UpdateWorldTargetOffset()
{
    const CWorldObjectBase* owner = GetOwner();
    // Only the rotation is applied here, and GetTargetPosition adds the position. A half turn
    // about z makes an offset of (100, 0, 0) into (-100, 0, 0).
    WorldTargetOffset = owner ? owner->GetRotation().RotateVector(TargetOffset) : TargetOffset;
}

void CObjectComponent_CheckpointRaceCheckpoint::OnOwnerMove()
{
    CObjectComponent_Checkpoint::OnOwnerMove();
    UpdateWorldTargetOffset();
}

void CObjectComponent_CheckpointRaceCheckpoint::OnOwnerActivated()
{
    CObjectComponent_Checkpoint::OnOwnerActivated();
    UpdateWorldTargetOffset();
    if (CGameComponent_CheckPointRace* race = FindRace())
        race->SetCheckpoint(CheckpointID, GetOwner());
}

void CObjectComponent_CheckpointRaceCheckpoint::OnOwnerRemovedFromWorld()
{
    CObjectComponent_Checkpoint::OnOwnerRemovedFromWorld();
    // Only its own entry: another checkpoint given the same id keeps its registration.
    CGameComponent_CheckPointRace* race = FindRace();
    if (race && race->GetCheckPoint(CheckpointID) == GetOwner())
        race->RemoveCheckpoint(CheckpointID);
}

void CObjectComponent_CheckpointRaceCheckpoint::OnPhysicsCollision(CObjectComponent_Physics&,
                                                                  CObjectComponent_Physics& other)
{
    CWorldObjectBase* toucher = other.GetOwner();
    auto* racer = toucher ? static_cast<CObjectComponent_CheckpointRacer*>(
                                toucher->GetObjectComponent(Class_CObjectComponent_CheckpointRacer))
                          : nullptr;
    // Once the target has moved on, further contacts with the same gate no longer match, so a car
    // that rests against it for several collision calls is advanced by the first.
    if (!racer || racer->GetNextCheckpointID() != CheckpointID)
        return;
    // The racer may finish and its listeners end the race or remove this checkpoint: nothing of this is used after.
    racer->SetNextCheckpointID(NextCheckpointID);
}

C3DVector CObjectComponent_CheckpointRaceCheckpoint::GetTargetPosition() const
{
    const CWorldObjectBase* owner = GetOwner();
    return (owner ? owner->GetPosition() : C3DVector()) + WorldTargetOffset;
}
