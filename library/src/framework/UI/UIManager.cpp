#include "framework/UI/UIManager.h"

#include "framework/UI/UIScreen.h"

IMPLEMENT_OBJECT_CLASS(CUIManager, &Class_CGameComponent)

CUIManager::CUIManager(const CIndexedString& name) : CGameComponent(name)
{
}

void CUIManager::ShowScreen(CUIScreen& screen, const CString&, int, bool)
{
    Screens.emplace_back(&screen);
}

CUIScreen* CUIManager::GetTopScreen() const
{
    for (size_t i = Screens.size(); i-- > 0;)
        if (Screens[i])
            return Screens[i].Get();
    return nullptr;
}
