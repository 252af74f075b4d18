#include "framework/components/ObjectComponent_Physics.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Physics, &Class_CObjectComponentBase)
