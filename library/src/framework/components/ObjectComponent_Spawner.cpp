#include "framework/components/ObjectComponent_Spawner.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Spawner, &Class_CObjectComponentBase)
