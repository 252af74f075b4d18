#include "Components/GameComponent_CheckPointRace.h"

#include "Components/ObjectComponent_CheckpointRaceCheckpoint.h"
#include "Components/ObjectComponent_CheckpointRacer.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(CGameComponent_CheckPointRace, &Class_CGameComponent)

namespace
{
CGameComponent_CheckPointRace* FindRace()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_CheckPointRace>(Class_CGameComponent_CheckPointRace);
}

CPropertyTree* GameProperties()
{
    return CGameFramework::Game ? &CGameFramework::Game->GetGameProperties() : nullptr;
}

// The element names of the race screens, in ERaceScreen order.
const char* const ScreenElements[CGameComponent_CheckPointRace::NumRaceScreens] = {
    "CheckpointUIScreen",  "LapCompletedUIScreen",   "RaceCompletedUIScreen",
    "StartRaceUIScreen",   "StartTimeTrialUIScreen", "PowerupUIScreen"};

// The template a "resource" attribute names; null for a missing or empty path and for one that does not load.
CResourceObject_ObjectTemplate* TemplateOf(const CXmlElement& element)
{
    return CResourceObject_ObjectTemplate::LoadFromPath(element.getStringAttribute("resource", CString::EmptyString));
}
} // namespace

// [SECTION] Race-event listeners

CCheckpointRace_EventListener::CCheckpointRace_EventListener()
{
    if (CGameComponent_CheckPointRace* race = FindRace())
        race->RegisterRaceEventListener(*this);
}

CCheckpointRace_EventListener::~CCheckpointRace_EventListener()
{
    // The race it registered with, not whichever race the game has now: no race keeps a pointer to a dead listener.
    if (CGameComponent_CheckPointRace* race = RegisteredWith.Get())
        race->UnregisterRaceEventListener(*this);
}

// [SECTION] CGameComponent_CheckPointRace

CGameComponent_CheckPointRace::CGameComponent_CheckPointRace(const CIndexedString& name)
    : CGameComponent(name), CPlayerEventListener(true)
{
}

CGameComponent_CheckPointRace::~CGameComponent_CheckPointRace()
{
    for (CCheckpointRace_EventListener* listener : Listeners)
        listener->RegisteredWith = nullptr;
}

void CGameComponent_CheckPointRace::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        bool screen = false;
        for (int i = 0; i < NumRaceScreens && !screen; ++i)
        {
            if (child->hasTagName(ScreenElements[i]))
            {
                ScreenTemplates[i] = TemplateOf(*child);
                screen = true;
            }
        }
        if (screen || !child->hasTagName("AIRacers"))
            continue;
        AIRacerTemplates.clear();
        AIDriverNames.clear();
        for (const CXmlElement* racer = child->getFirstChild(); racer; racer = racer->getNextElement())
        {
            if (racer->isTextElement() || !(racer->hasTagName("Racer") || racer->hasTagName("AIRacer")))
                continue;
            // A template that does not load keeps its place, so names and templates stay paired.
            AIRacerTemplates.emplace_back(TemplateOf(*racer));
            AIDriverNames.push_back(racer->getStringAttribute("name", CString("AIDriver")));
        }
    }
}

void CGameComponent_CheckPointRace::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    auto* racers = new CXmlElement(CString("AIRacers"));
    for (size_t i = 0; i < AIRacerTemplates.size(); ++i)
    {
        auto* racer = new CXmlElement(CString("Racer"));
        const CResourceObject_ObjectTemplate* objectTemplate = AIRacerTemplates[i].Get();
        racer->setAttribute(CString("resource"), (objectTemplate ? objectTemplate->GetFileSource() : CFile::NonExistant)
                                                     .GetRelativePathName(false));
        racer->setAttribute(CString("name"), i < AIDriverNames.size() ? AIDriverNames[i] : CString::EmptyString);
        racers->addChildElement(racer);
    }
    element.addChildElement(racers);
}

