#pragma once
// How the renderer backend reports misuse: "Assert!" through RQWarning with the failed expression, then the debugger
// break hook; the caller goes on with its fallback.

#include "Platform/Platform_Blackberry/PlatformServices.h"

// The condition, so callers can write `if (!RenderCheck(...))`.
inline bool RenderCheck(bool condition, const char* expression, const char* file, int line)
{
    if (!condition)
    {
        RQWarning(false, expression, file, line, "Assert!");
        RQDebugBreak();
    }
    return condition;
}

#define RENDER_CHECK(condition, expression) RenderCheck((condition), (expression), __FILE__, __LINE__)
