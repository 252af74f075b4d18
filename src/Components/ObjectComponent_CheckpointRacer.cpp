/*
 * Follows one car through a race: its next gate, laps, clocks and place, and around these the AI
 * pace, records, HUD and power-up list. OnActivate joins the race and picks the first gate,
 * OnStartRace zeroes the clocks and sets the state to racing, and Update runs them.
 * SetNextCheckpointID is the centre: a touched gate or a host's message calls it, and it counts
 * laps, writes records, tells the race and chooses screens. Calls into the race or UI may destroy
 * the racer, so weak pointers are tested after them. Records live in the game's property tree.
 */
#include "Components/ObjectComponent_CheckpointRacer.h"

#include "Components/GameComponent_CheckPointRace.h"
#include "Components/ObjectComponent_RacerPowerup.h"
#include "Components/ObjectComponent_CheckpointRaceSettings.h"
#include "Components/ObjectComponent_WheeledVehicleInput.h"
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIMeshView.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_PathPlanner.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/DebugRender.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/math/RandomFraction.h"
#include "framework/network/GameComponent_Network.h"
#include "framework/network/Message_Network.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_CheckpointRacer, &Class_CObjectComponentBase)

namespace
{
// Marks an object message as a checkpoint one. It is copied and compared as four raw bytes, so it
// has no terminating zero.
const char CheckpointTag[4] = {'c', 'h', 'c', 'k'};
// A draw that keeps missing (a poor random source) gives up after this many and takes the first fitting id.
const unsigned int MaxEliminationDraws = 1000;
// The longest time a host's checkpoint message may carry: a day.
const float MaxReceivedTime = 86400.0f;

const CIndexedString& SlowdownRequestKey()
{
    // Built on the first call and kept, so the pace written at every update does not make the key
    // anew.
    static const CIndexedString key("SlowdownRequest", CIndexedString::NoNumber);
    return key;
}

// A record below this is none yet.
const float NoRecord = 0.01f;
// A split at or below this is none yet.
const float NoSplit = 0.0001f;
// How far behind the best-placed human an AI car gets help to catch up.
const float AssistDistance = 1000.0f;
const float AssistGrip = 2.0f;
// A car put back on the road starts this far above the gate's centre, so that it settles onto the ground.
const float RecoverLift = 60.0f;
// The direction arrow points from this far behind the car, and turns this many radians a second.
const float ArrowBackOffset = 200.0f;
// Half a turn a second: at 60 updates a second the arrow moves by at most 3 degrees in each.
const float ArrowTurnRate = PI;
// A car no player owns is named with this mark, above the car by this much.
const char* const AIMark = "[AI]";
const float NameTagHeight = 100.0f;

CPropertyTree* GameProperties()
{
    // Null without a game, which BoundProperty passes on as a null property.
    return CGameFramework::Game ? &CGameFramework::Game->GetGameProperties() : nullptr;
}

// The game property at the path, made when missing; null when the path is empty or holds a property of another
// kind. Looked up at each use: loading the player's progress may replace the properties under it.
template <class T>
T* BoundProperty(const CString& path)
{
    CPropertyTree* properties = GameProperties();
    return properties && !path.empty() ? properties->GetProperty<T>(path, true) : nullptr;
}

// A level record's key, written into key (its room reused: the HUD reads the lap record every frame); none for a world
// without a level file.
const CString& LevelKey(CString& key, const CString& level, const char* leaf)
{
    // For a level "desert" and the leaf "bestlaptime" the result is
    // player.levels.desert.bestlaptime. The reference returned is key itself, so the next path
    // built in the same key overwrites it.
    key = "";
    if (level.empty())
        return key;
    key += "player.levels.";
    key += level;
    key += ".";
    key += leaf;
    return key;
}

const CString& SplitKey(CString& key, const CString& level, unsigned int id)
{
    // The leaf ends in a dot and the id follows in decimal, so gate 3 ends in
    // bestcheckpointtime.3. Without a level no number is added: the key has to stay empty for
    // BoundProperty to refuse it.
    if (!LevelKey(key, level, "bestcheckpointtime.").empty())
    {
        // Room for the ten digits of the largest 32-bit id and the closing zero.
        char number[16];
        std::snprintf(number, sizeof(number), "%u", id);
        key += number;
    }
    return key;
}

// The fixed paths the racer reads and writes while racing, made once.
const CString CheckpointTimePath("game.race.checkpointtime");
const CString LastLapTimePath("game.race.lastlaptime");
const CString LastRaceTimePath("game.race.lastracetime");
const CString BearingPath("game.race.player.bearing");
const CString TimeDiffPath("game.race.checkpointtimediff");
const CString DifficultyPath("settings.gameplay.difficulty");

// Keeps the lower time; a time equal to the record does not replace it.
bool ReplaceRecord(CProperty_Float* record, float time)
{
    if (!record)
        return false;
    const float best = record->GetValue();
    // With 0 stored, a time of 42.5 is taken whatever it is worth; after that 43 is refused and
    // 41.9 replaces it.
    if (best >= NoRecord && best <= time)
        return false;
    record->Set(time);
    return true;
}

void SetFloat(const CString& path, float value)
{
    if (CProperty_Float* property = BoundProperty<CProperty_Float>(path))
        property->Set(value);
}

// Found once by name anywhere in the screen, and only when of the class.
template <class T>
void FindWidget(CWeakPointer<T>& held, const CUIScreen* screen, const char* name, const CClass& record)
{
    // A live pointer ends the search, so the screen is walked only while nothing is held: until
    // the widget turns up, and again after it is gone.
    if (held || !screen)
        return;
    CUIWidget* found = screen->GetChildByName(CString(name), true, false);
    // The class check is what makes the cast below valid. A widget of that name but another class
    // is not held, and the next call looks again.
    if (found && found->GetClass().IsA(record))
        held = static_cast<T*>(found);
}

// Skips the layout when nothing changed.
void SetWidgetText(CUITextWidget& widget, const CString& text)
{
    if (widget.GetText() != text)
        widget.SetText(text);
}

// The go-to goal whose path an AI car follows, when its planner has found the path or is idle.
const CAIGoal_GotoPosition* SteeringGoal(const CObjectComponent_AIBrain* brain, const CWorldObjectBase& owner)
{
    // Without a brain the planner is not even looked up, so a planner that is not null also proves
    // the brain is there for GetCurrentGoal below.
    const auto* planner = brain ? static_cast<const CObjectComponent_PathPlanner*>(
                                      owner.GetObjectComponent(Class_CObjectComponent_PathPlanner))
                                : nullptr;
    if (!planner || (planner->GetStatus() != CObjectComponent_PathPlanner::Status_Found &&
                     planner->GetStatus() != CObjectComponent_PathPlanner::Status_Idle))
        return nullptr;
    const CAIGoalBase* goal = brain->GetCurrentGoal();
    return goal && goal->GetClass().IsA(Class_CAIGoal_GotoPosition) ? static_cast<const CAIGoal_GotoPosition*>(goal)
                                                                     : nullptr;
}
} // namespace

