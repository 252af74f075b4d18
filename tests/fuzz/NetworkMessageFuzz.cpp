// A received game message, as the network component gets it from a peer: dispatched on a host and on a client to a
// table of replicated objects with and without physics bodies, with users 1 (this client) and 2 (a remote player)
// mapped, so that variables, player objects and created objects are reached too. The client also gets it a second
// time while it holds object messages for a level being loaded, and then handles what it held. One object is a racer,
// so that the race's checkpoint messages (their id and the host's times) are read too.

#include "fuzz/FuzzTargets.h"

#include "Components/ObjectComponent_CheckpointRacer.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "framework/network/GameComponent_Network.h"

#include <memory>

int FuzzNetworkMessage(uint8_t const* data, size_t size)
{
    CGameFramework* game = CGameFramework::Game;
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    if (!game || !network)
        return 0;
    CSmartPointer<CWorld> world(new CWorld);
    world->SetGame(game);
    auto* body = new CWorldObject(CIndexedString(CString("body"), CIndexedString::NoNumber));
    body->AddObjectComponent(*new CObjectComponent_BipedPhysics(CIndexedString(CString("p"), CIndexedString::NoNumber)),
                             true);
    auto* bare = new CWorldObject(CIndexedString(CString("bare"), CIndexedString::NoNumber));
    auto* racer = new CWorldObject(CIndexedString(CString("racer"), CIndexedString::NoNumber));
    racer->AddObjectComponent(
        *new CObjectComponent_CheckpointRacer(CIndexedString(CString("r"), CIndexedString::NoNumber)), true);
    world->AddObject(*body, true);
    world->AddObject(*bare, true);
    world->AddObject(*racer, true);
    network->AddReplicatedObject(*body);
    network->AddReplicatedObject(*bare);
    network->AddReplicatedObject(*racer);
    if (network->GetPlayerIndexOfUser(2) < 0)
    {
        network->OnNewUserMe(1);
        network->OnNewUser(2, CString("peer"));
    }
    // The bytes sit in a buffer of exactly their size: a read past the end is a finding.
    std::unique_ptr<unsigned char[]> copy(new unsigned char[size ? size : 1]);
    for (size_t i = 0; i < size; ++i)
        copy[i] = data[i];
    const unsigned int length = static_cast<unsigned int>(size);
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    network->ClientHandleUserMessage(copy.get(), length);
    network->HoldWorldMessages();
    network->ClientHandleUserMessage(copy.get(), length);
    network->ReleaseWorldMessages();
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_Host);
    network->ServerHandleUserMessage(copy.get(), length, 2);
    network->ClearOutgoingMessages();
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
    world->DeleteAllObjects();
    return 0;
}
