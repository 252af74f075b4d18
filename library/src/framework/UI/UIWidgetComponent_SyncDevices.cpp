/*
 * Passes the event action straight on to the platform input layer; it has no settings to read or
 * write.
 */
#include "framework/UI/UIWidgetComponent_SyncDevices.h"

#include "Platform/Platform_Blackberry/PlatformInput.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SyncDevices, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_SyncDevices();)

void CUIWidgetComponent_SyncDevices::DoAction()
{
    CPlatformInput::ConnectExternalDevices();
}