CObjectComponent_CheckpointRacer::CObjectComponent_CheckpointRacer(const CIndexedString& name)
    : CObjectComponentBase(name), CPlayerEventListener(false)
{
}

CObjectComponent_CheckpointRacer::~CObjectComponent_CheckpointRacer()
{
    // A racer dropped without deactivation must not stay among the player manager's, the inventory's or the list's
    // listeners.
    UnregisterForPlayerEvents();
    UnregisterFromInventory();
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
    // False when a player gets this car only later; OnPlayerAddedToWorld then sets it and shows
    // the race screen.
    LocalPlayer = player && player->IsLocal();
    const CWorld* world = GetWorld();
    // Part of each level record's path, so it has to be set before BindRecordProperties runs at
    // the end.
    LevelName = world ? world->GetFileSource().GetFileName() : CString::EmptyString;

    Race = CGameFramework::StaticGetGameComponent<CGameComponent_CheckPointRace>(Class_CGameComponent_CheckPointRace);
    AIBrain = owner ? static_cast<CObjectComponent_AIBrain*>(owner->GetObjectComponent(Class_CObjectComponent_AIBrain))
                    : nullptr;
    // This pointer tells the two kinds of car apart from here on: without it a car gets the AI
    // pace, the assists and the steering hold, with it the recovery when stuck.
    PlayerInput = owner ? static_cast<CObjectComponent_PlayerInput*>(
                              owner->GetObjectComponent(Class_CObjectComponent_PlayerInput))
                        : nullptr;

    if (CGameComponent_CheckPointRace* race = Race.Get())
    {
        race->AddRacer(this);
        // Without settings the racer keeps the id it had, and the brain is still sent to that gate
        // below.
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
    // A racer already known as local has had its chance at the screen in OnBeginPlay. The last
    // test drops players who were given some other car.
    if (LocalPlayer || !player.IsLocal() || !GetOwner() || player.GetWorldObject() != GetOwner())
        return;
    LocalPlayer = true;
    const CGameComponent_CheckPointRace* race = Race.Get();
    if (race && race->GetRaceSettings())
        ShowRaceUIScreen();
}

void CObjectComponent_CheckpointRacer::OnStartRace()
{
    // Runs down in AssistVehicle, which is reached only for AI cars: they may not steer until it
    // is used up.
    HoldTimer = HoldTime;
    // Looks up the vehicle that RecoverIfStuck and AssistVehicle work on; with no vehicle held
    // both do nothing to the car.
    ReleaseVehicle();
    LapTime = 0.0f;
    FinishingPlace = -1;
    RaceTime = 0.0f;
    BestLapTime = 0.0f;
    StuckTime = 0.0f;
    // No gate passed since the start: RecoverIfStuck then works out a gate from the chain instead.
    LastCheckpointID = -1;
    RacerState = RacerState_Racing;
    if (LocalPlayer)
        FindRaceUIWidgets();
}

void CObjectComponent_CheckpointRacer::Update(float dt)
{
    if (RacerState == RacerState_Racing)
    {
        // Both clocks add up update times and only while racing, so at the finish they stop by the
        // change of state alone.
        LapTime += dt;
        RaceTime += dt;
    }
    if (const CGameComponent_CheckPointRace* race = Race.Get())
    {
        if (race->GetRaceMode() == ERaceMode_Multi)
            DrawNameTag();
        if (!PlayerInput)
            UpdateAIPace(dt);
        else
            RecoverIfStuck(dt);
    }
    // A timer at or below 0 has nothing to close, which is how the -1 from WriteFinishMessage
    // leaves the finish screen standing.
    if (ScreenTimer > 0.0f)
    {
        ScreenTimer -= dt;
        CUIManager* ui = CGameFramework::StaticGetUIManager();
        if (ScreenTimer < 0.0f && ScreenToShow && ui)
        {
            const CWeakPointer<CObjectComponent_CheckpointRacer> self(this);
            ui->CloseScreen(*ScreenToShow);
            // The UI's listeners hear of the closing at once and may end this racer.
            if (!self)
                return;
        }
    }
    UpdateRaceUI(dt);
    if (LocalPlayer && RacerState == RacerState_Racing)
        PublishBearing();
}

void CObjectComponent_CheckpointRacer::PublishBearing()
{
    const CWorldObjectBase* owner = GetOwner();
    const CGameComponent_CheckPointRace* race = Race.Get();
    const CWorldObjectBase* checkpoint = race ? race->GetCheckPoint(NextCheckpointID) : nullptr;
    if (!owner || !checkpoint)
        return;
    const C3DVector& position = owner->GetPosition();
    // Height is left out, so a gate above or below the car does not disturb the heading.
    const C3DVector toward(checkpoint->GetPosition().X - position.X, checkpoint->GetPosition().Y - position.Y, 0.0f);
    // The plain difference of two yaws can pass half a turn: 170 degrees less -170 is 340, the
    // same direction as -20.
    const float bearing = CEulerRotation::WrapAngle(toward.ToEuler().Yaw - owner->GetRotation().ToEuler().Yaw);
    // Published in degrees. A bearing that is not finite goes out as 0, so readers of the property
    // do not meet a NaN.
    SetFloat(BearingPath, std::isfinite(bearing) ? bearing * 180.0f / PI : 0.0f);
}

void CObjectComponent_CheckpointRacer::UpdateAIPace(float dt)
{
    const CGameComponent_CheckPointRace* race = Race.Get();
    float distance = race ? race->GetDistanceAheadOfLeadingHumanPlayer(this) : 0.0f;
    CPropertyTree* properties = CGameFramework::Game ? &CGameFramework::Game->GetGameProperties() : nullptr;
    const CProperty* difficulty =
        properties ? properties->GetProperty(DifficultyPath, PropertyType_Int) : nullptr;
    // The lowest pace a leading AI car is slowed to: 0.9 when the difficulty is 1, and 0.2 for
    // other values or when the property is missing.
    const float floor = difficulty && static_cast<const CProperty_Int*>(difficulty)->GetValue() == 1 ? 0.9f : 0.2f;
    const CObjectComponent_CheckpointRaceSettings* settings = race ? race->GetRaceSettings() : nullptr;
    const float base = settings ? settings->AISpeedMultiplier : 1.0f;
    float pace = base;
    if (distance > 0.0f)
    {
        // The first 1000 units of lead are free and each further 1000 takes off 0.1. With a base
        // of 1 and a lead of 4000, 3000 remain and the pace is 1 - 0.3 = 0.7; the floor lifts that
        // to 0.9 at difficulty 1 and leaves it alone otherwise.
        distance = std::max(distance - 1000.0f, 0.0f);
        pace = std::max(base - 0.1f * distance / 1000.0f, floor);
    }
    // Only values below -1000 matter to the assists, so the trimming of a lead above makes no
    // difference to them.
    AssistVehicle(distance, dt);
    // The cap slows a finished car and also keeps the floor from speeding one up: with a base of
    // 0.8 and a floor of 0.9 a leader still runs at 0.8.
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
    // Finds the first gate other than the one reached. This settles whether a draw can succeed at
    // all, and gives the answer if the draws keep missing.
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
        // The cast comes before the remainder, so a negative random integer still gives an id in
        // range. An id without a gate, or the one just reached, is drawn again.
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
    // The header starts at 0, the tag at 8, the id at 12, and the race, lap and best lap times at
    // 16, 20 and 24, four bytes each. HandleMessage reads the same offsets, so the two must change
    // together.
    unsigned char bytes[CheckpointTimesMessageSize];
    std::memcpy(bytes, header.Bytes, CGameComponent_Network::HeaderSize);
    std::memcpy(bytes + 8, CheckpointTag, sizeof(CheckpointTag));
    NetworkBytes::PutU32(bytes + 12, id);
    NetworkBytes::PutFloat(bytes + 16, RaceTime);
    NetworkBytes::PutFloat(bytes + 20, LapTime);
    NetworkBytes::PutFloat(bytes + 24, BestLapTime);
    network->ServerSendMessage(bytes, CheckpointTimesMessageSize, CGameComponent_Network::TargetAllClients);
}

void CObjectComponent_CheckpointRacer::SetNextCheckpointID(unsigned int id)
{
    // Callers pass the gate to head for next, while NextCheckpointID still names the one just
    // passed. The lap count and the call to the race go by this old value.
    const unsigned int reached = NextCheckpointID;
    CGameComponent_CheckPointRace* race = Race.Get();
    if (!race)
    {
        // Without a race there is nothing to count, record or show, so only the target changes.
        NextCheckpointID = id;
        return;
    }
    if (race->GetRaceMode() == ERaceMode_Elimination)
        id = DrawEliminationCheckpoint(reached);
    const CObjectComponent_CheckpointRaceSettings* settings = race->GetRaceSettings();
    // An id equal to the present target is no progress, and no lap or record comes of it.
    // Elimination ends up here when there is no other gate to draw.
    if (!settings || id == reached)
    {
        NextCheckpointID = id;
        return;
    }
    const int firstCheckpoint = settings->FirstCheckpointID;
    const int numLaps = settings->NumLaps;
    // Kept for RecoverIfStuck, which puts a stuck car back at this gate.
    if (RacerState == RacerState_Racing)
        LastCheckpointID = static_cast<int>(reached);
    // Sent before the lap is counted, with the clocks as they stood at the gate. The client takes
    // these times over and then does its own counting in this same method.
    if (IsNetworkServer())
        SendCheckpointMessage(id);

    // The screen still flashed from the last checkpoint: closed below when another takes its place, since its timer
    // goes with it (a finish's timer never runs out, which would leave it up for good).
    const CWeakPointer<CUIScreen> flashed = ScreenTimer > 0.0f ? ScreenToShow : CWeakPointer<CUIScreen>();
    ScreenToShow = nullptr;
    // Compares the running lap clock, so it has to come before LapTime is set to 0 below.
    UpdateBestCheckpointTime(id);
    // An AI car's steering is held again after each counted gate, until AssistVehicle has run the
    // timer down.
    if (!PlayerInput)
        HoldTimer = HoldTime;

    // The race and its listeners are told below; any of them may end this racer, so it is checked after each call.
    const CWeakPointer<CObjectComponent_CheckpointRacer> self(this);
    const CWeakPointer<CGameComponent_CheckPointRace> heldRace(race);
    // Taken before the state can change to finished: the finish code below still has to know
    // whether the racer was racing when it got here.
    const bool racing = RacerState == RacerState_Racing;
    float screenTime = ScreenTime;
    bool finishedHere = false;
    // Laps are counted at the first gate, the crossing at the start included. With Laps at -1 and
    // two laps to drive, the crossings give 0, 1 and 2, and the third one finishes the race.
    if (static_cast<int>(reached) == firstCheckpoint)
    {
        ++Laps;
        // The crossing that brings Laps to 0 only opens the first lap, hence the test for 1. A
        // best time of 0 means none yet, and the first full lap is then taken as it is.
        if (racing && Laps >= 1 && (BestLapTime <= 0.0f || LapTime < BestLapTime))
            BestLapTime = LapTime;
        if (LocalPlayer)
            SetupRecordingAndPlayback(UpdateLapRecords());
        // Reset only now, since the best lap and the lap records above are taken from the finished
        // lap's time.
        LapTime = 0.0f;
        if (Laps != numLaps)
        {
            // A finished racer that goes round again arrives here with Laps past the limit, and
            // gets no more screens.
            if (racing)
                ScreenToShow = race->GetRaceScreen(Laps >= 1 ? CGameComponent_CheckPointRace::RaceScreen_LapCompleted
                                                             : CGameComponent_CheckPointRace::RaceScreen_Checkpoint);
        }
        else
        {
            ScreenToShow = race->GetRaceScreen(CGameComponent_CheckPointRace::RaceScreen_RaceCompleted);
            // Set before the race is told, so that whatever the race calls already finds this
            // racer finished.
            RacerState = RacerState_Finished;
            // The place goes through a local: the racer may be gone when the call returns, so the
            // member is written only after the check.
            const int place = race->OnRacerFinished(this);
            if (!self || !heldRace)
                return;
            FinishingPlace = place;
            finishedHere = LocalPlayer;
        }
    }
    else if (racing)
    {
        // Laps below 0 means that the start line has not been crossed yet, and the clock holds no
        // lap time worth publishing.
        if (LocalPlayer && Laps >= 0)
            RecordCheckpointTime();
        ScreenToShow = race->GetRaceScreen(CGameComponent_CheckPointRace::RaceScreen_Checkpoint);
    }

    if (finishedHere)
    {
        // A racer that was not racing has no race time to record.
        if (racing)
            UpdateRaceRecords();
        // Needs FinishingPlace, set above, since the message is worded from it.
        screenTime = WriteFinishMessage();
        DisableAutoGas();
        CloseRaceUIScreen();
        // The UI's listeners hear of the closing at once and may end this racer or the race.
        if (!self || !heldRace)
            return;
    }
    // The race reads the lap just counted and, in the next id, the checkpoint just reached.
    race->OnCheckPointReached(this, reached);
    if (!self || !heldRace)
        return;
    // The brain is sent to id while NextCheckpointID still holds the old gate, so both lookups
    // must use id.
    SetAITarget(race->GetCheckPoint(id), race->GetNextCheckPoint(id));
    if (LocalPlayer)
    {
        CUIManager* ui = CGameFramework::StaticGetUIManager();
        if (flashed && flashed.Get() != ScreenToShow.Get() && ui)
        {
            ui->CloseScreen(*flashed);
            // The UI's listeners hear of the closing at once and may end this racer or the race.
            if (!self || !heldRace)
                return;
        }
        ShowScreenToShow(screenTime);
        UpdateLapText();
    }
    // Stands last because the race was to see the old value above. The early returns skip it, but
    // only once the racer or the race is gone.
    NextCheckpointID = id;
}

void CObjectComponent_CheckpointRacer::ShowScreenToShow(float time)
{
    // Set even when there is no screen; Update closes one only if ScreenToShow still holds it.
    ScreenTimer = time;
    CUIScreen* screen = ScreenToShow.Get();
    // The UI is looked up only for a screen that exists, so a UI that is not null also means the
    // screen can be dereferenced.
    if (CUIManager* ui = screen ? CGameFramework::StaticGetUIManager() : nullptr)
        ui->ShowScreen(*screen, screen->GetName().GetString(), -1, false);
}

void CObjectComponent_CheckpointRacer::SetAITarget(CWorldObjectBase* target, CWorldObjectBase* next)
{
    CObjectComponent_AIBrain* brain = AIBrain.Get();
    // A car without a brain has nobody to tell, and a missing gate leaves the brain's last target
    // in place.
    if (!target || !brain)
        return;
    const CProperty_ObjectReference moveTarget(target);
    brain->SetProperty(CIndexedString("ScriptedMoveTarget", CIndexedString::NoNumber), &moveTarget);
    // The direction runs from the gate to the one after it; without that second gate the brain
    // keeps the direction it had.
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
    // Only a client takes gates from messages, since the server is the side that sends them.
    if (!IsNetworkClient() || !message.GetClass().IsA(Class_CMessage_Network))
        return false;
    const auto& received = static_cast<const CMessage_Network&>(message);
    // The id sits at the end of the message: a shorter datagram is not one.
    if (!received.Data || received.Size < CheckpointMessageSize ||
        received.Data[0] != CGameComponent_Network::NetworkMessageID_ObjectMessage ||
        std::memcmp(received.Data + 8, CheckpointTag, sizeof(CheckpointTag)) != 0)
        return false;
    // The times are optional: a message that ends after the id still moves the racer on, with its
    // own clocks.
    if (received.Size >= CheckpointTimesMessageSize)
    {
        const float times[3] = {NetworkBytes::GetFloat(received.Data + 16), NetworkBytes::GetFloat(received.Data + 20),
                                NetworkBytes::GetFloat(received.Data + 24)};
        // Times no clock shows (not a number, below zero, beyond a day) leave the racer's own.
        const bool plausible = std::all_of(std::begin(times), std::end(times), [](float time) {
            return std::isfinite(time) && time >= 0.0f && time <= MaxReceivedTime;
        });
        // All three or none: a single bad time drops the set, so the clocks do not mix the host's
        // values with the racer's own.
        if (plausible)
        {
            // Has to precede SetNextCheckpointID, which takes the lap and race records from these
            // members.
            RaceTime = times[0];
            LapTime = times[1];
            BestLapTime = times[2];
        }
    }
    SetNextCheckpointID(NetworkBytes::GetU32(received.Data + 12));
    return true;
}

// [SECTION] Records

void CObjectComponent_CheckpointRacer::BindRecordProperties()
{
    // The results are dropped on purpose: BoundProperty makes a property that is missing, so after
    // this call the paths exist for other readers before the first time is written.
    if (const CGameComponent_CheckPointRace* race = Race.Get())
        for (unsigned int id = 0; id < race->GetNumCheckpoints(); ++id)
            BoundProperty<CProperty_Float>(SplitKey(RecordKey, LevelName, id));
    for (const CString* path : {&CheckpointTimePath, &LastLapTimePath, &LastRaceTimePath})
        BoundProperty<CProperty_Float>(*path);
    BoundProperty<CProperty_String>(TimeDiffPath);
    for (const char* leaf : {"bestlaptime", "bestracetime", "bestrecordedlaptime"})
        BoundProperty<CProperty_Float>(LevelKey(RecordKey, LevelName, leaf));
    BoundProperty<CProperty_Int>(DifficultyPath);
}

void CObjectComponent_CheckpointRacer::UpdateBestCheckpointTime(unsigned int id)
{
    // The lap clock of a racer that is not racing stands still: it would set every split to 0.
    const CGameComponent_CheckPointRace* race = Race.Get();
    if (RacerState != RacerState_Racing || !race || id >= race->GetNumCheckpoints())
        return;
    CProperty_String* diffText = BoundProperty<CProperty_String>(TimeDiffPath);
    // Filed under the id SetNextCheckpointID passes in, which is the gate now headed for and not
    // the one just reached.
    CProperty_Float* split = BoundProperty<CProperty_Float>(SplitKey(RecordKey, LevelName, id));
    if (!diffText || !split)
        return;
    const float best = split->GetValue();
    // The first time is stored as it is, and the text is emptied because there is nothing to
    // compare with.
    if (best <= NoSplit)
    {
        diffText->Set(CString());
        split->Set(LapTime);
        return;
    }
    // Negative means faster. With a best of 12.5 a clock of 12.25 gives -0.250s and becomes the
    // new split, while 13 gives +0.500s and changes nothing. The plus is part of the prefix, since
    // the number format writes only a minus.
    const float diff = LapTime - best;
    if (race->GetRaceMode() == ERaceMode_TimeTrial)
        diffText->Set(CString(diff < 0.0f ? "[c33ff33ff]" : "[cff5533ff]+") + CString::Printf("%.3fs", diff));
    else
        diffText->Set(CString());
    if (diff < 0.0f)
        split->Set(LapTime);
}

bool CObjectComponent_CheckpointRacer::UpdateLapRecords()
{
    // After the finish the lap clock stands at 0: a lap crossed then is no time and would wipe the records.
    if (RacerState != RacerState_Racing || Laps < 1)
        return false;
    // Written for each full lap, while the best time next to it changes only when beaten.
    SetFloat(LastLapTimePath, LapTime);
    ReplaceRecord(BoundProperty<CProperty_Float>(LevelKey(RecordKey, LevelName, "bestlaptime")), LapTime);
    const CGameComponent_CheckPointRace* race = Race.Get();
    if (!race || race->GetRaceMode() != ERaceMode_TimeTrial)
        return false;
    // True only for a new best in a time trial; SetNextCheckpointID hands the answer to
    // SetupRecordingAndPlayback. This record is apart from bestlaptime, which laps of the other
    // modes lower as well.
    return ReplaceRecord(BoundProperty<CProperty_Float>(LevelKey(RecordKey, LevelName, "bestrecordedlaptime")),
                         LapTime);
}

void CObjectComponent_CheckpointRacer::UpdateRaceRecords()
{
    ReplaceRecord(BoundProperty<CProperty_Float>(LevelKey(RecordKey, LevelName, "bestracetime")), RaceTime);
    SetFloat(LastRaceTimePath, RaceTime);
}

void CObjectComponent_CheckpointRacer::RecordCheckpointTime()
{
    // The time since the lap began, not since the race did.
    SetFloat(CheckpointTimePath, LapTime);
}

// [SECTION] HUD

void CObjectComponent_CheckpointRacer::ShowRaceUIScreen()
{
    const CGameComponent_CheckPointRace* race = Race.Get();
    CUIScreen* screen = LocalPlayer && race && race->GetRaceSettings() ? race->GetRaceUIScreen() : nullptr;
    if (CUIManager* ui = screen ? CGameFramework::StaticGetUIManager() : nullptr)
        ui->ShowScreen(*screen, screen->GetName().GetString(), -1, false);
}

void CObjectComponent_CheckpointRacer::CloseRaceUIScreen()
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (!ui)
        return;
    // The race is over for this player: its HUD goes, and so does the touch screen's power-up list, which would
    // otherwise stand over the result. Both are held first, since a listener of the first closing may end this racer.
    const CGameComponent_CheckPointRace* race = Race.Get();
    const CSmartPointer<CUIScreen> screens[] = {race ? race->GetRaceUIScreen() : nullptr,
                                                ui->GetScreen(CString(TouchScreenTag))};
    // A screen that is closed or already on its way out is not closed a second time.
    for (const CSmartPointer<CUIScreen>& screen : screens)
        if (screen && screen->GetTransitionState() != EWidgetTransitionState_Closed &&
            screen->GetTransitionState() != EWidgetTransitionState_TransitioningOut)
            ui->CloseScreen(*screen);
}

