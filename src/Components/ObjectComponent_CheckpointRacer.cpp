#include "Components/ObjectComponent_CheckpointRacer.h"

#include "Components/GameComponent_CheckPointRace.h"
#include "Components/ObjectComponent_CheckpointRaceSettings.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/math/RandomFraction.h"
#include "framework/network/GameComponent_Network.h"
#include "framework/network/Message_Network.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_CheckpointRacer, &Class_CObjectComponentBase)

namespace
{
const char CheckpointTag[4] = {'c', 'h', 'c', 'k'};
// A draw that keeps missing (a poor random source) gives up after this many and takes the first fitting id.
const unsigned int MaxEliminationDraws = 1000;

const CIndexedString& SlowdownRequestKey()
{
    static const CIndexedString key("SlowdownRequest", CIndexedString::NoNumber);
    return key;
}
} // namespace

CObjectComponent_CheckpointRacer::CObjectComponent_CheckpointRacer(const CIndexedString& name)
    : CObjectComponentBase(name), CPlayerEventListener(false)
{
}

CObjectComponent_CheckpointRacer::~CObjectComponent_CheckpointRacer()
{
    // A racer dropped without deactivation must not stay among the player manager's listeners.
    UnregisterForPlayerEvents();
}

void CObjectComponent_CheckpointRacer::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
}

void CObjectComponent_CheckpointRacer::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
}

void CObjectComponent_CheckpointRacer::OnActivate()
{
    CObjectComponentBase::OnActivate();
    RegisterForPlayerEvents();
    CWorldObjectBase* owner = GetOwner();
    const CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    const CPlayer* player = owner && players ? players->GetPlayerFromWorldObject(*owner) : nullptr;
    LocalPlayer = player && player->IsLocal();
    const CWorld* world = GetWorld();
    LevelName = world ? world->GetFileSource().GetFileName() : CString::EmptyString;

    Race = CGameFramework::StaticGetGameComponent<CGameComponent_CheckPointRace>(Class_CGameComponent_CheckPointRace);
    AIBrain = owner ? static_cast<CObjectComponent_AIBrain*>(owner->GetObjectComponent(Class_CObjectComponent_AIBrain))
                    : nullptr;
    PlayerInput = owner ? static_cast<CObjectComponent_PlayerInput*>(
                              owner->GetObjectComponent(Class_CObjectComponent_PlayerInput))
                        : nullptr;

    if (CGameComponent_CheckPointRace* race = Race.Get())
    {
        race->AddRacer(this);
        if (const CObjectComponent_CheckpointRaceSettings* settings = race->GetRaceSettings())
            NextCheckpointID = static_cast<unsigned int>(settings->FirstCheckpointID);
        SetAITarget(race->GetCheckPoint(NextCheckpointID), race->GetNextCheckPoint(NextCheckpointID));
    }
    // A player's car with a brain keeps the brain choosing goals, but the player steers.
    if (CObjectComponent_AIBrain* brain = AIBrain.Get())
        if (PlayerInput)
            brain->ControlsMovement = false;
    BindRecordProperties();
}

void CObjectComponent_CheckpointRacer::OnDeactivate()
{
    CObjectComponentBase::OnDeactivate();
    UnregisterForPlayerEvents();
    if (CGameComponent_CheckPointRace* race = Race.Get())
        race->RemoveRacer(this);
    UnregisterFromInventory();
}

void CObjectComponent_CheckpointRacer::OnBeginPlay()
{
    CObjectComponentBase::OnBeginPlay();
    ShowRaceUIScreen();
    RegisterWithInventory();
}

void CObjectComponent_CheckpointRacer::OnPlayerAddedToWorld(CPlayer& player)
{
    if (LocalPlayer || !player.IsLocal() || !GetOwner() || player.GetWorldObject() != GetOwner())
        return;
    LocalPlayer = true;
    const CGameComponent_CheckPointRace* race = Race.Get();
    if (race && race->GetRaceSettings())
        ShowRaceUIScreen();
}

void CObjectComponent_CheckpointRacer::OnStartRace()
{
    HoldTimer = HoldTime;
    ReleaseVehicle();
    LapTime = 0.0f;
    FinishingPlace = -1;
    RaceTime = 0.0f;
    RacerState = RacerState_Racing;
    if (LocalPlayer)
        FindRaceUIWidgets();
}

