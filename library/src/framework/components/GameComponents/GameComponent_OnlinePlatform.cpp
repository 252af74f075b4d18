#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_OnlinePlatform, &Class_CGameComponent)

CGameComponent_OnlinePlatform::CGameComponent_OnlinePlatform(const CIndexedString& name) : CGameComponent(name)
{
}