void CObjectComponent_CheckpointRacer::FindRaceUIWidgets()
{
    const CGameComponent_CheckPointRace* race = Race.Get();
    const CUIScreen* screen = race ? race->GetRaceUIScreen() : nullptr;
    // The lap and place texts are not fetched here: UpdateLapText and UpdatePositionText look for
    // their own when they have something to write.
    FindWidget(SpeedText, screen, "SpeedText", Class_CUITextWidget);
    FindWidget(TimerText, screen, "TimerText", Class_CUITextWidget);
    FindWidget(DirectionArrow, screen, "DirectionArrow", Class_CUIMeshView);
}

void CObjectComponent_CheckpointRacer::UpdateRaceUI(float dt)
{
    // Runs for each racer, but OnStartRace looks up these widgets only for the local player. For
    // the others the pointers stay null and each part below is skipped.
    const CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    CUITextWidget* speed = SpeedText.Get();
    const CObjectComponent_Physics* physics = speed ? owner->GetPhysicsComponent() : nullptr;
    if (physics)
    {
        const C3DVector& velocity = physics->GetCurrentVelocity();
        // Speed over the ground only: a fall or a jump does not add to it.
        const float across = std::sqrt(velocity.X * velocity.X + velocity.Y * velocity.Y);
        // A wild velocity must not overflow the conversion.
        const int units = std::isfinite(across) ? static_cast<int>(std::min(across, 2.0e9f)) : 0;
        // An eighth of the speed, with the rest dropped: both 1000 and 1007 show as 125.
        SetWidgetText(*speed, CString::Printf("%d", units / 8));
    }
    if (CUITextWidget* timer = TimerText.Get())
    {
        // At least six characters, filled with zeros from the left: 7.5 shows as 07.500.
        SetWidgetText(*timer, CString::Printf("%06.3f", LapTime));
        // Without a level the key is empty, the property is null and the timer keeps its colour.
        if (const CProperty_Float* best = BoundProperty<CProperty_Float>(LevelKey(RecordKey, LevelName, "bestlaptime")))
        {
            // Green while the lap is still below the best or there is no best yet; it changes at
            // the moment the clock reaches the record.
            const bool ahead = best->GetValue() < NoRecord || LapTime < best->GetValue();
            timer->SetColor(ahead ? CColor(0.2f, 0.8f, 0.2f, 1.0f) : CColor(1.0f, 0.3f, 0.0f, 1.0f));
        }
    }

    CUIMeshView* arrow = DirectionArrow.Get();
    const CGameComponent_CheckPointRace* race = Race.Get();
    if (!arrow || !race)
        return;
    C3DVector target;
    const CWorldObjectBase* checkpoint = race->GetCheckPoint(NextCheckpointID);
    if (checkpoint)
        target = checkpoint->GetPosition();
    const CAIGoal_GotoPosition* goal = SteeringGoal(AIBrain.Get(), *owner);
    // A steering goal wins over the gate: the arrow then points to where the path leads next
    // rather than straight at the gate.
    if (goal)
        target = goal->GetSteeringPoint();
    if (!checkpoint && !goal)
        return;
    const CQuaternion& rotation = owner->GetRotation();
    // The car's x axis is its forward one. For a car at (0, 0) looking along x the arrow's base is
    // (-200, 0), from which a target at (0, 100) lies about 27 degrees to the side instead of 90.
    const C3DVector forward = rotation.RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
    const C3DVector& position = owner->GetPosition();
    // Seen from behind the car, a target beside it still reads as ahead.
    const C3DVector toward(target.X - (position.X - ArrowBackOffset * forward.X),
                           target.Y - (position.Y - ArrowBackOffset * forward.Y), 0.0f);
    const CEulerRotation aim = toward.ToEuler();
    const CEulerRotation facing = rotation.ToEuler();
    const CEulerRotation relative(aim.Yaw - facing.Yaw, aim.Pitch - facing.Pitch, aim.Roll - facing.Roll);
    const float current = arrow->GetMeshRotation().ToEuler().Yaw;
    const float step = CEulerRotation::WrapAngle(relative.Yaw - current);
    // About 0.052 at 60 updates a second. An arrow at 0 that has to reach 1 moves to 0.052, and
    // one closer than that stops on the target instead of swinging past it.
    const float turn = ArrowTurnRate * dt;
    const float heading =
        step > 0.0f ? std::min(current + turn, relative.Yaw) : std::max(current - turn, relative.Yaw);
    arrow->SetMeshRotation(CQuaternion(CEulerRotation(heading, 0.0f, 0.0f)));
}

