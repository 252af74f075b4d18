#include "framework/audio/AudioSamplerPlaybackNode_Mixer.h"

IMPLEMENT_OBJECT_CLASS(CAudioSamplerPlaybackNode_Mixer, &Class_CObjectBase)
