#include "framework/UI/UIWidgetComponent_ShareSocialNetworkMessage.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_ShareSocialNetworkMessage, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_ShareSocialNetworkMessage();)