void CGameComponent_CheckPointRace::PreWorldActivate(CWorld& world)
{
    CGameComponent::PreWorldActivate(world);
    if (CPropertyTree* properties = GameProperties())
    {
        const CProperty_String* mode = properties->GetProperty<CProperty_String>(CString("game.race.mode"), true);
        RaceMode = CEnumClass_ERaceMode::GetEnumFromString(mode ? mode->GetValue().to_lower() : CString::EmptyString);
    }

    // New screens for the new world; the old ones are told they closed unless they already did.
    for (int i = RaceScreen_Checkpoint; i <= RaceScreen_StartTimeTrial; ++i)
    {
        const CSmartPointer<CUIScreen> old = ScreenInstances[i];
        ScreenInstances[i] = nullptr;
        if (old && old->GetTransitionState() != EWidgetTransitionState_Closed)
            old->OnClosed();
    }
    for (int i = 0; i < NumRaceScreens; ++i)
    {
        if (!ScreenTemplates[i])
            continue;
        CSmartPointer<CObjectBase> made(ScreenTemplates[i]->CreateObjectInstance(nullptr));
        ScreenInstances[i] = dynamic_cast<CUIScreen*>(made.Get());
    }
}

void CGameComponent_CheckPointRace::OnBeginPlay()
{
    CGameComponent::OnBeginPlay();
    ResetStandings();
    for (const CWeakPointer<CObjectComponent_CheckpointRacer>& racer : Racers)
        if (racer)
            HoldVehicle(*racer);
    BuildRaceOrder();
    const CObjectComponent_CheckpointRaceSettings* settings = RaceSettings.Get();
    if (settings && settings->AutoStart)
        StartRace();
}

void CGameComponent_CheckPointRace::HoldVehicle(CObjectComponent_CheckpointRacer&)
{
}

void CGameComponent_CheckPointRace::PostGmlSerialize()
{
    CGameComponent::PostGmlSerialize();
}

void CGameComponent_CheckPointRace::OnWorldDestroy(CWorld& world)
{
    CGameComponent::OnWorldDestroy(world);
}

void CGameComponent_CheckPointRace::SpawnPlayerObject(unsigned int, int)
{
}

void CGameComponent_CheckPointRace::CreateWorldPhysicsBorder(CWorld&)
{
}

void CGameComponent_CheckPointRace::OnPlayerAddedToWorld(CPlayer&)
{
}

void CGameComponent_CheckPointRace::OnPlayerModified(CPlayer&)
{
}

int CGameComponent_CheckPointRace::GridEntryIndex(unsigned int slot, unsigned int count)
{
    return static_cast<int>(count) - 1 - static_cast<int>(slot);
}

void CGameComponent_CheckPointRace::SetUpPlayerVehicle(CPlayer&, CWorldObjectBase&)
{
}

void CGameComponent_CheckPointRace::StartRace()
{
    ResetStandings();
    // Over a copy: a racer's start may add or remove racers.
    const std::vector<CWeakPointer<CObjectComponent_CheckpointRacer>> racers(Racers);
    for (const CWeakPointer<CObjectComponent_CheckpointRacer>& racer : racers)
        if (CObjectComponent_CheckpointRacer* started = racer.Get())
            started->OnStartRace();
    FinishedRacers.clear();
}

void CGameComponent_CheckPointRace::ResetStandings()
{
    Standings.clear();
    for (const CWeakPointer<CObjectComponent_CheckpointRacer>& racer : Racers)
    {
        if (!racer)
            continue;
        CRaceStanding standing;
        standing.Racer = racer.Get();
        Standings.push_back(standing);
    }
}

