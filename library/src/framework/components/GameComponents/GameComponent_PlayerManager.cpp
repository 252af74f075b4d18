/*
 * Keeps the list of players, ties each to an object in the world and tells listeners when that
 * changes. During world activation PreWorldActivate hands existing objects to players and spawns
 * objects for those left without, and PostWorldActivate then announces the pairs. A player's
 * position in the list is its number for scripts, game properties, entry points and the spawn
 * offset. Listeners are kept as raw pointers and must leave before they die, while players are
 * held by smart pointers during callbacks, since a listener may drop them from the list.
 */
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"

#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/Script.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

#include <cmath>
#include <limits>

// The class records are built by the central registration unit.

namespace
{
const char* const SourceFile = "GameComponent_PlayerManager.cpp";

// The object's first component of the class that is not on its way out.
template <class T> T* LiveComponent(const CWorldObjectBase& object, const CClass& type)
{
    // The index counts components of the given class, so the first null ends the search; the total
    // number of components is merely an upper bound.
    for (unsigned int i = 0; i < object.GetNumComponents(); ++i)
    {
        CObjectComponentBase* component = object.GetObjectComponent(i, type);
        if (!component)
            return nullptr;
        if (!component->IsPendingRemoval())
            return dynamic_cast<T*>(component);
    }
    return nullptr;
}

int luaGetPlayerWorldObject(CScript* script)
{
    const int index = script->GetIntArgument(0, false, 0);
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    // A negative index is turned away before the conversion, which would make a huge number of it.
    CPlayer* player = players && index >= 0 ? players->GetPlayer(static_cast<unsigned int>(index)) : nullptr;
    if (!player || !player->GetWorldObject())
        return 0;
    // Level scripts ask for the player every frame.
    return script->PushKept(player->GetWorldObject());
}

const ScriptFuncInfo PlayerManagerLuaFuncs[] = {
    {luaGetPlayerWorldObject, "GetPlayerWorldObject"},
    {nullptr, nullptr},
};
} // namespace

CPlayer::CPlayer(const CString& displayName, bool local)
    : CObjectBase(Class_CObjectBase.GetUniqueObjectName()), DisplayName(displayName), Local(local)
{
}

CPlayer::~CPlayer() = default;

// Tells no listener. SetPlayerWorldObject is the route that announces the change.
void CPlayer::SetWorldObject(CWorldObjectBase* object)
{
    if (WorldObject.Get() != object)
        WorldObject = object;
}

void CPlayer::SetEntryPoint(CObjectComponent_WorldEntryPoint* entryPoint)
{
    if (EntryPoint.Get() != entryPoint)
        EntryPoint = entryPoint;
}

CPlayerEventListener::CPlayerEventListener(bool autoRegister) : AutoRegistered(autoRegister)
{
    if (AutoRegistered)
        RegisterForPlayerEvents();
}

// Only automatic registration is undone here. A listener registered by hand must unregister itself
// before it is destroyed, or the manager keeps a dangling pointer.
CPlayerEventListener::~CPlayerEventListener()
{
    if (AutoRegistered)
        UnregisterForPlayerEvents();
}

// Without a game or a player manager this does nothing and is not tried again, so a listener
// created too early has to register itself later.
void CPlayerEventListener::RegisterForPlayerEvents()
{
    if (CGameFramework::Game)
        if (CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager())
            players->RegisterPlayerEventListener(*this);
}

void CPlayerEventListener::UnregisterForPlayerEvents()
{
    // A listener may outlive the game or its manager; then there is no list left to leave.
    if (CGameFramework::Game)
        if (CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager())
            players->UnregisterPlayerEventListener(*this);
}

// The given name is ignored.
CGameComponent_PlayerManager::CGameComponent_PlayerManager(const CIndexedString&)
    : CGameComponent(CIndexedString("Players", CIndexedString::NoNumber))
{
}

CGameComponent_PlayerManager::~CGameComponent_PlayerManager()
{
    // The list is swapped out first, so anything that runs while the players are destroyed finds
    // it empty. The players are deleted outright, not just released, and listeners are not told.
    std::vector<CSmartPointer<CPlayer> > players;
    players.swap(Players);
    for (CSmartPointer<CPlayer>& player : players)
        delete player.Get();
}

