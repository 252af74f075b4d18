/*
 * Moves missions, each with a script of its own, from pending to active to completed, and offers
 * the same steps to scripts as functions. The manager owns every mission handed to it. Any call
 * into a mission's script may come back into the manager and change the lists, so a mission that
 * drops out of them is parked in Disposed and deleted later, when Busy is 0 and its script is not
 * running. Update runs the scripts, tests one active mission for completion and then clears what
 * was parked.
 */
#include "framework/components/GameComponents/GameComponent_MissionManager.h"

#include "framework/components/BasicScriptRegisterer.h"
#include "framework/core/Property.h"
#include "framework/core/Script.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"

#include <algorithm>

// The class record is built by the central registration unit.

namespace
{
// The arguments of every call into a mission's script: its name first.
struct CNameArguments
{
    explicit CNameArguments(const CString& name) { Args.AddString(name); }
    CManagedPropertyArray Args;
};

// Compares the pointer, not the name, and deletes nothing: after this the caller has to list the
// mission elsewhere or dispose of it.
void EraseFirst(std::vector<CGameMission*>& list, const CGameMission* mission)
{
    auto found = std::find(list.begin(), list.end(), mission);
    if (found != list.end())
        list.erase(found);
}

CGameComponent_MissionManager* Manager()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_MissionManager>(Class_CGameComponent_MissionManager);
}

int luaRegisterMission(CScript* script)
{
    CGameComponent_MissionManager* missions = Manager();
    if (!missions)
        return 0;
    const CString name = script->GetStringArgument(0, false, CString());
    const CString path = script->GetStringArgument(1, false, CString());
    // Tested before the mission is built, because building one already opens its script.
    if (!missions->IsMissionPending(name))
        missions->AddPendingMission(new CGameMission(name, CFile(path)));
    return 0;
}

int luaActivateMission(CScript* script)
{
    CGameComponent_MissionManager* missions = Manager();
    if (!missions)
        return 0;
    const CString name = script->GetStringArgument(0, false, CString());
    const CString path = script->GetStringArgument(1, false, CString());
    // The manager takes over the new mission. If the name is active already, it is disposed of
    // without its OnActivate being called.
    missions->ActivateMission(new CGameMission(name, CFile(path)));
    return 0;
}

int luaSetMissionAsComplete(CScript* script)
{
    CGameComponent_MissionManager* missions = Manager();
    if (!missions)
        return 0;
    // A name that is not found is ignored. The mission may be the one whose script is making this
    // call, which is why its deletion has to wait for the script to end.
    if (CGameMission* mission = missions->GetActiveMission(script->GetStringArgument(0, false, CString())))
        missions->SetMissionAsComplete(mission);
    return 0;
}

int luaIsMissionActive(CScript* script)
{
    CGameComponent_MissionManager* missions = Manager();
    return missions ? script->Push(missions->IsMissionActive(script->GetStringArgument(0, false, CString()))) : 0;
}

int luaIsMissionComplete(CScript* script)
{
    CGameComponent_MissionManager* missions = Manager();
    return missions ? script->Push(missions->IsMissionComplete(script->GetStringArgument(0, false, CString()))) : 0;
}

// The pair of nulls marks the end of the list, so new functions go above it.
const ScriptFuncInfo MissionManagerLuaFuncs[] = {
    {luaRegisterMission, "RegisterMission"},
    {luaActivateMission, "ActivateMission"},
    {luaSetMissionAsComplete, "SetMissionAsComplete"},
    {luaIsMissionActive, "IsMissionActive"},
    {luaIsMissionComplete, "IsMissionComplete"},
    {nullptr, nullptr},
};
} // namespace

// [SECTION] CGameMission

CGameMission::CGameMission(const CString& name, const CFile& scriptFile) : Name(name), Script(new CScript)
{
    CBasicScriptRegisterer registerer;
    Script->Open(&registerer, this, scriptFile, "MissionScript");
}

CGameMission::~CGameMission()
{
    // The script goes with its mission, so a mission must not be deleted while that script is
    // still running; DestroyDisposed checks for this.
    CScript::Destroy(Script);
}

void CGameMission::PostWorldActivate(CWorld& world)
{
    CNameArguments args(Name);
    // The script gets the world's relative path as second argument, after the mission's name.
    args.Args.AddString(world.GetFileSource().GetRelativePathName(false));
    Script->CallVoidFunction("OnWorldActivate", args.Args);
}

CString CGameMission::GetSummary() const
{
    // The temporary arguments live until the end of the full expression, so they outlast the call.
    // The text is asked of the script each time and not stored.
    return Script->CallStringFunction("GetSummary", CNameArguments(Name).Args);
}

CString CGameMission::GetShortSummary() const
{
    return Script->CallStringFunction("GetShortSummary", CNameArguments(Name).Args);
}

int CGameMission::GetRewardCurrency() const
{
    return Script->CallIntFunction("GetRewardCurrency", CNameArguments(Name).Args);
}

bool CGameMission::IsComplete() const
{
    // This is the script's own verdict and moves nothing; the manager acts on it in Update.
    return Script->CallBoolFunction("IsComplete", CNameArguments(Name).Args);
}

void CGameMission::OnActivate()
{
    Script->CallVoidFunction("OnActivate", CNameArguments(Name).Args);
}

void CGameMission::OnComplete()
{
    Script->CallVoidFunction("OnComplete", CNameArguments(Name).Args);
}

void CGameMission::Update(float dt)
{
    Script->Update(dt);
}

bool CGameMission::IsScriptRunning() const
{
    return Script->IsRunning();
}

// [SECTION] CGameComponent_MissionManager

