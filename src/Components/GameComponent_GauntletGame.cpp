/*
 * Ties the gauntlet mode to the framework through per-frame, world and script callbacks. Update
 * copies the first player's health into the game's property tree. PreWorldActivate starts
 * listening to a world and fills PowerupScreens, which GetPowerupScreen then serves by type. From
 * then on an object added to such a world passes a chain of tests before it goes to the network
 * component. ListenedWorlds mirrors the registrations: it gains an entry in PreWorldActivate,
 * loses it in OnWorldDestroy, and the destructor unregisters from whatever is left.
 */
#include "Components/GameComponent_GauntletGame.h"

#include "Components/GauntletPathingUtils.h"
#include "Components/ObjectComponent_GauntletLevelGenerator.h"
#include "Components/ObjectComponent_GauntletPushablePhysics.h"
#include "framework/UI/UIScreen.h"
#include "framework/camera/StandardCamera.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_2DTileMap.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/Script.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"
#include "framework/network/GameComponent_Network.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(CGameComponent_GauntletGame, &Class_CGameComponent)

namespace
{
// A pair of nulls closes this table and the next; a new entry goes before it.
const ScriptFuncInfo GauntletFunctions[] = {
    {CObjectComponent_GauntletLevelGenerator::ScriptGenerateWorld, "GauntletGenerateWorld"},
    {CGauntletPathingUtils::ScriptGetFallbackPathingDestination, "GauntletGetFallbackPathingDestination"},
    {nullptr, nullptr}};
const ScriptFuncInfo GauntletObjectMethods[] = {
    {CObjectComponent_GauntletPushablePhysics::ScriptSetPushable, "SetPushable"},
    {CObjectComponent_GauntletGamePowerup::ScriptTriggerPowerup, "TriggerPowerup"},
    {nullptr, nullptr}};

// Drops the world from the list, with every world already gone.
void ForgetWorld(std::vector<CWeakPointer<CWorld>>& worlds, const CWorld& world)
{
    // A weak pointer whose world is gone gives null, so one pass drops both kinds: from A, gone,
    // B, forgetting A leaves only B.
    worlds.erase(std::remove_if(worlds.begin(), worlds.end(),
                                [&](const CWeakPointer<CWorld>& w) { return !w.Get() || w.Get() == &world; }),
                 worlds.end());
}
} // namespace

CGameComponent_GauntletGame::CGameComponent_GauntletGame(const CIndexedString& name) : CGameComponent(name) {}

CGameComponent_GauntletGame::~CGameComponent_GauntletGame()
{
    for (const CWeakPointer<CWorld>& world : ListenedWorlds)
        if (CWorld* alive = world.Get())
            alive->RemoveWorldChangeListener(*this);
}

void CGameComponent_GauntletGame::Update(float dt)
{
    CGameComponent::Update(dt);
    // Each link may be missing, for instance while a player has no object; the property then keeps
    // its last value.
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    CWorldObjectBase* object = player ? player->GetWorldObject() : nullptr;
    CGameFramework* game = CGameFramework::Game.Get();
    if (!object || !game)
        return;
    const CObjectComponent_Health* health = object->GetHealthComponent();
    // The cap is the largest float below 2^31, so the cast stays inside int: 99.9 gives 99 and
    // 3000000000 gives 2147483520.
    const float value = health ? health->GetHealth() : 0.0f;
    // Truncated; below zero (or not a number) reads as 0.
    const int shown = value > 0.0f ? static_cast<int>(std::min(value, 2147483520.0f)) : 0;
    // The path is split once: this runs every frame, and a warm frame takes no heap block.
    static const std::vector<CString> healthPath = CPropertyTree::SplitPath(CString("game.player0.health"));
    game->GetGameProperties().SetProperty(healthPath, CProperty_Int(shown));
}

void CGameComponent_GauntletGame::PreWorldActivate(CWorld& world)
{
    CGameComponent::PreWorldActivate(world);
    world.AddWorldChangeListener(*this);
    // Taken out before it is added, so a world activated twice has one entry.
    ForgetWorld(ListenedWorlds, world);
    ListenedWorlds.emplace_back(&world);
    for (unsigned int t = 0; t < CEnumClass_EGauntletGamePowerup::NumValues; ++t)
    {
        const CString path = CString("~/ui/powerups/") +
                             CEnumClass_EGauntletGamePowerup::GetString(static_cast<EGauntletGamePowerup>(t)) + ".obx";
        auto* screenTemplate = dynamic_cast<CResourceObject_ObjectTemplate*>(
            CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ObjectTemplate, false));
        if (!screenTemplate)
            continue;
        CSmartPointer<CObjectBase> made = screenTemplate->CreateObjectInstance(&Class_CUIScreen);
        // The slot is overwritten even when the made object is no CUIScreen: the cast gives null,
        // and GetPowerupScreen then returns null for that type.
        PowerupScreens[t] = dynamic_cast<CUIScreen*>(made.Get());
    }
}

void CGameComponent_GauntletGame::OnWorldDestroy(CWorld& world)
{
    CGameComponent::OnWorldDestroy(world);
    // Unregistered and forgotten together, so the destructor has nothing left to do for this
    // world.
    world.RemoveWorldChangeListener(*this);
    ForgetWorld(ListenedWorlds, world);
}

void CGameComponent_GauntletGame::OnObjectAddedToWorld(CWorld&, CWorldObjectBase& object)
{
    // Only the server replicates, so a client's own spawns stop here.
    if (!CObjectComponentBase::IsNetworkServer() || !object.IsTransient())
        return;
    if (object.GetClass().IsA(Class_CStandardCamera))
        return;
    // The lookup sees the players as they are at this moment: an object must already belong to its
    // player to be left out.
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    if (players && players->GetPlayerFromWorldObject(object))
        return;
    if (CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem())
        network->ReplicateWorldObject(object);
}

void CGameComponent_GauntletGame::OnObjectRemovedFromWorld(CWorld&, CWorldObjectBase&) {}

void CGameComponent_GauntletGame::RegisterScriptFunctions(void* instance, CScript* script) const
{
    CGameComponent::RegisterScriptFunctions(instance, script);
    if (!script)
        return;
    CObjectComponent_2DTileMap::RegisterScriptFunctions(instance, script);
    script->Register(GauntletFunctions);
    script->RegisterScriptObjectMethods(GauntletObjectMethods);
}

CUIScreen* CGameComponent_GauntletGame::GetPowerupScreen(EGauntletGamePowerup type) const
{
    // Unsigned, so one comparison covers both ends: -1 would become 4294967295 and be refused like
    // any value past the table.
    const unsigned int index = static_cast<unsigned int>(type);
    return index < CEnumClass_EGauntletGamePowerup::NumValues ? PowerupScreens[index].Get() : nullptr;
}
