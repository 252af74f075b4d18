#pragma once
// Asks the platform to connect external input devices.

#include "framework/UI/UIWidgetComponent_EventAction.h"

class CUIWidgetComponent_SyncDevices : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_SyncDevices() = default;

    void DoAction() override;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_SyncDevices)