void CGameComponent_CheckPointRace::BuildRaceOrder()
{
    const unsigned int count = static_cast<unsigned int>(
        std::count_if(Checkpoints.begin(), Checkpoints.end(), [](const CWeakPointer<CWorldObjectBase>& entry) {
            return entry.Get() != nullptr;
        }));
    RaceOrder.clear();
    RaceOrderIndex.resize(Checkpoints.size(), 0);
    if (Checkpoints.empty())
        return;
    // From the first checkpoint along the chain, as far as it names registered checkpoints.
    const CObjectComponent_CheckpointRaceSettings* settings = RaceSettings.Get();
    const int first = settings ? settings->FirstCheckpointID : 0;
    if (first < 0 || !GetCheckPoint(static_cast<unsigned int>(first)))
        return;
    RaceOrder.push_back(first);
    while (RaceOrder.size() < count)
    {
        const CWorldObjectBase* object = GetCheckPoint(static_cast<unsigned int>(RaceOrder.back()));
        const auto* checkpoint = static_cast<const CObjectComponent_CheckpointRaceCheckpoint*>(
            object->GetObjectComponent(Class_CObjectComponent_CheckpointRaceCheckpoint));
        if (!checkpoint || !GetCheckPoint(checkpoint->NextCheckpointID))
            break;
        RaceOrder.push_back(static_cast<int>(checkpoint->NextCheckpointID));
    }
    // A checkpoint the chain reaches twice keeps its later index.
    for (size_t k = 0; k < RaceOrder.size(); ++k)
        RaceOrderIndex[static_cast<size_t>(RaceOrder[k])] = static_cast<int>(k);
}

// [SECTION] Checkpoint table

void CGameComponent_CheckPointRace::SetCheckpoint(unsigned int id, CWorldObjectBase* object)
{
    if (id > MaxCheckpointID)
    {
        CLogOutput::Printf("WARNING: CGameComponent_CheckPointRace: checkpoint id %u of '%s' is above %u; it is not "
                           "registered\n",
                           id, object ? object->GetName().GetString().c_str() : "", MaxCheckpointID);
        return;
    }
    if (Checkpoints.size() < id + 1)
        Checkpoints.resize(id + 1);
    Checkpoints[id] = object;
}

void CGameComponent_CheckPointRace::RemoveCheckpoint(unsigned int id)
{
    if (id < Checkpoints.size())
        Checkpoints[id] = nullptr;
}

void CGameComponent_CheckPointRace::ClearCheckpoints()
{
    Checkpoints.clear();
}

CWorldObjectBase* CGameComponent_CheckPointRace::GetCheckPoint(unsigned int id) const
{
    return id < Checkpoints.size() ? Checkpoints[id].Get() : nullptr;
}

CWorldObjectBase* CGameComponent_CheckPointRace::GetNextCheckPoint(unsigned int id) const
{
    const CWorldObjectBase* object = GetCheckPoint(id);
    const auto* checkpoint =
        object ? static_cast<const CObjectComponent_CheckpointRaceCheckpoint*>(
                     object->GetObjectComponent(Class_CObjectComponent_CheckpointRaceCheckpoint))
               : nullptr;
    return checkpoint ? GetCheckPoint(checkpoint->NextCheckpointID) : nullptr;
}

int CGameComponent_CheckPointRace::GetCheckPointOrderIndex(unsigned int id) const
{
    return id < RaceOrderIndex.size() ? RaceOrderIndex[id] : 0;
}

// [SECTION] Racers, settings, listeners

void CGameComponent_CheckPointRace::AddRacer(CObjectComponent_CheckpointRacer* racer)
{
    if (!racer)
        return;
    for (const CWeakPointer<CObjectComponent_CheckpointRacer>& listed : Racers)
        if (listed.Get() == racer)
            return;
    Racers.emplace_back(racer);
}

void CGameComponent_CheckPointRace::RemoveRacer(CObjectComponent_CheckpointRacer* racer)
{
    for (auto it = Racers.begin(); it != Racers.end(); ++it)
    {
        if (it->Get() == racer)
        {
            Racers.erase(it);
            return;
        }
    }
}

void CGameComponent_CheckPointRace::ClearRacers()
{
    Racers.clear();
}

void CGameComponent_CheckPointRace::SetRaceSettings(CObjectComponent_CheckpointRaceSettings* settings)
{
    RaceSettings = settings;
}

void CGameComponent_CheckPointRace::RemoveRaceSettings(CObjectComponent_CheckpointRaceSettings* settings)
{
    if (RaceSettings.Get() == settings)
        RaceSettings = nullptr;
}

