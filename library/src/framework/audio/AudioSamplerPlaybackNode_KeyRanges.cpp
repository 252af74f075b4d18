#include "framework/audio/AudioSamplerPlaybackNode_KeyRanges.h"

IMPLEMENT_OBJECT_CLASS(CAudioSamplerPlaybackNode_KeyRanges, &Class_CObjectBase)
