#include "framework/camera/CameraGroup.h"

IMPLEMENT_OBJECT_CLASS(CCameraGroup, &Class_CWorldObject)
