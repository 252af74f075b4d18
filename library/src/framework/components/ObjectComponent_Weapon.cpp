#include "framework/components/ObjectComponent_Weapon.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Weapon, &Class_CObjectComponent_WeaponBase)
