#include "framework/components/ObjectComponent_LensBlob.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_LensBlob, &Class_CObjectComponentBase)