template <class F> void CGameComponent_PlayerManager::TellListeners(F&& tell) const
{
    // Callbacks may register or unregister listeners, so the loop runs over a copy. The check
    // against the live list skips one that an earlier callback removed and perhaps destroyed; one
    // added meanwhile is not told this time.
    const std::vector<CPlayerEventListener*> copy(Listeners.begin(), Listeners.end());
    for (CPlayerEventListener* listener : copy)
        if (Listeners.count(listener))
            tell(*listener);
}

// The list keeps the new player alive, and listeners have heard of it before this returns.
CPlayer* CGameComponent_PlayerManager::CreateNewPlayer(const CString& name, bool local)
{
    CPlayer* player = new CPlayer(name, local);
    RegisterPlayer(*player);
    return player;
}

void CGameComponent_PlayerManager::RegisterPlayer(CPlayer& player)
{
    // A second registration is ignored, so a player has one index and is announced once.
    if (IsPlayerRegistered(player))
        return;
    Players.emplace_back(&player);
    TellListeners([&player](CPlayerEventListener& listener) { listener.OnPlayerRegistered(player); });
}

void CGameComponent_PlayerManager::UnregisterPlayer(CPlayer& player)
{
    // Alive until everyone has heard: the list may have held the last reference.
    const CSmartPointer<CPlayer> hold(&player);
    for (auto it = Players.begin(); it != Players.end(); ++it)
    {
        if (it->Get() == &player)
        {
            // Later players move down by one: after removing index 0 of three, the former 1 and 2
            // become 0 and 1. The iterator is invalid after the erase, so the loop must end here.
            Players.erase(it);
            break;
        }
    }
    TellListeners([&player](CPlayerEventListener& listener) { listener.OnPlayerUnregistered(player); });
}

bool CGameComponent_PlayerManager::IsPlayerRegistered(const CPlayer& player) const
{
    return GetPlayerIndex(&player) >= 0;
}

int CGameComponent_PlayerManager::GetPlayerIndex(const CPlayer* player) const
{
    // A null argument gives -1 even when a slot in the list is null.
    for (size_t i = 0; i < Players.size(); ++i)
        if (player && Players[i].Get() == player)
            return static_cast<int>(i);
    return -1;
}

CPlayer* CGameComponent_PlayerManager::GetPlayerFromWorldObject(const CWorldObjectBase& object) const
{
    for (const CSmartPointer<CPlayer>& player : Players)
        if (player && player->GetWorldObject() == &object)
            return player.Get();
    return nullptr;
}

void CGameComponent_PlayerManager::SetPlayerWorldObject(unsigned int index, CWorldObjectBase* object)
{
    CPlayer* player = GetPlayer(index);
    if (!player || player->GetWorldObject() == object)
        return;
    // A listener may unregister the player during the calls below and so drop its last reference.
    const CSmartPointer<CPlayer> hold(player);
    // Told before the change, so listeners can still read the old object from the player.
    if (player->GetWorldObject())
        TellListeners([player](CPlayerEventListener& listener) { listener.OnPlayerRemovedFromWorld(*player); });
    player->SetWorldObject(object);
    // The player must already have the object here, since the notification finds the player by it.
    // Passing null ends with the removal.
    if (object)
        NotifyPlayerAddedToWorld(*object);
}

void CGameComponent_PlayerManager::NotifyPlayerAddedToWorld(const CWorldObjectBase& object) const
{
    // An object that belongs to no player tells nobody; if several players share it, the first in
    // the list is announced.
    const CSmartPointer<CPlayer> player(GetPlayerFromWorldObject(object));
    if (player)
        TellListeners([&player](CPlayerEventListener& listener) { listener.OnPlayerAddedToWorld(*player); });
}

