/*
 * Retries on each update until a checkpoint race exists and the owning widget is fully shown, then
 * starts that race once and stays idle.
 */
#include "Components/UIWidgetComponent_SignalStartRace.h"

#include "Components/GameComponent_CheckPointRace.h"
#include "framework/UI/UIWidget.h"
#include "framework/game/GameFramework.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CUIWidgetComponent_SignalStartRace, &Class_CUIWidgetComponent,
                              return new CUIWidgetComponent_SignalStartRace();)

void CUIWidgetComponent_SignalStartRace::Update(float)
{
    if (RaceStarted)
        return;
    // Looked up afresh on each try, so a missing race only delays the start.
    CGameComponent_CheckPointRace* race =
        CGameFramework::StaticGetGameComponent<CGameComponent_CheckPointRace>(Class_CGameComponent_CheckPointRace);
    const CUIWidget* widget = GetOwner();
    if (!race || !widget || widget->GetTransitionState() != EWidgetTransitionState_Shown)
        return;
    // Set first: a racer's start may close the screen and so destroy this component.
    RaceStarted = true;
    race->StartRace();
}
