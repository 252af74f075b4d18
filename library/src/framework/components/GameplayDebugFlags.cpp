/*
 * Holds the perception debug switch, off until something flips it.
 */
#include "framework/components/GameplayDebugFlags.h"

bool GDebugPerception = false;