void CGameComponent_PlayerManager::NotifyPlayerRemovedFromWorld(const CWorldObjectBase& object) const
{
    // Works only while the player still has the object, so call it before the link is cleared.
    const CSmartPointer<CPlayer> player(GetPlayerFromWorldObject(object));
    if (player)
        TellListeners([&player](CPlayerEventListener& listener) { listener.OnPlayerRemovedFromWorld(*player); });
}

void CGameComponent_PlayerManager::NotifyPlayerModified(CPlayer& player) const
{
    const CSmartPointer<CPlayer> hold(&player);
    TellListeners([&player](CPlayerEventListener& listener) { listener.OnPlayerModified(player); });
}

void CGameComponent_PlayerManager::SetPlayerName(int index, const CString& name)
{
    if (index < 0 || static_cast<unsigned int>(index) >= Players.size() || !Players[index])
        return;
    Players[index]->SetDisplayName(name);
    CGameFramework* game = Owner ? Owner : CGameFramework::Game.Get();
    if (!game)
        return;
    // Index 2 is stored under "players.2.name"; the first player's name also goes under
    // "player.name". The longest possible path fits the buffer with room to spare.
    char path[48];
    snprintf(path, sizeof(path), "players.%d.name", index);
    game->GetGameProperties().SetProperty(CString(path), CProperty_String(name));
    if (index == 0)
        game->GetGameProperties().SetProperty(CString("player.name"), CProperty_String(name));
}

float CGameComponent_PlayerManager::GetDistanceToNearestPlayer(const C3DVector& point, CPlayer*& nearest)
{
    nearest = nullptr;
    float best = 0.0f;
    for (const CSmartPointer<CPlayer>& player : Players)
    {
        CWorldObjectBase* object = player ? player->GetWorldObject() : nullptr;
        if (!object)
            continue;
        // Squared lengths are compared and a single root is taken at the end: with 25 and 9 the
        // result is 3. On a tie the lower index stays nearest. When no player has an object, the
        // result is -1 and nearest is null.
        const float squared = (object->GetPosition() - point).GetMagnitudeSquared();
        if (!nearest || squared < best)
        {
            nearest = player.Get();
            best = squared;
        }
    }
    return nearest ? std::sqrt(best) : -1.0f;
}

CObjectComponent_WorldEntryPoint* CGameComponent_PlayerManager::GetDefaultEntryPoint(unsigned int index) const
{
    CGameFramework* game = Owner ? Owner : CGameFramework::Game.Get();
    CWorld* world = game ? game->GetCurrentWorld() : nullptr;
    if (!world)
        return nullptr;
    // An exact index wins at once; otherwise the smallest index found is used. With entries 3 and
    // 1 in the world, asking for 3 gives 3, and asking for 0 gives 1.
    CObjectComponent_WorldEntryPoint* smallest = nullptr;
    unsigned int smallestIndex = std::numeric_limits<unsigned int>::max();
    const auto& objects = world->GetObjects();
    for (size_t i = 0; i < objects.size(); ++i)
    {
        CWorldObjectBase* object = objects[i].Get();
        auto* entry = object ? dynamic_cast<CObjectComponent_WorldEntryPoint*>(
                                   object->GetObjectComponent(Class_CObjectComponent_WorldEntryPoint))
                             : nullptr;
        if (!entry)
            continue;
        if (entry->EntryIndex == index)
            return entry;
        // Strictly smaller than the largest value: an index of -1 is never the fallback.
        if (entry->EntryIndex < smallestIndex)
        {
            smallest = entry;
            smallestIndex = entry->EntryIndex;
        }
    }
    return smallest;
}

