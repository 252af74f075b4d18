#include "framework/components/ObjectComponent_Icon.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Icon, &Class_CObjectComponent_GraphicShape)