void CGameComponent_CheckPointRace::RegisterRaceEventListener(CCheckpointRace_EventListener& listener)
{
    if (std::find(Listeners.begin(), Listeners.end(), &listener) != Listeners.end())
        return;
    // A listener follows one race: leaving the one it was with keeps that race from holding it.
    if (CGameComponent_CheckPointRace* previous = listener.RegisteredWith.Get())
        previous->UnregisterRaceEventListener(listener);
    Listeners.push_back(&listener);
    listener.RegisteredWith = this;
}

void CGameComponent_CheckPointRace::UnregisterRaceEventListener(CCheckpointRace_EventListener& listener)
{
    auto found = std::find(Listeners.begin(), Listeners.end(), &listener);
    if (found == Listeners.end())
        return;
    Listeners.erase(found);
    if (listener.RegisteredWith.Get() == this)
        listener.RegisteredWith = nullptr;
}

// [SECTION] Standings and finish

void CGameComponent_CheckPointRace::OnCheckPointReached(CObjectComponent_CheckpointRacer* racer, unsigned int)
{
    if (Standings.empty() || !racer)
        return;
    const int key = racer->GetLaps() * static_cast<int>(Checkpoints.size()) +
                    GetCheckPointOrderIndex(racer->GetNextCheckpointID());
    size_t place = 0;
    while (place < Standings.size() && Standings[place].Key >= key)
        ++place;
    const bool found = place < Standings.size();
    RQWarning(found, "new_pos>=0", "src/Components/GameComponent_CheckPointRace", __LINE__, "Assert!");
    // Without a lower key the racer's standing, wherever it is, takes the key and the whole list is sorted again.
    if (!found)
        place = 0;
    for (size_t i = place; i < Standings.size(); ++i)
        if (Standings[i].Racer.Get() == racer)
            Standings[i].Key = key;
    if (place + 1 < Standings.size())
        std::stable_sort(Standings.begin() + static_cast<std::ptrdiff_t>(place), Standings.end());
    PublishStandings(true);
}

void CGameComponent_CheckPointRace::ComputeCurrentStandings()
{
    std::stable_sort(Standings.begin(), Standings.end());
    PublishStandings(false);
}

void CGameComponent_CheckPointRace::PublishStandings(bool writeNames)
{
    if (writeNames)
    {
        if (CPropertyTree* properties = GameProperties())
        {
            for (size_t i = 0; i < Standings.size(); ++i)
            {
                if (const CObjectComponent_CheckpointRacer* racer = Standings[i].Racer.Get())
                    properties->SetProperty(CString::Printf("game.race.standings.%u.name", static_cast<unsigned>(i)),
                                            CProperty_String(racer->GetRacerName()));
            }
        }
    }
    // By index with the length read again, each racer held while it is told.
    for (size_t i = 0; i < Standings.size(); ++i)
    {
        const CSmartPointer<CObjectComponent_CheckpointRacer> racer(Standings[i].Racer.Get());
        if (racer)
            racer->OnStandingsChanged(static_cast<unsigned int>(i));
    }
}

unsigned int CGameComponent_CheckPointRace::GetRacerPosition(const CObjectComponent_CheckpointRacer* racer) const
{
    for (size_t i = 0; i < Standings.size(); ++i)
        if (racer && Standings[i].Racer.Get() == racer)
            return static_cast<unsigned int>(i);
    return ~0u;
}

CObjectComponent_CheckpointRacer* CGameComponent_CheckPointRace::GetRacerInPosition(unsigned int place) const
{
    return place < Standings.size() ? Standings[place].Racer.Get() : nullptr;
}