CWorldObjectBase* CGameComponent_PlayerManager::SpawnWorldObjectForPlayer(
    unsigned int index, const CResourceObject_ObjectTemplate* objectTemplate, int entryIndex)
{
    CGameFramework* game = Owner ? Owner : CGameFramework::Game.Get();
    CWorld* world = game ? game->GetCurrentWorld() : nullptr;
    RQWarning(world != nullptr, "world", SourceFile, __LINE__, "Assert!");
    if (!world)
        return nullptr;
    const CSmartPointer<CPlayer> player(GetPlayer(index));
    // A player that already has an object gets no second one.
    if (!player || player->GetWorldObject())
        return nullptr;
    // An entryIndex of -1 stands for entry 0. Default spawns pass -1, so those players share one
    // entry point and are kept apart by the offset below.
    const CSmartPointer<CObjectComponent_WorldEntryPoint> entry(
        GetDefaultEntryPoint(entryIndex == -1 ? 0u : static_cast<unsigned int>(entryIndex)));
    if (!entry)
        return nullptr;
    const CSmartPointer<CWorldObjectBase> object(CWorldObjectBase::CreateWorldObjectFromTemplate(objectTemplate));
    if (!object)
        return nullptr;
    object->SetTransient(true);
    // Linked before the object joins the world, so code run by AddObject can already find the
    // player from it. This call itself tells no listener.
    player->SetWorldObject(object.Get());
    player->SetEntryPoint(entry.Get());
    // The object of a player who is not local loses its input component before it enters the
    // world.
    if (!player->IsLocal())
        if (CObjectComponentBase* input = object->GetObjectComponent(Class_CObjectComponent_PlayerInput))
            object->RemoveObjectComponent(*input, true);

    CWorldObjectBase* entryOwner = entry->GetOwner();
    const CQuaternion ownerRotation = entryOwner ? entryOwner->GetRotation() : CQuaternion();
    // Players are lined up along the entry's offset from its owner, turned by the owner's
    // rotation. An offset shorter than 0.01 (squared 1e-4) is too short to normalise, so the
    // owner's X axis is used instead.
    C3DVector direction = ownerRotation.RotateVector(entry->RelativeTranslation);
    if (direction.GetMagnitudeSquared() < 1e-4f)
        direction = ownerRotation.RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
    else
        direction = direction / direction.GetMagnitude();

    const C3DVector size = object->GetBounds().Size;
    // Player 0 stands at the entry itself. With a width of 40 and a multiplier of 1.5, player 2 is
    // moved 2 * 40 * 1.5 = 120 units along the direction.
    const float step = static_cast<float>(index) * size.X * SpawnOffsetMultiplier;
    // Raised by half the object's height plus 10 units: a height of 80 lifts it by 50.
    object->SetPosition(entry->GetEntryPosition() + C3DVector(0.0f, 0.0f, 10.0f + 0.5f * size.Z) + direction * step);
    object->SetRotation(CQuaternion(direction.ToEuler()));
    world->AddObject(*object, false);
    object->SetPosition(object->GetPosition());
    return object.Get();
}

void CGameComponent_PlayerManager::SpawnDefaultPlayerObject(unsigned int index)
{
    // Without a template, or with one that holds no prototype object, nothing is spawned;
    // PreWorldActivate then logs its warning.
    if (PlayerObjectTemplate && PlayerObjectTemplate->TemplateObject)
        SpawnWorldObjectForPlayer(index, PlayerObjectTemplate.Get(), -1);
}

void CGameComponent_PlayerManager::Update(float)
{
}

void CGameComponent_PlayerManager::PreWorldActivate(CWorld& world)
{
    // Level objects steered by a player-input component go to the players in index order.
    unsigned int next = 0;
    const auto& objects = world.GetObjects();
    for (size_t i = 0; i < objects.size() && next < Players.size(); ++i)
    {
        CWorldObjectBase* object = objects[i].Get();
        // A component already marked for removal does not count, so such an object is left alone.
        if (!object || !LiveComponent<CObjectComponent_PlayerInput>(*object, Class_CObjectComponent_PlayerInput))
            continue;
        if (Players[next])
            Players[next]->SetWorldObject(object);
        // Advances for a null slot too, so that slot uses up an object and later players keep
        // their place in the order.
        ++next;
    }

    // On a network client, or with automatic spawning off, players without an object stay without
    // one, and no entry points are filled in.
    if (!PlayerAutoSpawn || CObjectComponentBase::IsNetworkClient())
        return;
    for (unsigned int i = 0; i < Players.size(); ++i)
    {
        // Held because spawning runs code that may change the list.
        const CSmartPointer<CPlayer> player(Players[i].Get());
        if (!player)
            continue;
        if (!player->GetWorldObject())
        {
            SpawnDefaultPlayerObject(i);
            if (!player->GetWorldObject())
                CLogOutput::OutputString("WARNING: couldn't spawn default player object\n");
        }
        // A spawned player already has its entry point. This serves players given a level object,
        // and it looks for the entry with the player's own index instead of entry 0.
        if (!player->GetEntryPoint())
            if (CObjectComponent_WorldEntryPoint* entry = GetDefaultEntryPoint(i))
                player->SetEntryPoint(entry);
    }
}

