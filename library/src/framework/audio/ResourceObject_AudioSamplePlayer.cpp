#include "framework/audio/ResourceObject_AudioSamplePlayer.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_AudioSamplePlayer, &Class_CResourceObject, return new CResourceObject_AudioSamplePlayer(CString::EmptyString);)
