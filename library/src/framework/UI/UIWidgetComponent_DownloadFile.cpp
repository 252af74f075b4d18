#include "framework/UI/UIWidgetComponent_DownloadFile.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_DownloadFile, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_DownloadFile();)