void CGameComponent_PlayerManager::PostWorldActivate(CWorld&)
{
    for (size_t i = 0; i < Players.size(); ++i)
    {
        // Both are held, since a listener told below may unregister the player or drop the object.
        const CSmartPointer<CPlayer> player(Players[i].Get());
        const CSmartPointer<CWorldObjectBase> object(player ? player->GetWorldObject() : nullptr);
        if (!object)
            continue;
        // Meshes are hidden before the announcement, so listeners see the final state. Players who
        // are not local stay visible.
        if (player->IsLocal() && HidePlayer)
        {
            std::vector<CObjectComponent_SkeletalMesh*> meshes;
            object->GetComponentsOfType(meshes);
            for (CObjectComponent_SkeletalMesh* mesh : meshes)
                if (!mesh->IsPendingRemoval())
                    mesh->SetVisible(false);
        }
        NotifyPlayerAddedToWorld(*object);
    }
}

void CGameComponent_PlayerManager::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("PlayerObjectTemplate"))
        {
            const CString path = child->getStringAttribute("Resource", CString::EmptyString);
            // An empty path clears the template. A path that does not load, or whose prototype is
            // not a world object, leaves the previous template in place.
            if (path.empty())
            {
                PlayerObjectTemplate = nullptr;
                continue;
            }
            auto* found = dynamic_cast<CResourceObject_ObjectTemplate*>(CResourceObject::ResourceManager.GetResource(
                CFile(path), Class_CResourceObject_ObjectTemplate, false));
            CObjectBase* prototype = found ? found->TemplateObject.Get() : nullptr;
            if (prototype && prototype->GetClass().IsA(Class_CWorldObjectBase))
                PlayerObjectTemplate = found;
        }
        else if (child->hasTagName("Settings"))
        {
            // The current value serves as the default, so a missing attribute leaves its setting
            // unchanged.
            HidePlayer = child->getBoolAttribute("HidePlayer", HidePlayer);
            PlayerAutoSpawn = child->getBoolAttribute("PlayerAutoSpawn", PlayerAutoSpawn);
            SpawnOffsetMultiplier = child->getFloatAttribute("SpawnOffsetMultiplier", SpawnOffsetMultiplier);
        }
    }
}

void CGameComponent_PlayerManager::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    auto* templateElement = new CXmlElement(CString("PlayerObjectTemplate"));
    // The element is written without a template too, using the path of the non-existent file.
    const CFile file = PlayerObjectTemplate ? PlayerObjectTemplate->GetFileSource() : CFile::NonExistant;
    templateElement->setAttribute("Resource", file.GetRelativePathName(false));
    element.addChildElement(templateElement);
    auto* settings = new CXmlElement(CString("Settings"));
    settings->setAttribute("HidePlayer", CString(HidePlayer ? "true" : "false"));
    settings->setAttribute("PlayerAutoSpawn", CString(PlayerAutoSpawn ? "true" : "false"));
    char number[64];
    // Written with six decimals, so 1.5 becomes "1.500000" and finer digits are lost when it is
    // read back.
    snprintf(number, sizeof(number), "%f", SpawnOffsetMultiplier);
    settings->setAttribute("SpawnOffsetMultiplier", CString(number));
    element.addChildElement(settings);
}

void CGameComponent_PlayerManager::RegisterScriptFunctions(void*, CScript* script) const
{
    if (script)
        script->Register(PlayerManagerLuaFuncs);
}

void CGameComponent_PlayerManager::RegisterScriptGlobals(void*, CScript*) const
{
}
