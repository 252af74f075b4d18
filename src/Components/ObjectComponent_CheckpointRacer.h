#pragma once
// Makes its owner, normally a car, take part in the checkpoint race: it knows the checkpoint it must reach next,
// counts laps, finishes with a place, reports each checkpoint to the race component, gives an AI driver its target
// and its pace, and shows the short race screens to the local player. In a network game the host decides checkpoint
// progress and tells the clients with a "chck" message, which a client's racer takes as a local touch. The local
// player's racer lists the power-ups its car carries in the touch screen's "PowerupList" and starts the one tapped.
// It has no settings of its own in data files.

#include "framework/UI/ListBoxWidget.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"

class CGameComponent_CheckPointRace;
class CObjectComponent_RacerPowerup;
class CObjectComponent_AIBrain;
class CObjectComponent_PlayerInput;
class CObjectComponent_WheeledVehiclePhysics;
class CUIMeshView;
class CUIScreen;
class CUITextWidget;

class CObjectComponent_CheckpointRacer : public CObjectComponentBase,
                                         public CListBoxEventListener,
                                         public CInventoryEventListener,
                                         public CPlayerEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    enum ERacerState
    {
        RacerState_NotStarted = 0,
        RacerState_Racing = 1,
        RacerState_Finished = 2
    };

    // The bytes of the checkpoint message: the game-message header, "chck" and the new next checkpoint id.
    static constexpr unsigned int CheckpointMessageSize = 16;
    // The host's message goes on with the racer's race, lap and best lap times as it reached the checkpoint, so every
    // client counts the lap and the finish from the host's clock and shows the host's times. A client takes a message
    // of the shorter size too (its own clock's times stand then).
    static constexpr unsigned int CheckpointTimesMessageSize = 28;
    // How long an AI racer's vehicle is held straight after the start and after each checkpoint.
    static constexpr float HoldTime = 0.5f;
    // How long a race screen stays up after a checkpoint.
    static constexpr float ScreenTime = 1.5f;
    // A player's car asked to move (throttle averaged above half, from the keys or its brain) that has stood since
    // (averaged below StuckSpeed), or that stands leaning more than TippedAngle, is put back on the road after
    // RecoverTime at the checkpoint it passed last (before the first, the one before its next), facing the next.
    static constexpr float StuckSpeed = 5.0f;
    static constexpr float RecoverTime = 3.0f;
    static constexpr float TippedAngle = 0.4f;
    // The tag of the level's touch-screen controls, whose power-up list the local player's racer fills.
    static constexpr const char* TouchScreenTag = "touchscreen";

    explicit CObjectComponent_CheckpointRacer(const CIndexedString& name);
    ~CObjectComponent_CheckpointRacer() override;

    // Only the object part: a racer has no settings of its own.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // On a network client, the host's checkpoint message for the owner advances the racer.
    bool HandleMessage(const CMessageBase& message) override;
    void Update(float dt) override;
    // Finds the race, the owner's brain and player input, and joins the race heading for its first checkpoint.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnBeginPlay() override;
    // A local player taking the owner as its object later makes this the local player's racer.
    void OnPlayerAddedToWorld(CPlayer& player) override;
    // Power-ups: the local player's list follows the inventory's power-ups, one entry per type reading the name and,
    // above one, the charges of that name in the inventory.
    void OnItemPickup(CObjectComponent_InventoryItem& item, CObjectComponent_Inventory& inventory) override;
    void OnItemRemoved(CObjectComponent_InventoryItem& item, CObjectComponent_Inventory& inventory) override;
    void OnItemUnEquipped(CObjectComponent_InventoryItem& item, CObjectComponent_Inventory& inventory) override;
    // A tapped entry equips the first power-up of its type in slot 0 and starts it, unless one is in use there.
    void ListBoxItemPressed(CListBoxWidget& list, unsigned int id, CUIWidget* widget) override;

    // The race's start signal: clocks from 0, racing. Laps and the next checkpoint id stay.
    void OnStartRace();
    // The checkpoint the racer headed for has been touched; id is the one after it. Counts the lap at the first
    // checkpoint, finishes the racer after its last lap and reports to the race.
    void SetNextCheckpointID(unsigned int id);
    // Points the AI brain at the target and asks it to leave in the direction of next; nothing without either.
    void SetAITarget(CWorldObjectBase* target, CWorldObjectBase* next);
    // The race's standings moved; place is 0-based.
    void OnStandingsChanged(unsigned int place);

    unsigned int GetNextCheckpointID() const { return NextCheckpointID; }
    // Completed laps: -1 until the first checkpoint is passed after the start.
    int GetLaps() const { return Laps; }
    int GetRacerState() const { return RacerState; }
    // 0-based; -1 from the start until the finish.
    int GetFinishingPlace() const { return FinishingPlace; }
    float GetLapTime() const { return LapTime; }
    float GetRaceTime() const { return RaceTime; }
    // The quickest lap completed since the start; 0 before the first.
    float GetBestLapTime() const { return BestLapTime; }
    float GetScreenTimer() const { return ScreenTimer; }
    float GetHoldTimer() const { return HoldTimer; }
    float GetStuckTime() const { return StuckTime; }
    // The checkpoint id passed last while racing; -1 before the first.
    int GetLastCheckpointID() const { return LastCheckpointID; }
    // The last AI pace computed.
    float GetSpeedMultiplier() const { return SpeedMultiplier; }
    // The race screen the last checkpoint chose; null when none.
    CUIScreen* GetScreenToShow() const { return ScreenToShow.Get(); }
    const CString& GetRacerName() const { return RacerName; }
    void SetRacerName(const CString& name) { RacerName = name; }
    // A racer with a player-input component on its owner is a human racer; the others are AI racers.
    bool HasPlayerInput() const { return PlayerInput.Get() != nullptr; }
    bool IsLocalPlayer() const { return LocalPlayer; }
    CGameComponent_CheckPointRace* GetRace() const { return Race.Get(); }
    // The touch screen's power-up list, found and listened to on demand; null for any racer but the local player's.
    CListBoxWidget* FindPowerupList();