float CGameComponent_CheckPointRace::GetDistanceAheadOfLeadingHumanPlayer(
    const CObjectComponent_CheckpointRacer* racer) const
{
    int myKey = 0;
    for (const CRaceStanding& standing : Standings)
    {
        if (racer && standing.Racer.Get() == racer)
        {
            myKey = standing.Key;
            break;
        }
    }
    const CRaceStanding* lead = nullptr;
    for (const CRaceStanding& standing : Standings)
    {
        const CObjectComponent_CheckpointRacer* candidate = standing.Racer.Get();
        if (candidate && candidate->HasPlayerInput())
        {
            lead = &standing;
            break;
        }
    }
    if (!lead)
        return 0.0f;
    const int leadKey = std::max(lead->Key, 0);
    if (myKey == leadKey)
        return 0.0f;
    const CWorldObjectBase* human = lead->Racer->GetOwner();
    const CWorldObjectBase* self = racer ? racer->GetOwner() : nullptr;
    if (!human || !self)
        return 0.0f;
    const C3DVector between = human->GetPosition() - self->GetPosition();
    const float distance = between.GetMagnitude2D();
    return myKey < leadKey ? -distance : distance;
}

CString CGameComponent_CheckPointRace::GetPlaceName(unsigned int place)
{
    const unsigned int n = place + 1;
    const char* suffix = "th";
    if (n % 100 < 11 || n % 100 > 13)
    {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return CString::Printf("%u%s", n, suffix);
}

int CGameComponent_CheckPointRace::OnRacerFinished(CObjectComponent_CheckpointRacer* racer)
{
    FinishedRacers.emplace_back(racer);
    const unsigned int place = static_cast<unsigned int>(FinishedRacers.size() - 1);

    const CWorldObjectBase* owner = racer ? racer->GetOwner() : nullptr;
    const CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    const CPlayer* player = owner && players ? players->GetPlayerFromWorldObject(*owner) : nullptr;
    CPropertyTree* properties = GameProperties();
    if (player && player->IsLocal() && properties)
    {
        const CWorld* world = CGameFramework::Game->GetCurrentWorld();
        const CString level = world ? world->GetFileSource().GetFileName() : CString::EmptyString;
        const CString prefix = CString("player.levels.") + level;
        const CProperty* best = properties->GetProperty(prefix + ".bestfinish", PropertyType_Int);
        const int bestPlace = best ? static_cast<const CProperty_Int*>(best)->GetValue() : 9999;
        const CString text = GetPlaceName(place);
        if (RaceMode == ERaceMode_Arcade && static_cast<int>(place) < bestPlace)
        {
            properties->SetProperty(prefix + ".bestfinishtext", CProperty_String(text));
            properties->SetProperty(prefix + ".bestfinish", CProperty_Int(static_cast<int>(place)));
        }
        properties->SetProperty(prefix + ".lastfinish", CProperty_Int(static_cast<int>(place)));
        properties->SetProperty(prefix + ".lastfinishtext", CProperty_String(text));
    }

    // Over a copy in registration order; a listener may unregister itself or others, or end the race, meanwhile.
    const CWeakPointer<CGameComponent_CheckPointRace> self(this);
    const std::vector<CCheckpointRace_EventListener*> listeners(Listeners);
    for (CCheckpointRace_EventListener* listener : listeners)
    {
        if (!self)
            break;
        if (std::find(Listeners.begin(), Listeners.end(), listener) != Listeners.end())
            listener->OnRacerFinished(racer, place);
    }
    return static_cast<int>(place);
}

// [SECTION] Screens and AI drivers

CUIScreen* CGameComponent_CheckPointRace::GetRaceUIScreen() const
{
    return GetRaceScreen(RaceMode == ERaceMode_TimeTrial ? RaceScreen_StartTimeTrial : RaceScreen_StartRace);
}

CUIScreen* CGameComponent_CheckPointRace::GetRaceScreen(ERaceScreen which) const
{
    return which >= 0 && which < NumRaceScreens ? ScreenInstances[which].Get() : nullptr;
}

const CResourceObject_ObjectTemplate* CGameComponent_CheckPointRace::GetRaceScreenTemplate(ERaceScreen which) const
{
    return which >= 0 && which < NumRaceScreens ? ScreenTemplates[which].Get() : nullptr;
}

int CGameComponent_CheckPointRace::GetRacerTemplateIndex(const CString& name) const
{
    for (size_t i = 0; i < AIDriverNames.size(); ++i)
        if (AIDriverNames[i] == name)
            return static_cast<int>(i);
    return -1;
}