void CObjectComponent_CheckpointRacer::DrawNameTag()
{
    const CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    const CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    // Asked at each draw, so the mark follows a car that gains or loses its player during the
    // race.
    const bool played = players && players->GetPlayerFromWorldObject(*owner);
    const C3DVector above = owner->GetPosition() + C3DVector(0.0f, 0.0f, NameTagHeight);
    CDebugRender::Draw3DText(played ? RacerName : RacerName + AIMark, above, 0.75f, CColor(1.0f, 1.0f, 0.2f, 1.0f),
                             nullptr);
}

void CObjectComponent_CheckpointRacer::UpdateLapText()
{
    const CGameComponent_CheckPointRace* race = Race.Get();
    const CObjectComponent_CheckpointRaceSettings* settings = race ? race->GetRaceSettings() : nullptr;
    if (!settings)
        return;
    FindWidget(LapText, race->GetRaceUIScreen(), "LapText", Class_CUITextWidget);
    // Laps counts finished laps, so the one being driven is Laps + 1. In a race of 3 the text goes
    // 1/3, 2/3, 3/3, and the limit keeps it at 3/3 after the finish.
    if (CUITextWidget* text = LapText.Get())
        SetWidgetText(*text, CString::Printf("%d/%d", std::min(Laps + 1, settings->NumLaps), settings->NumLaps));
}

