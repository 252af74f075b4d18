/*
 * Turns a race list read from XML into locks, prizes and unlock announcements. UnlockRaces is the
 * centre: it runs after the list is read, after a world is activated and after a local player's
 * finish, and compares the saved lock flag of each race with a freshly computed one. Races that
 * have just opened go into a queue of list indices, which Update works off with one screen and a
 * timer. OnRacerFinished pays the difference between the prize of the new place and what the race
 * has paid so far.
 */
#include "Components/GameComponent_RaceManager.h"

#include "Components/ObjectComponent_CheckpointRacer.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/math/MathDefines.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CGameComponent_RaceManager, &Class_CGameComponent,
                              return new CGameComponent_RaceManager(Class_CGameComponent.GetUniqueObjectName());)

namespace
{
CPropertyTree* GameProperties()
{
    return CGameFramework::Game ? &CGameFramework::Game->GetGameProperties() : nullptr;
}

// The cast relies on GetProperty handing back a property of the type asked for. The pointer leads
// into the tree, so a caller can change the stored value through Set.
CProperty_Int* IntProperty(const CString& path)
{
    CPropertyTree* properties = GameProperties();
    return properties ? static_cast<CProperty_Int*>(properties->GetProperty(path, PropertyType_Int)) : nullptr;
}

void SetInt(const CString& path, int value)
{
    if (CPropertyTree* properties = GameProperties())
        properties->SetProperty(path, CProperty_Int(value));
}

// The leaf brings its own dot: race "canyon" with ".locked" gives "player.levels.canyon.locked".
CString LevelKey(const CString& race, const char* leaf)
{
    return CString("player.levels.") + race + leaf;
}
} // namespace

// [SECTION] Races and requirements

bool CGameComponent_RaceManager::CUnlockRequirement::IsSatisfied() const
{
    const CProperty_Int* best = IntProperty(LevelKey(RaceName, ".bestfinish"));
    if (!best)
        return false;
    // A negative MinFinish takes whatever place is stored; -1 is the value that stands for no
    // finish yet, as in GetRaceBestFinish.
    if (MinFinish < 0)
        return best->GetValue() != -1;
    return best->GetValue() <= MinFinish;
}

int CGameComponent_RaceManager::CRaceInfo::GetPrizeMoney(unsigned int position) const
{
    return position < PrizeMoney.size() ? PrizeMoney[position] : 0;
}

bool CGameComponent_RaceManager::CRaceInfo::IsLocked() const
{
    // Worked out from the best finishes on every call; the saved ".locked" flag is not consulted,
    // which lets UnlockRaces compare the two.
    for (const CUnlockRequirement& requirement : UnlockRequirements)
        if (!requirement.IsSatisfied())
            return true;
    return false;
}

// [SECTION] CGameComponent_RaceManager

CGameComponent_RaceManager::CGameComponent_RaceManager(const CIndexedString& name) : CGameComponent(name)
{
    Online = CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(Class_CGameComponent_OnlinePlatform);
    if (CGameComponent_OnlinePlatform* online = Online.Get())
        online->RegisterEventListener(*this);
}

CGameComponent_RaceManager::~CGameComponent_RaceManager()
{
    // Null when the platform component went first; there is then no list left to leave.
    if (CGameComponent_OnlinePlatform* online = Online.Get())
        online->UnregisterEventListener(*this);
}

void CGameComponent_RaceManager::ReadFromXML(const CXmlElement& element)
{
    Races.clear();
    // The queue points into the list just emptied.
    NewlyUnlockedRaces.clear();
    CGameComponent::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Race"))
        {
            ReadRace(*child);
        }
        else if (child->hasTagName("RaceUnlockedUIScreen"))
        {
            RaceUnlockedScreenTemplate = CResourceObject_ObjectTemplate::LoadFromPath(
                child->getStringAttribute("resource", CString::EmptyString));
        }
        else if (child->hasTagName("PlayerVehicle"))
        {
            CResourceObject_ObjectTemplate* vehicle = CResourceObject_ObjectTemplate::LoadFromPath(
                child->getStringAttribute("resource", CString::EmptyString));
            const int index = child->getIntAttribute("index", 0);
            if (index < 0)
                continue;
            if (index > MaxTableIndex)
            {
                CLogOutput::Printf("WARNING: CGameComponent_RaceManager: PlayerVehicle index %d is above %d, ignored\n",
                                   index, MaxTableIndex);
                continue;
            }
            // Grows only as far as needed: index 4 on a list of two makes five slots, with 2 and 3
            // empty until they are read.
            if (static_cast<size_t>(index) >= PlayerVehicles.size())
                PlayerVehicles.resize(static_cast<size_t>(index) + 1);
            PlayerVehicles[static_cast<size_t>(index)] = vehicle;
        }
    }
    // Needs the complete list, since it writes a flag per race. A race with no saved flag yet gets
    // one here without being announced.
    UnlockRaces();
}

