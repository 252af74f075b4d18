/*
 * Registers the piano key as a button class, created with defaults.
 */
#include "framework/UI/UIPianoKey.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIPianoKey, &Class_CUIButton, return new CUIPianoKey();)