void CObjectComponent_CheckpointRacer::UpdatePositionText(unsigned int place)
{
    const CGameComponent_CheckPointRace* race = Race.Get();
    if (!race)
        return;
    FindWidget(PositionText, race->GetRaceUIScreen(), "RacePositionText", Class_CUITextWidget);
    // Places count from 0 and the text from 1: place 0 among 4 racers reads 1/4.
    if (CUITextWidget* text = PositionText.Get())
        SetWidgetText(*text, CString::Printf("%u/%u", place + 1, race->GetNumRacers()));
}

float CObjectComponent_CheckpointRacer::WriteFinishMessage()
{
    const CGameComponent_CheckPointRace* race = Race.Get();
    if (!race)
        return ScreenTime;
    FindWidget(MessageText, race->GetRaceScreen(CGameComponent_CheckPointRace::RaceScreen_RaceCompleted),
               "MessageText", Class_CUITextWidget);
    CUITextWidget* message = MessageText.Get();
    // The return value is how long the finish screen stays. With no message to fill in it goes
    // away after the usual time.
    if (!message)
        return ScreenTime;
    const int place = FinishingPlace;
    // The order of the tests matters: a sole racer is both first and last, and reads as the
    // winner. With 4 racers place 3 is last, and 1 and 2 get their names. A place below 0, or one
    // from 10 up that is not last, leaves the text as it was.
    if (place == 0)
        message->SetText(CString("You are the winner!"));
    else if (place > 0 && place == static_cast<int>(race->GetNumRacers()) - 1)
        message->SetText(CString("You finished last..."));
    else if (place > 0 && place < 10)
        message->SetText(CString("You finished ") + CGameComponent_CheckPointRace::GetPlaceName(place));
    // The race-completed screen stays up.
    return -1.0f;
}

