#pragma once
// Leaves the network game: a host unregisters and stops its server, a client stops; otherwise nothing.

#include "framework/UI/UIWidgetComponent_EventAction.h"

class CUIWidgetComponent_DisconnectMultiplayer : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_DisconnectMultiplayer() = default;

    void DoAction() override;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_DisconnectMultiplayer)
