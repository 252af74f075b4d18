/*
 * Writes the weapon's aim into the inherited Rotation on each update, which the single-bone
 * control's BuildPose then applies to the bone while UseRotation is on.
 */
#include "framework/graphics/Animation/AnimationSource_WeaponAim.h"

#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Matrix.h"

#include <cmath>

void CAnimationSource_WeaponAim::Update(float)
{
    CWorldObjectBase* owner = GetWorldObject();
    const CObjectComponent_ProjectileWeapon* weapon =
        owner ? CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*owner, 0, CString::EmptyString) : nullptr;
    if (!weapon)
        return;
    if (!weapon->GetAimDirectionOverride())
    {
        Rotation = CQuaternion();
        return;
    }
    const CEulerRotation aim = weapon->GetAimDirection().ToEuler();
    CEulerRotation facing;
    CMatrix3(owner->GetRotation()).ToEuler(facing);
    // Angles are subtracted one by one: an aim yaw of 90 with a facing yaw of 30 leaves 60. A
    // difference beyond half a turn needs no wrapping, since the matrix built from it describes
    // the same turn.
    const CEulerRotation relative(aim.Yaw - facing.Yaw, aim.Pitch - facing.Pitch, aim.Roll - facing.Roll);
    const CQuaternion q{CMatrix3(relative)};
    const float length = std::sqrt(q | q);
    // A rotation matrix always gives a unit quaternion up to rounding; the guard only keeps NaN out.
    Rotation = length > 0.0f ? q * (1.0f / length) : CQuaternion();
}
