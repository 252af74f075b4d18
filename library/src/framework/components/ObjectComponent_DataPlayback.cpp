#include "framework/components/ObjectComponent_DataPlayback.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_DataPlayback, &Class_CObjectComponentBase)
