#include "framework/components/ObjectComponent_BeamWeapon.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_BeamWeapon, &Class_CObjectComponent_Weapon)
