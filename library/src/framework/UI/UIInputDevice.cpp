#include "framework/UI/UIInputDevice.h"

IMPLEMENT_OBJECT_CLASS(CUIInputDevice, &Class_CInputDevice)
