#include "framework/components/ObjectComponent_SpawnerPool.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_SpawnerPool, &Class_CObjectComponentBase)
