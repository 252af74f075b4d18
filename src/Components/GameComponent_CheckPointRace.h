#pragma once
// Runs one checkpoint race in the current world: the table of checkpoints (indexed by id), the racers, the level's
// race settings, the race mode, the AI racer templates, the standings (leader first), the finished racers and the race
// screens. It decides the racers' places, stores the local player's finishing place in the level's progress
// properties and tells its race-event listeners of every finish. A game runs one at a time: the others find the first
// by class.
//
// [SECTION] Race-event listeners
// [SECTION] CGameComponent_CheckPointRace

#include "framework/core/BaseString.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"
#include "framework/UI/UIWidgetComponent.h"

#include "Components/ObjectComponent_CheckpointRaceSettings.h"

#include <vector>

class CGameComponent_CheckPointRace;
class CObjectComponent_AIBrain;
class CObjectComponent_CheckpointRacer;
class CPropertyTree;
class CResourceObject_ObjectTemplate;
class CUIScreen;
class CWorld;
class CWorldObjectBase;

// [SECTION] Race-event listeners

// Told of every racer that finishes. A listener made while a race component exists registers itself with it; one
// made before registers itself later. It leaves the race it registered with when it goes.
class CCheckpointRace_EventListener
{
public:
    CCheckpointRace_EventListener();
    virtual ~CCheckpointRace_EventListener();
    CCheckpointRace_EventListener(const CCheckpointRace_EventListener&) = delete;
    CCheckpointRace_EventListener& operator=(const CCheckpointRace_EventListener&) = delete;

    // Never raised by the race component; listeners handle them by doing nothing.
    virtual void OnRaceStart(CGameComponent_CheckPointRace* race) = 0;
    virtual void OnRaceEnd(CGameComponent_CheckPointRace* race) = 0;
    // The place is 0-based.
    virtual void OnRacerFinished(CObjectComponent_CheckpointRacer* racer, unsigned int place) = 0;

private:
    friend class CGameComponent_CheckPointRace;
    CWeakPointer<CGameComponent_CheckPointRace> RegisteredWith;
};

// [SECTION] CGameComponent_CheckPointRace