CGameComponent_MissionManager::~CGameComponent_MissionManager()
{
    // Each list is emptied before its missions are deleted, so nothing that runs during a deletion
    // finds a dead pointer there. A mission must stand in one list only, or it would be deleted
    // twice.
    for (std::vector<CGameMission*>* list : {&PendingMissions, &ActiveMissionList, &CompletedMissions, &Disposed})
    {
        std::vector<CGameMission*> missions;
        missions.swap(*list);
        for (CGameMission* mission : missions)
            delete mission;
    }
}

CGameMission* CGameComponent_MissionManager::Find(const std::vector<CGameMission*>& list, const CString& name)
{
    for (CGameMission* mission : list)
        if (mission->GetName() == name)
            return mission;
    return nullptr;
}

// Goes by pointer, as two missions can share a name. Disposed is not searched, because a mission
// in there is already given up.
bool CGameComponent_MissionManager::IsListed(const CGameMission* mission) const
{
    for (const std::vector<CGameMission*>* list : {&PendingMissions, &ActiveMissionList, &CompletedMissions})
        if (std::find(list->begin(), list->end(), mission) != list->end())
            return true;
    return false;
}

void CGameComponent_MissionManager::DisposeIfUnlisted(CGameMission* mission)
{
    // A script call may have disposed of the mission already; listing it a second time would
    // delete it twice.
    if (IsListed(mission) || std::find(Disposed.begin(), Disposed.end(), mission) != Disposed.end())
        return;
    Disposed.push_back(mission);
    DestroyDisposed();
}

void CGameComponent_MissionManager::DestroyDisposed()
{
    // Busy is a counter and not a flag because calls nest: a script called from Update may
    // activate a mission, and the end of that inner call must not free what Update still uses.
    if (Busy > 0)
        return;
    for (size_t i = 0; i < Disposed.size();)
    {
        // A mission with a running script keeps its place and is tried again at the next call, at
        // the latest in the next Update.
        if (Disposed[i]->IsScriptRunning())
        {
            ++i;
            continue;
        }
        CGameMission* mission = Disposed[i];
        // Taken out before the deletion, so the list never holds a pointer to a deleted mission.
        Disposed.erase(Disposed.begin() + static_cast<std::ptrdiff_t>(i));
        delete mission;
    }
}

void CGameComponent_MissionManager::AddPendingMission(CGameMission* mission)
{
    if (!mission)
        return;
    if (!IsMissionPending(mission->GetName()))
        PendingMissions.push_back(mission);
    else
        DisposeIfUnlisted(mission);
}

void CGameComponent_MissionManager::ActivateMission(CGameMission* mission)
{
    if (!mission)
        return;
    EraseFirst(PendingMissions, mission);
    if (!IsMissionActive(mission->GetName()))
    {
        // Listed before OnActivate runs, so the script already finds its mission active and may
        // even complete it from there.
        ActiveMissionList.push_back(mission);
        ++Busy;
        mission->OnActivate();
        --Busy;
    }
    // Reached on both paths: a mission turned away for its name is in no list and goes, one that
    // OnActivate has moved to the completed list stays.
    DisposeIfUnlisted(mission);
}

void CGameComponent_MissionManager::SetMissionAsComplete(CGameMission* mission)
{
    if (!mission)
        return;
    // Taken from the pending list too, so a mission can be completed without ever having been
    // active.
    EraseFirst(PendingMissions, mission);
    EraseFirst(ActiveMissionList, mission);
    // OnComplete, and with it whatever the script gives out there, runs once per completed name; a
    // second mission of that name is just disposed of.
    if (!IsMissionComplete(mission->GetName()))
    {
        CompletedMissions.push_back(mission);
        ++Busy;
        mission->OnComplete();
        --Busy;
    }
    DisposeIfUnlisted(mission);
}

void CGameComponent_MissionManager::Update(float dt)
{
    ++Busy;
    // By index, the length read again after every call: scripts may move missions between the lists.
    for (size_t i = 0; i < ActiveMissionList.size(); ++i)
        ActiveMissionList[i]->Update(dt);
    for (size_t i = 0; i < CompletedMissions.size(); ++i)
        CompletedMissions[i]->Update(dt);
    if (!ActiveMissionList.empty())
    {
        // One mission is asked per update, in turn: with three active, each is asked about every
        // third time. The index is checked here because the list may have shrunk since.
        if (UpdateIndex >= ActiveMissionList.size())
            UpdateIndex = 0;
        CGameMission* mission = ActiveMissionList[UpdateIndex];
        // The index moves on only past an unfinished mission. When B of A, B, C completes at index
        // 1, C slides into its place and is asked next.
        if (!mission->IsComplete())
            ++UpdateIndex;
        // The test's own script may have completed it already.
        else if (std::find(ActiveMissionList.begin(), ActiveMissionList.end(), mission) != ActiveMissionList.end())
            SetMissionAsComplete(mission);
    }
    --Busy;
    // Frees what the calls above dropped, now that no loop here holds a mission any more.
    DestroyDisposed();
}

void CGameComponent_MissionManager::PostWorldActivate(CWorld& world)
{
    // Held over the loop so that a mission completed or dropped by its own OnWorldActivate is not
    // deleted while still in use.
    ++Busy;
    for (size_t i = 0; i < ActiveMissionList.size(); ++i)
        ActiveMissionList[i]->PostWorldActivate(world);
    --Busy;
    DestroyDisposed();
}

void CGameComponent_MissionManager::RegisterScriptFunctions(void*, CScript* script) const
{
    if (script)
        script->Register(MissionManagerLuaFuncs);
}