// [SECTION] Power-ups

namespace
{
const char* const PowerupSource = "src/Components/ObjectComponent_CheckpointRace";

CObjectComponent_RacerPowerup* AsPowerup(CObjectComponent_InventoryItem* item)
{
    // Null and items of other kinds both give null, which lets the loops below pass over them.
    return item && item->GetClass().IsA(Class_CObjectComponent_RacerPowerup)
               ? static_cast<CObjectComponent_RacerPowerup*>(item)
               : nullptr;
}

// The charges of every racer power-up of that inventory name in the inventory.
int CountCharges(const CObjectComponent_Inventory& inventory, const CString& name)
{
    int count = 0;
    // Adds up charges, not items: two power-ups of the same name with 2 and 1 charges give 3.
    for (unsigned int i = 0; i < inventory.GetNumItems(); ++i)
        if (const CObjectComponent_RacerPowerup* powerup = AsPowerup(inventory.GetItemInventoryComponent(i)))
            if (powerup->InventoryName == name)
                count += powerup->GetCharges();
    return count;
}

CObjectComponent_RacerPowerup* FirstPowerupOfType(const CObjectComponent_Inventory& inventory, unsigned int type)
{
    // Goes by type where CountCharges goes by name, because the list's entries carry the type as
    // their id. The lowest index wins.
    for (unsigned int i = 0; i < inventory.GetNumItems(); ++i)
        if (CObjectComponent_RacerPowerup* powerup = AsPowerup(inventory.GetItemInventoryComponent(i)))
            if (static_cast<unsigned int>(powerup->GetType()) == type)
                return powerup;
    return nullptr;
}
} // namespace