void CObjectComponent_CheckpointRacer::Update(float dt)
{
    if (RacerState == RacerState_Racing)
    {
        LapTime += dt;
        RaceTime += dt;
    }
    if (const CGameComponent_CheckPointRace* race = Race.Get())
    {
        if (race->GetRaceMode() == ERaceMode_Multi)
            DrawNameTag();
        if (!PlayerInput)
            UpdateAIPace(dt);
    }
    if (ScreenTimer > 0.0f)
    {
        ScreenTimer -= dt;
        CUIManager* ui = CGameFramework::StaticGetUIManager();
        if (ScreenTimer < 0.0f && ScreenToShow && ui)
            ui->CloseScreen(*ScreenToShow);
    }
    UpdateRaceUI(dt);
}

void CObjectComponent_CheckpointRacer::UpdateAIPace(float dt)
{
    const CGameComponent_CheckPointRace* race = Race.Get();
    float distance = race ? race->GetDistanceAheadOfLeadingHumanPlayer(this) : 0.0f;
    CPropertyTree* properties = CGameFramework::Game ? &CGameFramework::Game->GetGameProperties() : nullptr;
    const CProperty* difficulty =
        properties ? properties->GetProperty(CString("settings.gameplay.difficulty"), PropertyType_Int) : nullptr;
    const float floor = difficulty && static_cast<const CProperty_Int*>(difficulty)->GetValue() == 1 ? 0.9f : 0.2f;
    const CObjectComponent_CheckpointRaceSettings* settings = race ? race->GetRaceSettings() : nullptr;
    const float base = settings ? settings->AISpeedMultiplier : 1.0f;
    float pace = base;
    if (distance > 0.0f)
    {
        distance = std::max(distance - 1000.0f, 0.0f);
        pace = std::max(base - 0.1f * distance / 1000.0f, floor);
    }
    AssistVehicle(distance, dt);
    const float cap = RacerState == RacerState_Finished ? 0.2f : base;
    SpeedMultiplier = std::min(cap, pace);
    // Looked up each time: a script may have replaced the brain's property with one of another kind.
    if (CObjectComponent_AIBrain* brain = AIBrain.Get())
    {
        CProperty* slowdown = brain->GetProperties().GetProperty(SlowdownRequestKey());
        if (slowdown && slowdown->GetType() == PropertyType_Float)
            static_cast<CProperty_Float*>(slowdown)->Set(SpeedMultiplier);
    }
}

unsigned int CObjectComponent_CheckpointRacer::DrawEliminationCheckpoint(unsigned int reached) const
{
    const CGameComponent_CheckPointRace* race = Race.Get();
    const unsigned int slots = race ? race->GetNumCheckpoints() : 0;
    unsigned int fallback = reached;
    for (unsigned int id = 0; id < slots; ++id)
    {
        if (id != reached && race->GetCheckPoint(id))
        {
            fallback = id;
            break;
        }
    }
    // No other checkpoint to draw: the racer keeps its target.
    if (fallback == reached)
        return reached;
    for (unsigned int draws = 0; draws < MaxEliminationDraws; ++draws)
    {
        const unsigned int id = static_cast<unsigned int>(RandomInteger()) % (slots + 1);
        if (id != reached && race->GetCheckPoint(id))
            return id;
    }
    return fallback;
}

void CObjectComponent_CheckpointRacer::SendCheckpointMessage(unsigned int id) const
{
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    const CWorldObjectBase* owner = GetOwner();
    if (!network || !owner)
        return;
    const unsigned int handle = static_cast<unsigned int>(owner->GetNetworkHandle());
    const CGameComponent_Network::CNetworkMessageHeader header(CGameComponent_Network::NetworkMessageID_ObjectMessage,
                                                               handle);
    unsigned char bytes[CheckpointMessageSize];
    std::memcpy(bytes, header.Bytes, CGameComponent_Network::HeaderSize);
    std::memcpy(bytes + 8, CheckpointTag, sizeof(CheckpointTag));
    NetworkBytes::PutU32(bytes + 12, id);
    network->ServerSendMessage(bytes, CheckpointMessageSize, CGameComponent_Network::TargetAllClients);
}

