#include "framework/components/ObjectComponent_LensFlare.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_LensFlare, &Class_CObjectComponentBase)
