#include "framework/audio/AudioSequencerFilter_TestMidiGen.h"

IMPLEMENT_OBJECT_CLASS(CAudioSequencerFilter_TestMidiGen, &Class_CObjectBase)
