#include "framework/audio/GameComponent_AudioSequencer.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_AudioSequencer, &Class_CGameComponent)
