#include "framework/components/GameComponents/GameComponent_DownloadManager.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_DownloadManager, &Class_CGameComponent)
