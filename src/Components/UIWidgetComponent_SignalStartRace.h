#pragma once
// Starts the race once, when the screen widget it belongs to has finished showing (its transition in done). The start
// screen of a race that does not start by itself carries one.

#include "framework/UI/UIWidgetComponent.h"

class CUIWidgetComponent_SignalStartRace : public CUIWidgetComponent
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_SignalStartRace() = default;

    void Update(float dt) override;

    bool HasStartedRace() const { return RaceStarted; }

private:
    // Never reset: a new screen instance brings a new component.
    bool RaceStarted = false;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_SignalStartRace)
