#include "framework/components/ObjectComponent_WeaponBase.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_WeaponBase, &Class_CObjectComponentBase)
