#include "framework/UI/UIWidgetComponent_OnlinePlatformSubmitScore.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_OnlinePlatformSubmitScore, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_OnlinePlatformSubmitScore();)
