#pragma once
// Shows its widget once a high score has been submitted while it was shown: reports between two frames make one show.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"

class CUIWidgetComponent_ShowOnOnlineRequestSuccess : public CUIWidgetComponent, public COnlinePlatformEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_ShowOnOnlineRequestSuccess() = default;
    // Leaves the online component when destroyed while shown.
    ~CUIWidgetComponent_ShowOnOnlineRequestSuccess() override;

    void Update(float dt) override;
    void OnShow() override;
    void OnClose() override;
    void OnHighScoreSubmitted(const CString& leaderboard, unsigned int position) override;

private:
    CThreadCriticalSection Lock;
    bool ScoreSubmitted = false;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_ShowOnOnlineRequestSuccess)
