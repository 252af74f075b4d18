/*
 * Ends the running network session when the chosen event happens, picking the calls by the network
 * mode, which is read once before anything is stopped.
 */
#include "framework/UI/UIWidgetComponent_DisconnectMultiplayer.h"

#include "framework/game/GameFramework.h"
#include "framework/network/GameComponent_Network.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_DisconnectMultiplayer, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_DisconnectMultiplayer();)

void CUIWidgetComponent_DisconnectMultiplayer::DoAction()
{
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    if (!network)
        return;
    const int role = network->GetNetworkMode();
    if (role == CGameComponent_Network::NetworkMode_Host)
    {
        // The server is unregistered first, while it still runs, and stopped afterwards.
        network->UnregisterServer();
        network->StopServer();
    }
    else if (role == CGameComponent_Network::NetworkMode_Client)
        network->StopClient();
}
