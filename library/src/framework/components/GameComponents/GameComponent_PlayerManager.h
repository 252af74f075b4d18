#pragma once
// Keeps the players of the game, binds them to world objects when a world is activated (level objects with a
// player-input component first, then the player object template spawned at an entry point) and tells the player
// event listeners. It always calls itself "Players"; a player's index is its place in the list.

#include "framework/components/GameComponents/Player.h"
#include "framework/game/GameComponent.h"

#include <set>
#include <vector>

class CResourceObject_ObjectTemplate;
class C3DVector;

class CGameComponent_PlayerManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_PlayerManager(const CIndexedString& name);
    // Players are deleted outright, whoever else still points at them.
    ~CGameComponent_PlayerManager() override;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;
    void PreWorldActivate(CWorld& world) override;
    void PostWorldActivate(CWorld& world) override;
    // "GetPlayerWorldObject".
    void RegisterScriptFunctions(void* instance, CScript* script) const override;
    void RegisterScriptGlobals(void* instance, CScript* script) const override;

    // A new player with that name and flag, registered with the manager, which owns it.
    CPlayer* CreateNewPlayer(const CString& name, bool local);
    // Appends the player unless it is listed already; only a new one is announced.
    void RegisterPlayer(CPlayer& player);
    // Removes it (later players move down one index) and announces it, also when it was not listed.
    void UnregisterPlayer(CPlayer& player);
    bool IsPlayerRegistered(const CPlayer& player) const;
    unsigned int GetNumPlayers() const { return static_cast<unsigned int>(Players.size()); }
    CPlayer* GetPlayer(unsigned int index) const { return index < Players.size() ? Players[index].Get() : nullptr; }
    int GetPlayerIndex(const CPlayer* player) const;
    CPlayer* GetPlayerFromWorldObject(const CWorldObjectBase& object) const;
    void SetPlayerWorldObject(unsigned int index, CWorldObjectBase* object);

    void NotifyPlayerAddedToWorld(const CWorldObjectBase& object) const;
    void NotifyPlayerRemovedFromWorld(const CWorldObjectBase& object) const;
    void NotifyPlayerModified(CPlayer& player) const;
    void RegisterPlayerEventListener(CPlayerEventListener& listener) { Listeners.insert(&listener); }
    void UnregisterPlayerEventListener(CPlayerEventListener& listener) { Listeners.erase(&listener); }

    // Sets the display name and the game properties "players.<index>.name" (and "player.name" for index 0).
    void SetPlayerName(int index, const CString& name);
    // Distance from the point to the nearest player's object (ties keep the lower index); -1 and null without one.
    float GetDistanceToNearestPlayer(const C3DVector& point, CPlayer*& nearest);
    // The current world's entry point of that index, else the one of smallest index; null without any.
    CObjectComponent_WorldEntryPoint* GetDefaultEntryPoint(unsigned int index) const;
    // Spawns the template for a player without an object at an entry point (-1: the default one); null when not.
    CWorldObjectBase* SpawnWorldObjectForPlayer(unsigned int index, const CResourceObject_ObjectTemplate* objectTemplate,
                                                int entryIndex);
    void SpawnDefaultPlayerObject(unsigned int index);

    const CResourceObject_ObjectTemplate* GetPlayerObjectTemplate() const { return PlayerObjectTemplate.Get(); }

    bool PlayerAutoSpawn = true;
    float SpawnOffsetMultiplier = 2.0f;
    bool HidePlayer = false;

private:
    // Over a copy of the set, skipping a listener removed meanwhile: a listener may unregister while it is told.
    template <class F> void TellListeners(F&& tell) const;

    CSmartPointer<CResourceObject_ObjectTemplate> PlayerObjectTemplate;
    std::vector<CSmartPointer<CPlayer> > Players;
    std::set<CPlayerEventListener*> Listeners;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_PlayerManager)