class CGameComponent_CheckPointRace : public CGameComponent, public CPlayerEventListener, public CUIEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    // The standing of one racer: its progress key, completed laps × checkpoint table size + the race-order index of
    // the checkpoint it just reached. A racer that dies leaves its standing with a null racer.
    class CRaceStanding
    {
    public:
        int Key = StartKey;
        CWeakPointer<CObjectComponent_CheckpointRacer> Racer;
        // The higher key first.
        bool operator<(const CRaceStanding& other) const { return Key > other.Key; }
    };

    // The race screens the XML names and their instances.
    enum ERaceScreen
    {
        RaceScreen_Checkpoint = 0,
        RaceScreen_LapCompleted,
        RaceScreen_RaceCompleted,
        RaceScreen_StartRace,
        RaceScreen_StartTimeTrial,
        RaceScreen_Powerup,
        NumRaceScreens
    };

    // Every racer's key at the start of a race.
    static constexpr int StartKey = -100000;
    // Checkpoint ids come from level files: above this one they are refused.
    static constexpr unsigned int MaxCheckpointID = 255;
    // The border walls: their thickness inside the terrain's bounds and their height from its bottom.
    static constexpr float WallThickness = 300.0f;
    static constexpr float WallHeight = 5000.0f;

    // Ensures the control and server-name settings the race's screens and cars read.
    explicit CGameComponent_CheckPointRace(const CIndexedString& name);
    ~CGameComponent_CheckPointRace() override;

    // The screen templates and "AIRacers" (its "Racer" and "AIRacer" children), in document order.
    void ReadFromXML(const CXmlElement& element) override;
    // "AIRacers" with one "Racer" per AI racer template; the screens are not written.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Publishes the player manager's vehicle template as "player.vehicles.current.templatename".
    void PostGmlSerialize() override;
    // The border, the race mode from "game.race.mode", the grid (players' and AI racers' cars), new race screens.
    void PreWorldActivate(CWorld& world) override;
    // Graphics quality, network roles, every car held, fresh standings, the race order, and the start when the
    // settings ask for it.
    void OnBeginPlay() override;
    // Closes every race screen still open, lets go of its pause and empties the checkpoint table.
    void OnWorldDestroy(CWorld& world) override;
    // [SECTION] Pause
    // The command screen (Escape) is the race's own pause: while it is open over a race that is not a network race,
    // the game (the race clock, the cars, the drivers) stands still. The screen may close itself without telling
    // the UI's listeners ("Resume"), so each frame, paused or not, looks whether it is still open.
    void OnUIScreenShown(CUIScreen* screen, const CString& tag) override;
    void OnUIScreenClosed(CUIScreen* screen, const CString& tag) override;
    // On the host each remote player's car also follows that player's "autopilot" network variable here.
    void Update(float dt) override;
    bool UpdateWhenPaused() const override { return true; }
    bool IsHoldingPause() const { return HoldsPause; }
    // Fresh standings, every racer started, the finished list emptied.
    void StartRace();
    // A vehicle for the player from "player.vehicles.current.templatename" at that entry (-1: the player's index),
    // else the player manager's default object.
    void SpawnPlayerObject(unsigned int player, int entry);
    // Fences every terrain of the world with four invisible walls, in one border object per terrain.
    void CreateWorldPhysicsBorder(CWorld& world);

    // [SECTION] Player events
    void OnPlayerAddedToWorld(CPlayer& player) override;
    void OnPlayerModified(CPlayer& player) override;

    // [SECTION] Checkpoint table
    // Grows the table to id + 1 entries (new ones empty) and stores the object; an id above MaxCheckpointID is
    // reported and not stored.
    void SetCheckpoint(unsigned int id, CWorldObjectBase* object);
    // Empties the entry, so the other ids keep their places; an id past the table does nothing.
    void RemoveCheckpoint(unsigned int id);
    void ClearCheckpoints();
    // Null past the table and for an empty id.
    CWorldObjectBase* GetCheckPoint(unsigned int id) const;
    // The checkpoint that checkpoint id names as its next one; null when either is missing.
    CWorldObjectBase* GetNextCheckPoint(unsigned int id) const;
    // Empty ids included.
    unsigned int GetNumCheckpoints() const { return static_cast<unsigned int>(Checkpoints.size()); }
    // The checkpoint's place in the race order; 0 for an id the race order does not cover.
    int GetCheckPointOrderIndex(unsigned int id) const;
    // Checkpoint ids in driving order, from the first checkpoint along the chain; built at begin play.
    const std::vector<int>& GetRaceOrder() const { return RaceOrder; }

    // [SECTION] Racers, settings, listeners
    // Each only once; a removed racer keeps its standing. On a client an AI car without a name takes the name of the
    // driver its template is paired with.
    void AddRacer(CObjectComponent_CheckpointRacer* racer);
    void RemoveRacer(CObjectComponent_CheckpointRacer* racer);
    void ClearRacers();
    unsigned int GetNumRacers() const { return static_cast<unsigned int>(Racers.size()); }
    void SetRaceSettings(CObjectComponent_CheckpointRaceSettings* settings);
    // Only when it is the race's settings.
    void RemoveRaceSettings(CObjectComponent_CheckpointRaceSettings* settings);
    CObjectComponent_CheckpointRaceSettings* GetRaceSettings() const { return RaceSettings.Get(); }
    void RegisterRaceEventListener(CCheckpointRace_EventListener& listener);
    void UnregisterRaceEventListener(CCheckpointRace_EventListener& listener);

    ERaceMode GetRaceMode() const { return RaceMode; }

    // [SECTION] Standings and finish
    // The racer has passed a checkpoint (its lap counted, its next id still naming the checkpoint): its standing
    // moves up in front of every standing with a lower key, and the places are published.
    void OnCheckPointReached(CObjectComponent_CheckpointRacer* racer, unsigned int id);
    // Sorts every standing by falling key (equal keys keep their order) and tells each racer its place.
    void ComputeCurrentStandings();
    // The 0-based place of the racer's standing; all ones without one.
    unsigned int GetRacerPosition(const CObjectComponent_CheckpointRacer* racer) const;
    // Null past the standings or when that racer is gone.
    CObjectComponent_CheckpointRacer* GetRacerInPosition(unsigned int place) const;
    const std::vector<CRaceStanding>& GetStandings() const { return Standings; }
    // The distance in the ground plane to the best-placed human racer: negative when behind it, 0 level with it or
    // without one.
    float GetDistanceAheadOfLeadingHumanPlayer(const CObjectComponent_CheckpointRacer* racer) const;
    // Records the finish and returns the 0-based place; the local player's place goes into the level's progress, and
    // every listener hears of it.
    int OnRacerFinished(CObjectComponent_CheckpointRacer* racer);

    // [SECTION] Screens and AI drivers
    // The time-trial start screen in a time-trial race, the race start screen otherwise; either may be null.
    CUIScreen* GetRaceUIScreen() const;
    CUIScreen* GetRaceScreen(ERaceScreen which) const;
    const CResourceObject_ObjectTemplate* GetRaceScreenTemplate(ERaceScreen which) const;
    // The first driver of exactly that name; -1 without one.
    int GetRacerTemplateIndex(const CString& name) const;
    const std::vector<CSmartPointer<CResourceObject_ObjectTemplate>>& GetAIRacerTemplates() const
    {
        return AIRacerTemplates;
    }
    const std::vector<CString>& GetAIDriverNames() const { return AIDriverNames; }

    // "1st" to "10th", then on in the same English way ("11th", "21st", "22nd"); the place is 0-based.
    static CString GetPlaceName(unsigned int place);

    // The network variable a client sets while its player's car is handed to its driver (the I key): the host's race
    // lets that car's brain drive it, which it otherwise holds paused for the player's controls.
    static const char* const AutopilotVariable;

