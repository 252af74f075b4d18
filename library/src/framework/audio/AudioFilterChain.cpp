#include "framework/audio/AudioFilterChain.h"

IMPLEMENT_OBJECT_CLASS(CAudioFilterChain, &Class_CObjectBase)
