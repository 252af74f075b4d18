#pragma once
// The race of a level: its first checkpoint, laps, racer counts, automatic start, AI pace and the AI drivers to field.
// One per level; it makes itself the race component's settings when it gets an owner, is read or its owner is
// activated, and leaves when its owner leaves the world. Of several, the one registered last is the race's.
// The race modes and race power-ups, with their names, live here too.

#include "framework/core/BaseString.h"
#include "framework/core/ObjectComponentBase.h"

#include <vector>

enum ERaceMode
{
    ERaceMode_Arcade = 0,
    ERaceMode_TimeTrial = 1,
    ERaceMode_Multi = 2,
    ERaceMode_Elimination = 3
};

// Names "arcade", "timetrial", "multi", "elimination"; the first three compare without regard to ASCII case over their
// whole length, and any other text (the empty one too) is elimination.
class CEnumClass_ERaceMode
{
public:
    static const unsigned int NumValues = 4;
    static const CString& GetString(ERaceMode value);
    static ERaceMode GetEnumFromString(const CString& text);
    // Keeps the low 8 bits of each character.
    static ERaceMode GetEnumFromString(const CWString& text);
};

enum ERaceGamePowerup
{
    ERaceGamePowerup_Turbo = 0,
    ERaceGamePowerup_Mine = 1
};

// "Turbo" in any case is Turbo; any other text is Mine.
class CEnumClass_ERaceGamePowerup
{
public:
    static const unsigned int NumValues = 2;
    static const CString& GetString(ERaceGamePowerup value);
    static ERaceGamePowerup GetEnumFromString(const CString& text);
    static ERaceGamePowerup GetEnumFromString(const CWString& text);
};

class CObjectComponent_CheckpointRaceSettings : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_CheckpointRaceSettings(const CIndexedString& name) : CObjectComponentBase(name) {}

    // The attributes (each keeping its current value when missing), then the "AIRacer" children's names, which
    // replace the list.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void SetOwner(CWorldObjectBase* owner) override;
    void OnOwnerActivated() override;
    void OnOwnerRemovedFromWorld() override;

    int FirstCheckpointID = 0;
    int NumLaps = 1;
    int MaxRealPlayers = 4;
    int TotalRacers = 4;
    bool AutoStart = false;
    float AISpeedMultiplier = 1.0f;
    // The AI drivers the AI slots take, in order; an empty name matches only a driver named so.
    std::vector<CString> AIRacer;

private:
    // Makes this the race's settings; only with an owner, so a template's prototype never does.
    void RegisterWithRace();
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_CheckpointRaceSettings)