void CGameComponent_RaceManager::ReadRace(const CXmlElement& element)
{
    const CString name = element.getStringAttribute("name", CString::EmptyString);
    // The name is part of the race's property paths and the key for GetRaceInfo, so a race without
    // one is dropped.
    if (name.empty())
        return;
    Races.emplace_back();
    CRaceInfo& race = Races.back();
    race.Name = name;
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("UnlockRequirement"))
        {
            CUnlockRequirement requirement;
            requirement.RaceName = child->getStringAttribute("name", CString::EmptyString);
            requirement.MinFinish = child->getIntAttribute("min_finish", -1);
            if (!requirement.RaceName.empty())
                race.UnlockRequirements.push_back(requirement);
        }
        else if (child->hasTagName("Prize"))
        {
            const int position = child->getIntAttribute("position", 0);
            if (position < 0)
                continue;
            if (position > MaxTableIndex)
            {
                CLogOutput::Printf("WARNING: CGameComponent_RaceManager: Prize position %d of race '%s' is above %d, "
                                   "ignored\n",
                                   position, name.c_str(), MaxTableIndex);
                continue;
            }
            // Skipped places pay nothing: prizes for positions 0 and 3 leave zeros at 1 and 2.
            if (static_cast<size_t>(position) >= race.PrizeMoney.size())
                race.PrizeMoney.resize(static_cast<size_t>(position) + 1, 0);
            const int cash = child->getIntAttribute("cash", 0);
            race.PrizeMoney[static_cast<size_t>(position)] = cash;
            // A copy in the property tree, such as "game.levels.canyon.prizemoney0"; payment
            // itself reads PrizeMoney.
            SetInt(CString("game.levels.") + name + ".prizemoney" + CString::Printf("%d", position), cash);
        }
    }
}

void CGameComponent_RaceManager::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    // Empty slots are written too, with the path of the non-existent file, and the explicit index
    // puts each vehicle back in its place on reading.
    for (size_t i = 0; i < PlayerVehicles.size(); ++i)
    {
        auto* vehicle = new CXmlElement(CString("PlayerVehicle"));
        const CResourceObject_ObjectTemplate* objectTemplate = PlayerVehicles[i].Get();
        vehicle->setAttribute(CString("resource"), (objectTemplate ? objectTemplate->GetFileSource() : CFile::NonExistant)
                                                       .GetRelativePathName(false));
        vehicle->setAttribute(CString("index"), CString::Printf("%u", static_cast<unsigned int>(i)));
        element.addChildElement(vehicle);
    }
}

void CGameComponent_RaceManager::PostGmlSerialize()
{
    CGameComponent::PostGmlSerialize();
    // Given only when no amount is stored: a player who has spent everything keeps 0 instead of
    // getting 100 again.
    if (CPropertyTree* properties = GameProperties())
        if (!properties->GetProperty(CString("player.cash"), PropertyType_Int))
            properties->SetProperty(CString("player.cash"), CProperty_Int(100));
    // A race component of a level's description comes after this one; registering twice is harmless.
    if (auto* race =
            CGameFramework::StaticGetGameComponent<CGameComponent_CheckPointRace>(Class_CGameComponent_CheckPointRace))
        race->RegisterRaceEventListener(*this);
}

void CGameComponent_RaceManager::PostWorldActivate(CWorld& world)
{
    CGameComponent::PostWorldActivate(world);
    UnlockRaces();
}

void CGameComponent_RaceManager::UnlockRaces()
{
    CPropertyTree* properties = GameProperties();
    if (!properties)
        return;
    for (size_t i = 0; i < Races.size(); ++i)
    {
        const CString key = LevelKey(Races[i].Name, ".locked");
        // Read before SetProperty below overwrites the flag. Saved true and now false queues the
        // race once; the next pass finds false saved and stays quiet. A missing flag counts as no
        // change.
        const auto* saved = static_cast<const CProperty_Bool*>(properties->GetProperty(key, PropertyType_Bool));
        const bool nowLocked = Races[i].IsLocked();
        if (saved && saved->GetValue() && !nowLocked)
            NewlyUnlockedRaces.push_back(i);
        properties->SetProperty(key, CProperty_Bool(nowLocked));
    }
}