void CObjectComponent_CheckpointRacer::RegisterWithInventory()
{
    const CWorldObjectBase* owner = GetOwner();
    auto* inventory = owner ? dynamic_cast<CObjectComponent_Inventory*>(
                                  owner->GetObjectComponent(Class_CObjectComponent_Inventory))
                            : nullptr;
    if (!inventory)
        return;
    // The racer listens to one inventory at a time, so an older one is left before the new one is
    // joined.
    if (CObjectComponent_Inventory* old = Inventory.Get())
        if (old != inventory)
            old->UnregisterEventListener(*this);
    inventory->RegisterEventListener(*this);
    Inventory = inventory;
}

void CObjectComponent_CheckpointRacer::UnregisterFromInventory()
{
    if (CObjectComponent_Inventory* inventory = Inventory.Get())
        inventory->UnregisterEventListener(*this);
    // Both pointers are cleared, so the destructor's call after an ordinary deactivation finds
    // nothing left to do.
    Inventory = nullptr;
    if (CListBoxWidget* list = PowerupList.Get())
        list->UnregisterListBoxListener(*this);
    PowerupList = nullptr;
}

CListBoxWidget* CObjectComponent_CheckpointRacer::FindPowerupList()
{
    // The touch screen belongs to the local player: pickups by other cars must not change its
    // list.
    if (!LocalPlayer)
        return nullptr;
    if (CListBoxWidget* list = PowerupList.Get())
        return list;
    const CUIManager* ui = CGameFramework::StaticGetUIManager();
    const CUIScreen* screen = ui ? ui->GetScreen(CString(TouchScreenTag)) : nullptr;
    CUIWidget* found = screen ? screen->GetChildByName(CString("PowerupList"), true, false) : nullptr;
    if (!found || !found->GetClass().IsA(Class_CListBoxWidget))
        return nullptr;
    auto* list = static_cast<CListBoxWidget*>(found);
    // Reached only when no list is held, so the racer is not registered again at each lookup of
    // the same list.
    list->RegisterListBoxListener(*this);
    PowerupList = list;
    return list;
}

void CObjectComponent_CheckpointRacer::UpdatePowerupEntry(const CObjectComponent_RacerPowerup& item,
                                                          const CObjectComponent_Inventory& inventory, bool make)
{
    CListBoxWidget* list = FindPowerupList();
    if (!list)
        return;
    // The type doubles as the entry's id, so there is one entry per type, and ListBoxItemPressed
    // gets the type back when it is pressed.
    const unsigned int id = static_cast<unsigned int>(item.GetType());
    CUIWidget* entry = list->GetItemFromID(id);
    // Only a pickup may create the entry; taking an item out of its slot refreshes one that exists
    // but does not bring one back.
    if (!entry && make)
    {
        entry = list->CreateDefaultItem(CString("powerupwidget"), true, static_cast<int>(id));
        if (entry)
            if (CUIManager* ui = CGameFramework::StaticGetUIManager())
                entry->Show(ui->GetUISceneGraph());
    }
    if (!entry || !entry->GetClass().IsA(Class_CUITextButton))
        return;
    // Three charges in all read as the name with " x3"; for one or none the name stands alone.
    const int count = CountCharges(inventory, item.InventoryName);
    static_cast<CUITextButton*>(entry)->SetText(count > 1 ? item.InventoryName + CString::Printf(" x%d", count)
                                                          : item.InventoryName);
}

void CObjectComponent_CheckpointRacer::OnItemPickup(CObjectComponent_InventoryItem& item,
                                                    CObjectComponent_Inventory& inventory)
{
    if (const CObjectComponent_RacerPowerup* powerup = AsPowerup(&item))
        UpdatePowerupEntry(*powerup, inventory, true);
}

void CObjectComponent_CheckpointRacer::OnItemUnEquipped(CObjectComponent_InventoryItem& item,
                                                        CObjectComponent_Inventory& inventory)
{
    if (const CObjectComponent_RacerPowerup* powerup = AsPowerup(&item))
        UpdatePowerupEntry(*powerup, inventory, false);
}

void CObjectComponent_CheckpointRacer::OnItemRemoved(CObjectComponent_InventoryItem& item,
                                                     CObjectComponent_Inventory& inventory)
{
    const CObjectComponent_RacerPowerup* powerup = AsPowerup(&item);
    if (!powerup)
    {
        RQWarning(false, "removed_powerup", PowerupSource, __LINE__, "Assert!");
        return;
    }
    CListBoxWidget* list = FindPowerupList();
    const unsigned int type = static_cast<unsigned int>(powerup->GetType());
    // The entry goes only when the inventory holds no other power-up of this type, since one entry
    // stands for them all.
    if (list && !FirstPowerupOfType(inventory, type))
        list->RemoveItemFromID(type);
}

