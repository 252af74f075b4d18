#include "framework/components/ObjectComponent_BlobShadow.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_BlobShadow, &Class_CObjectComponentBase)