void CObjectComponent_CheckpointRacer::SetNextCheckpointID(unsigned int id)
{
    const unsigned int reached = NextCheckpointID;
    CGameComponent_CheckPointRace* race = Race.Get();
    if (!race)
    {
        NextCheckpointID = id;
        return;
    }
    if (race->GetRaceMode() == ERaceMode_Elimination)
        id = DrawEliminationCheckpoint(reached);
    const CObjectComponent_CheckpointRaceSettings* settings = race->GetRaceSettings();
    if (!settings || id == reached)
    {
        NextCheckpointID = id;
        return;
    }
    const int firstCheckpoint = settings->FirstCheckpointID;
    const int numLaps = settings->NumLaps;
    if (IsNetworkServer())
        SendCheckpointMessage(id);

    ScreenToShow = nullptr;
    UpdateBestCheckpointTime(id);
    if (!PlayerInput)
        HoldTimer = HoldTime;

    // The race and its listeners are told below; any of them may end this racer, so it is checked after each call.
    const CWeakPointer<CObjectComponent_CheckpointRacer> self(this);
    const bool racing = RacerState == RacerState_Racing;
    float screenTime = ScreenTime;
    bool finishedHere = false;
    if (static_cast<int>(reached) == firstCheckpoint)
    {
        ++Laps;
        if (LocalPlayer)
            SetupRecordingAndPlayback(UpdateLapRecords());
        LapTime = 0.0f;
        if (Laps != numLaps)
        {
            if (racing)
                ScreenToShow = race->GetRaceScreen(Laps >= 1 ? CGameComponent_CheckPointRace::RaceScreen_LapCompleted
                                                             : CGameComponent_CheckPointRace::RaceScreen_Checkpoint);
        }
        else
        {
            ScreenToShow = race->GetRaceScreen(CGameComponent_CheckPointRace::RaceScreen_RaceCompleted);
            RacerState = RacerState_Finished;
            const int place = race->OnRacerFinished(this);
            if (!self)
                return;
            FinishingPlace = place;
            finishedHere = LocalPlayer;
        }
    }
    else if (racing)
    {
        if (LocalPlayer && Laps >= 0)
            RecordCheckpointTime();
        ScreenToShow = race->GetRaceScreen(CGameComponent_CheckPointRace::RaceScreen_Checkpoint);
    }

    if (finishedHere)
    {
        UpdateRaceRecords();
        screenTime = WriteFinishMessage();
        DisableAutoGas();
        CloseRaceUIScreen();
    }
    // The race reads the lap just counted and, in the next id, the checkpoint just reached.
    const CWeakPointer<CGameComponent_CheckPointRace> heldRace(race);
    race->OnCheckPointReached(this, reached);
    if (!self || !heldRace)
        return;
    SetAITarget(race->GetCheckPoint(id), race->GetNextCheckPoint(id));
    if (LocalPlayer)
    {
        ShowScreenToShow(screenTime);
        UpdateLapText();
    }
    NextCheckpointID = id;
}

void CObjectComponent_CheckpointRacer::ShowScreenToShow(float time)
{
    ScreenTimer = time;
    CUIScreen* screen = ScreenToShow.Get();
    if (CUIManager* ui = screen ? CGameFramework::StaticGetUIManager() : nullptr)
        ui->ShowScreen(*screen, screen->GetName().GetString(), -1, false);
}

void CObjectComponent_CheckpointRacer::SetAITarget(CWorldObjectBase* target, CWorldObjectBase* next)
{
    CObjectComponent_AIBrain* brain = AIBrain.Get();
    if (!target || !brain)
        return;
    const CProperty_ObjectReference moveTarget(target);
    brain->SetProperty(CIndexedString("ScriptedMoveTarget", CIndexedString::NoNumber), &moveTarget);
    if (!next)
        return;
    const CProperty_Vector direction((next->GetPosition() - target->GetPosition()).GetUnitOrZero());
    brain->SetProperty(CIndexedString("TargetArrivalDirection", CIndexedString::NoNumber), &direction);
}

void CObjectComponent_CheckpointRacer::OnStandingsChanged(unsigned int place)
{
    if (LocalPlayer && Race)
        UpdatePositionText(place);
}

bool CObjectComponent_CheckpointRacer::HandleMessage(const CMessageBase& message)
{
    if (!IsNetworkClient() || !message.GetClass().IsA(Class_CMessage_Network))
        return false;
    const auto& received = static_cast<const CMessage_Network&>(message);
    // The id sits at the end of the message: a shorter datagram is not one.
    if (!received.Data || received.Size < CheckpointMessageSize ||
        received.Data[0] != CGameComponent_Network::NetworkMessageID_ObjectMessage ||
        std::memcmp(received.Data + 8, CheckpointTag, sizeof(CheckpointTag)) != 0)
        return false;
    SetNextCheckpointID(NetworkBytes::GetU32(received.Data + 12));
    return true;
}
