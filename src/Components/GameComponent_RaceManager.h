#pragma once
// The career of the racing game: the races (one per level) with the cash prize of each finishing place and the
// results that unlock them, and the cars the showroom sells. It keeps no progress of its own: cash, best finishes,
// prizes paid and lock flags live under "player." in the game's property tree and are read back whenever needed. It
// pays the local player's prizes, recomputes the locks after every finish and world activation, announces each newly
// unlocked race on a screen for three seconds of fully shown time, and records reported leaderboard positions.
//
// [SECTION] Races and requirements
// [SECTION] CGameComponent_RaceManager

#include "Components/GameComponent_CheckPointRace.h"
#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"

#include <deque>
#include <vector>

class CResourceObject_ObjectTemplate;
class CUIScreen;

class CGameComponent_RaceManager : public CGameComponent,
                                   public CCheckpointRace_EventListener,
                                   public COnlinePlatformEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    // [SECTION] Races and requirements

    class CUnlockRequirement
    {
    public:
        // Met when the race has a recorded best finish at MinFinish or better; a negative MinFinish takes any.
        bool IsSatisfied() const;

        CString RaceName;
        int MinFinish = -1;
    };

    class CRaceInfo
    {
    public:
        // 0 past the end of the table.
        int GetPrizeMoney(unsigned int position) const;
        // The first requirement not met decides; a race without requirements is never locked.
        bool IsLocked() const;

        CString Name;
        std::vector<CUnlockRequirement> UnlockRequirements;
        std::vector<int> PrizeMoney;
    };

    // [SECTION] CGameComponent_RaceManager

    // "Prize" positions and "PlayerVehicle" indices come from data: above this they are refused, so a stray number
    // cannot make a table of gigabytes.
    static constexpr int MaxTableIndex = 255;
    // Seconds an announcement stays fully shown.
    static constexpr float UnlockedScreenTime = 3.0f;

    // Listens to the online services when the game has them.
    explicit CGameComponent_RaceManager(const CIndexedString& name);
    ~CGameComponent_RaceManager() override;

    // "Race", "RaceUnlockedUIScreen" and "PlayerVehicle" children in document order, then an unlock pass.
    void ReadFromXML(const CXmlElement& element) override;
    // The base's content and one "PlayerVehicle" per entry; races and the screen are not written.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Starting cash, and the race events of a race component made by a later game description.
    void PostGmlSerialize() override;
    void PostWorldActivate(CWorld& world) override;
    // Announces the unlocked races one at a time.
    void Update(float dt) override;

    void OnHighScoreSubmitted(const CString& board, unsigned int position) override;
    void OnRaceStart(CGameComponent_CheckPointRace*) override {}
    void OnRaceEnd(CGameComponent_CheckPointRace*) override {}
    // Pays the prize of the place for the race being run when the racer is the local player's.
    void OnRacerFinished(CObjectComponent_CheckpointRacer* racer, unsigned int place) override;

    // Writes every race's lock flag; a race whose saved flag turns from locked to unlocked is queued for announcing.
    void UnlockRaces();

    // The first race of exactly that name; null when none.
    CRaceInfo* GetRaceInfo(const CString& name);
    const CRaceInfo* GetRaceInfo(const CString& name) const;
    // True for a name not in the list.
    bool IsRaceLocked(const CString& name) const;
    // -1 without a recorded finish.
    int GetRaceBestFinish(const CString& name) const;

    const std::vector<CRaceInfo>& GetRaces() const { return Races; }
    // The cars of the showroom by index; gaps are empty.
    const std::vector<CSmartPointer<CResourceObject_ObjectTemplate>>& GetPlayerVehicles() const
    {
        return PlayerVehicles;
    }
    // Indices into the race list, oldest first.
    const std::deque<size_t>& GetNewlyUnlockedRaces() const { return NewlyUnlockedRaces; }
    CUIScreen* GetRaceUnlockedScreen() const { return RaceUnlockedScreen.Get(); }
    float GetUnlockedScreenTimer() const { return UnlockedScreenTimer; }

private:
    void ReadRace(const CXmlElement& element);

    std::vector<CRaceInfo> Races;
    CSmartPointer<CResourceObject_ObjectTemplate> RaceUnlockedScreenTemplate;
    CWeakPointer<CUIScreen> RaceUnlockedScreen;
    float UnlockedScreenTimer = -1.0f;
    std::deque<size_t> NewlyUnlockedRaces;
    // Owned: a car made from a template and destroyed again (the showroom's) would otherwise take the template with
    // it, and the list would lose the car.
    std::vector<CSmartPointer<CResourceObject_ObjectTemplate>> PlayerVehicles;
    CWeakPointer<CGameComponent_OnlinePlatform> Online;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_RaceManager)
