#include "framework/audio/AudioSequenceFilter_MidiInput.h"

IMPLEMENT_OBJECT_CLASS(CAudioSequenceFilter_MidiInput, &Class_CObjectBase)
