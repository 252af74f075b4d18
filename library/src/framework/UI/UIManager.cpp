#include "framework/UI/UIManager.h"

IMPLEMENT_OBJECT_CLASS(CUIManager, &Class_CGameComponent)

CUIManager::CUIManager(const CIndexedString& name) : CGameComponent(name)
{
}
