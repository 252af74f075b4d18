#include "framework/components/ObjectComponent_Ammo.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Ammo, &Class_CObjectComponentBase)
