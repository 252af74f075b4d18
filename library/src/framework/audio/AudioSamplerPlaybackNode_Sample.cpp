#include "framework/audio/AudioSamplerPlaybackNode_Sample.h"

IMPLEMENT_OBJECT_CLASS(CAudioSamplerPlaybackNode_Sample, &Class_CObjectBase)
