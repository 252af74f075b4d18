#include "framework/components/ObjectComponent_Projectile.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Projectile, &Class_CObjectComponentBase)
