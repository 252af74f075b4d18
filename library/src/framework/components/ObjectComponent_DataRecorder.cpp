#include "framework/components/ObjectComponent_DataRecorder.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_DataRecorder, &Class_CObjectComponentBase)
