/*
 * Plays the waking animation and restores what sleep had changed: the mesh becomes visible during
 * playback or at the latest on deactivation, which also clears the sleeping property.
 */
#include "framework/AI/WorldObjectAction_WakeUp.h"

#include "framework/AI/WorldObjectAction_GotoSleep.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/WorldObjectBase.h"

CWorldObjectAction_WakeUp::CWorldObjectAction_WakeUp(CWorldObjectBase& object)
    : CWorldObjectAction_PlayAnimation(object, CString("wakeup"), false, 0.0f, 0.2f, true, true)
{
}

void CWorldObjectAction_WakeUp::Update(float dt)
{
    CWorldObjectAction_PlayAnimation::Update(dt);
    // In a sequence of 2 s, 0.08 s is 0.04 and stays hidden, while 0.12 s is 0.06 and shows the
    // mesh.
    if (!MeshShown && GetPercentageComplete() > 0.05f)
        ShowMesh();
}

void CWorldObjectAction_WakeUp::Deactivate()
{
    CWorldObjectAction_PlayAnimation::Deactivate();
    // Ended before the mesh came back (cancelled, or a sequence that never played): the character is awake anyway.
    if (!MeshShown)
        ShowMesh();
    SetSleepingProperty(Object.Get(), false);
}

void CWorldObjectAction_WakeUp::ShowMesh()
{
    // Set before the lookup, so an owner without a skeletal mesh is not searched again on each
    // update.
    MeshShown = true;
    CWorldObjectBase* object = Object.Get();
    if (auto* mesh = object ? dynamic_cast<CObjectComponent_SkeletalMesh*>(
                                  object->GetObjectComponent(Class_CObjectComponent_SkeletalMesh))
                            : nullptr)
        mesh->SetVisible(true);
}
