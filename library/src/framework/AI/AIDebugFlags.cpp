/*
 * Defines the AI debug drawing switches; each one starts off.
 */
#include "framework/AI/AIDebugFlags.h"

bool GDrawDebugLines = false;
bool GDebugRenderPathData = false;
bool GAIBrainDrawDebugInfo = false;
bool GDrawDADebug = false;
