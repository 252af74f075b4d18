/*
 * Ends a sleep animation by putting the object into its sleeping state: mesh hidden, brain
 * property set. Deactivate does not ask how the action ended, so a cancelled one leaves the object
 * asleep too.
 */
#include "framework/AI/WorldObjectAction_GotoSleep.h"

#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/WorldObjectBase.h"

void SetSleepingProperty(CWorldObjectBase* object, bool sleeping)
{
    auto* brain = object ? dynamic_cast<CObjectComponent_AIBrain*>(
                               object->GetObjectComponent(Class_CObjectComponent_AIBrain))
                         : nullptr;
    static const CIndexedString Name(CString("IsSleeping"), CIndexedString::NoNumber);
    // The typed lookup doubles as an existence test, so a brain without a boolean of this name is
    // left unchanged.
    if (!brain || !brain->GetProperty<CProperty_Bool>(Name))
        return;
    const CProperty_Bool value(sleeping);
    brain->SetProperty(Name, &value);
}

// Plays once without blending in, finishes at once if the animation cannot be played, and stops
// the object's motion when it starts.
CWorldObjectAction_GotoSleep::CWorldObjectAction_GotoSleep(CWorldObjectBase& object)
    : CWorldObjectAction_PlayAnimation(object, CString("gotosleep"), false, 0.0f, -1.0f, true, true)
{
}

void CWorldObjectAction_GotoSleep::Deactivate()
{
    CWorldObjectAction_PlayAnimation::Deactivate();
    // The listeners told meanwhile may have removed the object or its parts: everything is looked up afresh.
    CWorldObjectBase* object = Object.Get();
    if (auto* mesh = object ? dynamic_cast<CObjectComponent_SkeletalMesh*>(
                                  object->GetObjectComponent(Class_CObjectComponent_SkeletalMesh))
                            : nullptr)
        mesh->SetVisible(false);
    SetSleepingProperty(Object.Get(), true);
}