private:
    // The AI pace: slower the further ahead of the best-placed human, never below the difficulty's floor.
    void UpdateAIPace(float dt);
    // Draws a checkpoint id until it names a checkpoint other than reached; reached when there is no such one.
    unsigned int DrawEliminationCheckpoint(unsigned int reached) const;
    void SendCheckpointMessage(unsigned int id) const;
    // Shows the chosen race screen to the local player for the time given.
    void ShowScreenToShow(float time);

    // Steps that the race's records, ghost lap, HUD, power-ups and vehicle coupling fill in.
    // Records: the level's per-checkpoint best splits and record properties.
    void BindRecordProperties();
    // Records: the best split at the checkpoint just counted.
    void UpdateBestCheckpointTime(unsigned int id);
    // Records: the lap just completed; true when it is a new best recorded lap.
    bool UpdateLapRecords();
    // Records: the race just finished.
    void UpdateRaceRecords();
    // Records: "game.race.checkpointtime" for a checkpoint within a lap.
    void RecordCheckpointTime();
    // Ghost lap: restarts the lap recording, keeping it as the ghost when it was a new best.
    void SetupRecordingAndPlayback(bool newBest);
    // HUD: shows the race UI screen.
    void ShowRaceUIScreen();
    // HUD: closes the race UI screen and the touch screen at the local player's finish.
    void CloseRaceUIScreen();
    // HUD: finds the race UI screen's widgets at the start.
    void FindRaceUIWidgets();
    // HUD: speed, timer and direction arrow, every frame.
    void UpdateRaceUI(float dt);
    // The local player's next gate as seen from its car, published as "game.race.player.bearing": degrees of turn
    // to the left (negative: to the right), so that a script can steer the car with its keys.
    void PublishBearing();
    // HUD: the name above the vehicle in a multiplayer race.
    void DrawNameTag();
    // HUD: the lap text after a counted checkpoint.
    void UpdateLapText();
    // HUD: the position text when the standings change.
    void UpdatePositionText(unsigned int place);
    // HUD: the finishing message; the time the race-completed screen stays up (negative: for good).
    float WriteFinishMessage();
    // Power-ups: listening to the owner's inventory; leaving it also leaves the power-up list.
    void RegisterWithInventory();
    void UnregisterFromInventory();
    // Power-ups: the entry text of the item's type; an entry is made only when make is set.
    void UpdatePowerupEntry(const CObjectComponent_RacerPowerup& item, const CObjectComponent_Inventory& inventory,
                            bool make);
    // Vehicle coupling: takes the owner's vehicle and releases it at the start.
    void ReleaseVehicle();
    // Vehicle coupling: help for an AI racer far behind, and its steering hold.
    void AssistVehicle(float distance, float dt);
    // Vehicle coupling: a player's car stuck off the road goes back on it.
    void RecoverIfStuck(float dt);
    // Vehicle coupling: the local player's car stops accelerating by itself after the finish.
    void DisableAutoGas();

    unsigned int NextCheckpointID = 0;
    float ScreenTimer = 0.0f;
    float LapTime = 0.0f;
    float RaceTime = 0.0f;
    float BestLapTime = 0.0f;
    float StuckTime = 0.0f;
    int LastCheckpointID = -1;
    int Laps = -1;
    float HoldTimer = 0.0f;
    CWeakPointer<CGameComponent_CheckPointRace> Race;
    CWeakPointer<CObjectComponent_AIBrain> AIBrain;
    CWeakPointer<CObjectComponent_PlayerInput> PlayerInput;
    CWeakPointer<CUIScreen> ScreenToShow;
    // The owner's car, taken at each start; null for a racer on anything else.
    CWeakPointer<CObjectComponent_WheeledVehiclePhysics> Vehicle;
    // The HUD's widgets, found by name in the race screens.
    CWeakPointer<CUITextWidget> PositionText;
    CWeakPointer<CUITextWidget> LapText;
    CWeakPointer<CUITextWidget> MessageText;
    CWeakPointer<CUITextWidget> SpeedText;
    CWeakPointer<CUITextWidget> TimerText;
    CWeakPointer<CUIMeshView> DirectionArrow;
    int RacerState = RacerState_NotStarted;
    int FinishingPlace = -1;
    CString RacerName;
    float SpeedMultiplier = 1.0f;
    bool LocalPlayer = false;
    // The file name of the owner's level, for the level's records.
    CString LevelName;
    // Room for the level record keys looked up while racing.
    CString RecordKey;
    // The time-trial ghost replaying the level's best recorded lap; it stays in the world when the racer goes.
    CWeakPointer<CWorldObjectBase> Ghost;
    // Set once the ghost is built: it is built once per racer, even if it is later removed.
    bool GhostBuilt = false;
    // Both hold this racer as a plain pointer: it leaves them when it goes.
    CWeakPointer<CObjectComponent_Inventory> Inventory;
    CWeakPointer<CListBoxWidget> PowerupList;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_CheckpointRacer)
