/*
 * Listens to the online platform between show and close and turns a submitted high score into a
 * call that shows the widget. The callback only sets a flag under a lock; Update picks it up, so
 * the widget is touched from the update and not from the callback.
 */
#include "framework/UI/UIWidgetComponent_ShowOnOnlineRequestSuccess.h"

#include "framework/UI/UIWidget.h"
#include "framework/game/GameFramework.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_ShowOnOnlineRequestSuccess, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_ShowOnOnlineRequestSuccess();)

namespace
{
CGameComponent_OnlinePlatform* Online()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(Class_CGameComponent_OnlinePlatform);
}
} // namespace

CUIWidgetComponent_ShowOnOnlineRequestSuccess::~CUIWidgetComponent_ShowOnOnlineRequestSuccess()
{
    // OnShow handed out a reference to this object, so it must be withdrawn before the object
    // goes.
    if (CGameComponent_OnlinePlatform* online = Online())
        online->UnregisterEventListener(*this);
}

void CUIWidgetComponent_ShowOnOnlineRequestSuccess::OnShow()
{
    if (CGameComponent_OnlinePlatform* online = Online())
        online->RegisterEventListener(*this);
}

void CUIWidgetComponent_ShowOnOnlineRequestSuccess::OnClose()
{
    // The flag stays as it is: a report not yet picked up is still acted on by the next Update.
    if (CGameComponent_OnlinePlatform* online = Online())
        online->UnregisterEventListener(*this);
}

void CUIWidgetComponent_ShowOnOnlineRequestSuccess::OnHighScoreSubmitted(const CString&, unsigned int)
{
    CThreadCriticalSection::CScopedLock hold(Lock);
    ScoreSubmitted = true;
}

void CUIWidgetComponent_ShowOnOnlineRequestSuccess::Update(float)
{
    bool show = false;
    {
        CThreadCriticalSection::CScopedLock hold(Lock);
        // Read and cleared under one lock, so a report can't slip in between the two and be lost.
        show = ScoreSubmitted;
        ScoreSubmitted = false;
    }
    // Shown outside the lock: the widget's show runs its components, which may call back.
    if (CUIWidget* widget = show ? GetOwner() : nullptr)
        widget->Show(nullptr);
}
