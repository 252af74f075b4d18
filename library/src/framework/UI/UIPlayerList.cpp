/*
 * Shows one text line per player of the game's player manager. A scene change and each player
 * event lead to Rebuild, which throws the items away and makes them all again, so no item has to
 * be matched to a changed player.
 */
#include "framework/UI/UIPlayerList.h"

#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/game/GameFramework.h"
#include "framework/network/NetworkText.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIPlayerList, &Class_CListBoxWidget,
                                       return new CUIPlayerList(CString("listbox"));)

CUIPlayerList::CUIPlayerList(const CString& widgetName) : CListBoxWidget(widgetName), CPlayerEventListener(true)
{
}

// The listener base is constructed anew, not copied from the other list.
CUIPlayerList::CUIPlayerList(const CUIPlayerList& other) : CListBoxWidget(other), CPlayerEventListener(true)
{
}

CUIPlayerList::~CUIPlayerList() = default;

void CUIPlayerList::OnSceneChanged()
{
    CListBoxWidget::OnSceneChanged();
    Rebuild();
}

void CUIPlayerList::OnPlayerRegistered(CPlayer&)
{
    Rebuild();
}

void CUIPlayerList::OnPlayerUnregistered(CPlayer&)
{
    Rebuild();
}

void CUIPlayerList::OnPlayerModified(CPlayer&)
{
    Rebuild();
}

// Clears first, so that without a game or a player manager the list ends up empty.
void CUIPlayerList::Rebuild()
{
    ClearItems();
    CGameComponent_PlayerManager* players = CGameFramework::Game ? CGameFramework::StaticGetPlayerManager() : nullptr;
    if (!players)
        return;
    for (unsigned int i = 0; i < players->GetNumPlayers(); ++i)
    {
        CPlayer* player = players->GetPlayer(i);
        // A gap is skipped but keeps its number: with players 0 and 2 the items are 0 and 2,
        // matching the index in the macro below.
        if (!player)
            continue;
        // A remote player's name came over the network: no macro or colour tag of its own.
        const CString name = player->IsLocal() ? player->GetDisplayName() : NetworkText::Shown(player->GetDisplayName());
        auto* item = new CUITextWidget(CIndexedString(CString("playeritem"), CIndexedString::NoNumber),
                                       name + " [cddddddff] @(players." + CString::Printf("%u", i) +
                                           ".network.deviceinfo)");
        AddItem(i, *item);
        // Only a list on a screen sizes its items; OnSceneChanged rebuilds them.
        if (GetScreen())
            item->SetExtent(C2DVector(GetExtent().X, 24.0f));
    }
}
