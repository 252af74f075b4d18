#pragma once
// Missions are optional tasks described entirely in Lua: each has a name and its own script, which gives its texts,
// its reward, its completion test and its reactions. The manager keeps every known mission in one of three lists,
// pending, active and completed; scripts move them along through its script functions.

#include "framework/core/BaseString.h"
#include "framework/game/GameComponent.h"

#include <memory>
#include <vector>

class CFile;
class CScript;
class CWorld;

class CGameMission
{
public:
    // Opens the mission's script from the file; a file that cannot be opened leaves every call answering false,
    // "" or 0.
    CGameMission(const CString& name, const CFile& scriptFile);
    virtual ~CGameMission();
    CGameMission(const CGameMission&) = delete;
    CGameMission& operator=(const CGameMission&) = delete;

    // "OnWorldActivate" with the name and the world's source file.
    virtual void PostWorldActivate(CWorld& world);

    const CString& GetName() const { return Name; }
    CString GetSummary() const;
    CString GetShortSummary() const;
    int GetRewardCurrency() const;
    bool IsComplete() const;
    void OnActivate();
    void OnComplete();
    // The script's clock, timers and "Update".
    void Update(float dt);
    bool IsScriptRunning() const;

private:
    CString Name;
    CScript* Script;
};

class CGameComponent_MissionManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_MissionManager(const CIndexedString& name) : CGameComponent(name) {}
    ~CGameComponent_MissionManager() override;

    void Update(float dt) override;
    void PostWorldActivate(CWorld& world) override;
    // "RegisterMission", "ActivateMission", "SetMissionAsComplete", "IsMissionActive", "IsMissionComplete".
    void RegisterScriptFunctions(void* instance, CScript* script) const override;
    void RegisterScriptGlobals(void*, CScript*) const override {}

    CGameMission* GetPendingMission(const CString& name) const { return Find(PendingMissions, name); }
    CGameMission* GetActiveMission(const CString& name) const { return Find(ActiveMissionList, name); }
    CGameMission* GetCompletedMission(const CString& name) const { return Find(CompletedMissions, name); }
    bool IsMissionPending(const CString& name) const { return GetPendingMission(name) != nullptr; }
    bool IsMissionActive(const CString& name) const { return GetActiveMission(name) != nullptr; }
    bool IsMissionComplete(const CString& name) const { return GetCompletedMission(name) != nullptr; }

    // Takes the mission; refused (and destroyed) when a pending mission has its name.
    void AddPendingMission(CGameMission* mission);
    // Out of the pending list; into the active one with "OnActivate" unless a mission of its name is active.
    void ActivateMission(CGameMission* mission);
    // Out of the pending and active lists; into the completed one with "OnComplete" unless one of its name is there.
    void SetMissionAsComplete(CGameMission* mission);

    const std::vector<CGameMission*>& GetPendingMissions() const { return PendingMissions; }
    const std::vector<CGameMission*>& GetActiveMissions() const { return ActiveMissionList; }
    const std::vector<CGameMission*>& GetCompletedMissions() const { return CompletedMissions; }

private:
    static CGameMission* Find(const std::vector<CGameMission*>& list, const CString& name);
    bool IsListed(const CGameMission* mission) const;
    // A mission in no list is destroyed, but only once no walk of the manager and no call of its own script runs:
    // its script may be what asked for the move.
    void DisposeIfUnlisted(CGameMission* mission);
    void DestroyDisposed();

    std::vector<CGameMission*> PendingMissions;
    std::vector<CGameMission*> ActiveMissionList;
    std::vector<CGameMission*> CompletedMissions;
    std::vector<CGameMission*> Disposed;
    unsigned int UpdateIndex = 0;
    // How many walks and script calls of the manager are under way.
    int Busy = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_MissionManager)
