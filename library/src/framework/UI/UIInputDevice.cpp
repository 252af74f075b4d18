#include "framework/UI/UIInputDevice.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIInputDevice, &Class_CInputDevice)
