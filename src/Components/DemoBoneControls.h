#pragma once
// The clearing's bone controls, for the demo: player 0's tail (its "Tail" mesh, placed by trail nodes) logged as it
// trails the walking figure; the rolling barrel ("demo.objects.rollingbarrel") set going on its ball mover and logged
// at each turn with how far it came and how far its roll node turned it; and the inverse-kinematics test arm, laid in
// the clearing only while debug drawing is on, since its node draws its circling target as a debug cross.

#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

class CAnimationSource_RollMovement;
class CAnimationSource_Trail;
class CObjectComponent_Physics;
class CWorldObjectBase;

class CDemoBoneControls
{
public:
    // The barrel's speed along +Y as it is set going, in units a second.
    static constexpr float BarrelSpeed = 2.5f;
    // Where the test arm stands: on open ground east of the campfire, clear of the walks.
    static const C3DVector ArmPosition;
    static const char* const ArmTemplateFile;

    CDemoBoneControls();
    ~CDemoBoneControls();
    CDemoBoneControls(const CDemoBoneControls&) = delete;
    CDemoBoneControls& operator=(const CDemoBoneControls&) = delete;

    // After the world's update: nothing moves here but the barrel's push and the arm's coming and going.
    void Update(float dt);

private:
    void WatchTail(float dt);
    void WatchBarrel();
    void KeepArm();

    CWeakPointer<CAnimationSource_Trail> TailTip;
    // Seconds the player has walked since it last stood; the tail is logged once a walk, half a second in.
    float Walked = 0.0f;
    bool TailLogged = false;

    CWeakPointer<CObjectComponent_Physics> Barrel;
    CWeakPointer<CAnimationSource_RollMovement> Roll;
    C3DVector BarrelLast;
    float BarrelTravelled = 0.0f;
    float BarrelHeading = 0.0f;

    // Held here too: the world's listeners may remove it.
    CSmartPointer<CWorldObjectBase> Arm;
};