private:
    void BuildRaceOrder();
    // Releases or takes back the race's pause of each remote player's brain as the player's variable says.
    void FollowRemoteAutopilots();
    // Empty standings, then one at the start key per live racer, in racer-list order.
    void ResetStandings();
    // Writes "game.race.standings.<i>.name" and tells each racer its place.
    void PublishStandings(bool writeNames);
    // "game.race.standings.<place>." place, label, time and bestlap for the result screen.
    void PublishResultRow(CPropertyTree& properties, unsigned int place, const CObjectComponent_CheckpointRacer& racer);
    // Sets the text property "game.race.standings.<place>.<leaf>" (one of another kind stays as it is).
    void PublishRowText(CPropertyTree& properties, unsigned int place, const char* leaf, const CString& text);
    // Stably orders the standings from that place on.
    void SortStandings(size_t from);
    // Stops the racer's car until its start.
    void HoldVehicle(CObjectComponent_CheckpointRacer& racer);
    // The entry point index of grid slot i of n: the first slot starts at the highest index, a slot beyond the grid
    // at the lowest one the level has.
    int GridEntryIndex(unsigned int slot, unsigned int count) const;
    // The players' cars, then the AI racers' in the slots after them.
    void SpawnGrid(CWorld& world, unsigned int count);
    // Unless the player set it: low for a slow CPU, medium for two weak GPUs, else high.
    void ChooseGraphicsQuality(CPropertyTree& properties);

    std::vector<CCheckpointRace_EventListener*> Listeners;
    std::vector<int> RaceOrder;
    std::vector<int> RaceOrderIndex;
    std::vector<CWeakPointer<CWorldObjectBase>> Checkpoints;
    std::vector<CWeakPointer<CObjectComponent_CheckpointRacer>> Racers;
    CWeakPointer<CObjectComponent_CheckpointRaceSettings> RaceSettings;
    std::vector<CSmartPointer<CResourceObject_ObjectTemplate>> AIRacerTemplates;
    std::vector<CString> AIDriverNames;
    ERaceMode RaceMode = ERaceMode_Arcade;
    std::vector<CRaceStanding> Standings;
    // Room for the standings' property paths and the player's label, published at every gate.
    CString RowPathScratch;
    CString LabelScratch;
    std::vector<CWeakPointer<CObjectComponent_CheckpointRacer>> FinishedRacers;
    // The remote players' brains the race no longer holds paused: their players handed them the car.
    std::vector<CWeakPointer<CObjectComponent_AIBrain>> RemoteDriven;
    CSmartPointer<CResourceObject_ObjectTemplate> ScreenTemplates[NumRaceScreens];
    CSmartPointer<CUIScreen> ScreenInstances[NumRaceScreens];
    bool ListeningToUI = false;
    bool HoldsPause = false;
    CWeakPointer<CUIScreen> PausedUnder;
    void ReleaseCommandPause();
    // Lets go of the pause once the command screen it holds under has closed or is closing.
    void FollowCommandScreen();
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_CheckPointRace)
