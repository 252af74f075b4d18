/*
 * Hands the navigator's exit event on to the global application object.
 */
#include "Platform/Platform_Blackberry/Platform.h"

#include "framework/game/Application.h"

void CPlatform::ExitApp()
{
    if (QELApplication::GlobalApplication)
        QELApplication::GlobalApplication->SystemRequestedShutdown();
}
