#include "framework/UI/UIWidgetComponent_DownloadFile.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_DownloadFile, &Class_CUIWidgetComponent)