void CObjectComponent_CheckpointRacer::ListBoxItemPressed(CListBoxWidget&, unsigned int id, CUIWidget*)
{
    const CWorldObjectBase* owner = GetOwner();
    auto* inventory = owner ? dynamic_cast<CObjectComponent_Inventory*>(
                                  owner->GetObjectComponent(Class_CObjectComponent_Inventory))
                            : nullptr;
    // Slot 0 holds the power-up in use; without the slot there is nowhere to use one.
    if (!inventory || inventory->GetNumEquipSlots() == 0 || inventory->GetEquippedItem(0))
        return;
    // The id is a type, as UpdatePowerupEntry set it. If no power-up of that type is left, the
    // press does nothing.
    CObjectComponent_RacerPowerup* powerup = FirstPowerupOfType(*inventory, id);
    CWorldObjectBase* object = powerup ? powerup->GetOwner() : nullptr;
    if (!object)
        return;
    // Equipping tells the inventory's listeners, who may take the power-up away.
    const CWeakPointer<CObjectComponent_RacerPowerup> alive(powerup);
    if (!inventory->EquipItem(0, *object, true) || !alive)
        return;
    alive->ActivatePowerup();
}

// [SECTION] Vehicle coupling

void CObjectComponent_CheckpointRacer::ReleaseVehicle()
{
    const CWorldObjectBase* owner = GetOwner();
    Vehicle = owner ? static_cast<CObjectComponent_WheeledVehiclePhysics*>(
                          owner->GetObjectComponent(Class_CObjectComponent_WheeledVehiclePhysics))
                    : nullptr;
    CObjectComponent_WheeledVehiclePhysics* vehicle = Vehicle.Get();
    if (!vehicle)
        return;
    // RecoverIfStuck asks for this too, so a car held still before the start does not count as
    // stuck.
    vehicle->EnableMovement(true);
    // Spray is left to the local player's car at medium quality or better.
    const CProperty_Int* quality = BoundProperty<CProperty_Int>(CString("settings.graphics.quality"));
    // Values 0 and 1 turn the spray on. For 2 and above, or without a game to ask, the setting is
    // left as it is.
    if (quality && quality->GetValue() < 2 && LocalPlayer)
        vehicle->SetSprayEffects(true);
}

void CObjectComponent_CheckpointRacer::RecoverIfStuck(float dt)
{
    CObjectComponent_WheeledVehiclePhysics* vehicle = Vehicle.Get();
    CWorldObjectBase* owner = GetOwner();
    const CGameComponent_CheckPointRace* race = Race.Get();
    // Any one of these clears the timer, so StuckTime measures a single unbroken spell below
    // StuckSpeed and not the sum of several.
    if (RacerState != RacerState_Racing || !vehicle || !vehicle->IsMovementEnabled() || !owner || !race ||
        vehicle->GetAverageSpeed() >= StuckSpeed)
    {
        StuckTime = 0.0f;
        return;
    }
    // Asked to move (keys or the brain) without moving: stuck until it moves, whether or not the player keeps
    // pressing. A car that stands without ever being asked to move is waiting, unless it leans like one on its side.
    const bool pressing = std::fabs(vehicle->GetAverageThrottle()) > 0.5f;
    // Z of the chassis' up axis in the world is the cosine of its lean: 1 when upright, 0 on its
    // side. Below the cosine of TippedAngle the car leans further than that angle.
    const bool tipped = vehicle->GetChassisRotation().RotateVector(C3DVector(0.0f, 0.0f, 1.0f)).Z < std::cos(TippedAngle);
    if (!pressing && !tipped && StuckTime <= 0.0f)
        return;
    StuckTime += dt;
    if (StuckTime < RecoverTime)
        return;
    // Before the first gate the way back is the gate before the next.
    int lastID = LastCheckpointID;
    // Looks for a gate whose follower is the one headed for, and stops at the first. In a ring 0,
    // 1, 2 with gate 0 next, that is gate 2.
    for (unsigned int id = 0; lastID < 0 && id < race->GetNumCheckpoints(); ++id)
        if (race->GetCheckPoint(id) && race->GetNextCheckPoint(id) == race->GetCheckPoint(NextCheckpointID))
            lastID = static_cast<int>(id);
    CWorldObjectBase* last = lastID >= 0 ? race->GetCheckPoint(static_cast<unsigned int>(lastID)) : nullptr;
    const CWorldObjectBase* next = race->GetCheckPoint(NextCheckpointID);
    // Leaves StuckTime as it is, so the recovery is tried again at the next update.
    if (!last || !next)
        return;
    StuckTime = 0.0f;
    // On the road at that gate, facing the next.
    const C3DVector at = last->GetPosition() + C3DVector(0.0f, 0.0f, RecoverLift);
    const C3DVector ahead = next->GetPosition() - at;
    // Yaw only, from X and Y: the lift and any slope between the gates do not tilt the car.
    const CQuaternion facing(CEulerRotation(std::atan2(ahead.Y, ahead.X), 0.0f, 0.0f));
    vehicle->ResetPhysics();
    vehicle->TurnTowardRotation(facing);
    owner->SetPositionAndRotation(at, facing);
    CLogOutput::Printf("%s: %s for %.0f s, back on the road at checkpoint %d\n", GetRacerName().c_str(),
                       tipped ? "on its side" : "stuck", RecoverTime, lastID);
}

void CObjectComponent_CheckpointRacer::AssistVehicle(float distance, float dt)
{
    CObjectComponent_WheeledVehiclePhysics* vehicle = Vehicle.Get();
    if (!vehicle)
        return;
    // Distances behind the leading human are negative: -1200 brings the help, -800 or any lead
    // does not. Both settings are written at each update, so the help ends as soon as the gap
    // closes.
    const bool farBehind = distance < -AssistDistance;
    vehicle->SetAirborneSteering(farBehind);
    vehicle->SetExtraGrip(farBehind ? AssistGrip : 0.0f);
    // The steering is given back not by the update that uses up the timer but by the one after it.
    if (HoldTimer > 0.0f)
    {
        vehicle->SetSteeringAllowed(false);
        HoldTimer -= dt;
    }
    else
        vehicle->SetSteeringAllowed(true);
}

// Called at the local player's finish. An AI car is slowed by the 0.2 cap in UpdateAIPace instead.
void CObjectComponent_CheckpointRacer::DisableAutoGas()
{
    const CWorldObjectBase* owner = GetOwner();
    auto* input = owner ? static_cast<CObjectComponent_WheeledVehicleInput*>(
                              owner->GetObjectComponent(Class_CObjectComponent_WheeledVehicleInput))
                        : nullptr;
    if (input)
        input->SetAutoGasAllowed(false);
}