void CGameComponent_RaceManager::OnRacerFinished(CObjectComponent_CheckpointRacer* racer, unsigned int place)
{
    const CWorldObjectBase* owner = racer ? racer->GetOwner() : nullptr;
    const CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    const CPlayer* player = owner && players ? players->GetPlayerFromWorldObject(*owner) : nullptr;
    if (!player || !player->IsLocal())
        return;
    // The race has stored the new best finish already: what it unlocks is queued now.
    UnlockRaces();
    CPropertyTree* properties = GameProperties();
    const CProperty* selected =
        properties ? properties->GetProperty(CString("game.ui.selectedlevelname"), PropertyType_String) : nullptr;
    // Any missing link up to here leaves race null, so properties is known to be valid once the
    // check below is passed.
    const CRaceInfo* race = selected ? GetRaceInfo(selected->ToString()) : nullptr;
    CProperty_Int* cash = IntProperty(CString("player.cash"));
    if (!race || !cash)
        return;
    // With prizes of 1000, 500 and 250 for places 0, 1 and 2, a first finish at place 1 pays 500,
    // a later win adds 1000 - 500 = 500, and place 2 after that takes 250 - 1000 = -750.
    const int prize = race->GetPrizeMoney(place);
    const CString receivedKey = LevelKey(race->Name, ".cashprizereceived");
    CProperty_Int* received = IntProperty(receivedKey);
    if (!received)
        received = static_cast<CProperty_Int*>(properties->SetProperty(receivedKey, CProperty_Int(0)));
    if (!received)
        return;
    // Signed on purpose: a worse place than one already paid for gives the difference back. The saved sums may be
    // anything: they are added in 64 bits and kept in the int range.
    const int delta = ClampToInt(static_cast<long long>(prize) - received->GetValue());
    // Near the limit the sum stops instead of wrapping: 2147483000 + 1000 is stored as 2147483647.
    cash->Set(ClampToInt(static_cast<long long>(cash->GetValue()) + delta));
    SetInt(CString("game.lastcashprize"), delta);
    received->Set(ClampToInt(static_cast<long long>(received->GetValue()) + delta));
}

void CGameComponent_RaceManager::OnHighScoreSubmitted(const CString& board, unsigned int position)
{
    // Positions are stored one higher than they arrive, so 0 becomes 1; the board's name is used
    // as the race's name in the path.
    SetInt(LevelKey(board, ".leaderboardpos"), position + 1);
}

void CGameComponent_RaceManager::Update(float dt)
{
    CGameComponent::Update(dt);
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    // The timer is also the state: above zero an announcement is running, otherwise the next one
    // may start.
    if (UnlockedScreenTimer <= 0.0f)
    {
        if (NewlyUnlockedRaces.empty() || !ui)
            return;
        // Held by a weak pointer, so it may have to be made again. When that fails, the queue is
        // left as it is and the next update tries again.
        if (!RaceUnlockedScreen)
        {
            if (!RaceUnlockedScreenTemplate)
                return;
            RaceUnlockedScreen = CUIManager::NewScreenFromTemplate(RaceUnlockedScreenTemplate.Get(), Class_CUIScreen);
            if (!RaceUnlockedScreen)
                return;
        }
        CUIScreen* screen = RaceUnlockedScreen.Get();
        // One screen serves the announcements in turn, so the previous showing must have finished
        // closing.
        const EWidgetTransitionState state = screen->GetTransitionState();
        if (state != EWidgetTransitionState_Closed && state != EWidgetTransitionState_None)
            return;
        // Taken off the queue before the check, so an index outside the list is dropped and not
        // met again.
        const size_t index = NewlyUnlockedRaces.front();
        NewlyUnlockedRaces.pop_front();
        if (index >= Races.size())
            return;
        if (CPropertyTree* properties = GameProperties())
            properties->SetProperty(CString("game.unlockedlevel"), CProperty_String(Races[index].Name));
        UnlockedScreenTimer = UnlockedScreenTime;
        ui->ShowScreen(*screen, CString("raceunlockedscreen"), -1, false);
        return;
    }
    CUIScreen* screen = RaceUnlockedScreen.Get();
    if (!screen)
    {
        // Closed and gone by someone else's hand: its showing is over, and waiting for it would hold every later
        // announcement back for good.
        UnlockedScreenTimer = -1.0f;
        return;
    }
    // Opening does not use up the time: with steps of 0.5 s, six updates in the shown state bring
    // 3.0 down to 0, and then the screen is closed.
    if (screen->GetTransitionState() != EWidgetTransitionState_Shown)
        return;
    UnlockedScreenTimer -= dt;
    if (UnlockedScreenTimer <= 0.0f && ui)
        ui->CloseScreen(*screen);
}

CGameComponent_RaceManager::CRaceInfo* CGameComponent_RaceManager::GetRaceInfo(const CString& name)
{
    for (CRaceInfo& race : Races)
        if (race.Name == name)
            return &race;
    return nullptr;
}

const CGameComponent_RaceManager::CRaceInfo* CGameComponent_RaceManager::GetRaceInfo(const CString& name) const
{
    // The cast is sound because the other overload changes nothing; const comes back with the
    // return type.
    return const_cast<CGameComponent_RaceManager*>(this)->GetRaceInfo(name);
}

bool CGameComponent_RaceManager::IsRaceLocked(const CString& name) const
{
    const CRaceInfo* race = GetRaceInfo(name);
    return !race || race->IsLocked();
}

int CGameComponent_RaceManager::GetRaceBestFinish(const CString& name) const
{
    const CProperty_Int* best = IntProperty(LevelKey(name, ".bestfinish"));
    return best ? best->GetValue() : -1;
}
