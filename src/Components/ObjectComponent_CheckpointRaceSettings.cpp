/*
 * Carries a level's race options between XML and the public fields that racers read, and offers
 * itself to the race component as its settings. Whichever of owner, data or activation comes last
 * makes the final offer, since all three paths go through RegisterWithRace, which does nothing
 * until there is an owner. Removal of the owner from the world withdraws it. The name tables of
 * the race modes and power-ups are defined here too.
 */
#include "Components/ObjectComponent_CheckpointRaceSettings.h"

#include "Components/GameComponent_CheckPointRace.h"
#include "framework/core/EnumText.h"
#include "framework/core/LogOutput.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

#include <cfloat>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_CheckpointRaceSettings, &Class_CObjectComponentBase)

// [SECTION] Race modes and power-ups

namespace
{
// In enum order, arcade at 0 to elimination at 3: a name has to stand at its value's index.
const CString RaceModeNames[CEnumClass_ERaceMode::NumValues] = {"arcade", "timetrial", "multi", "elimination"};
const CString PowerupNames[CEnumClass_ERaceGamePowerup::NumValues] = {"Turbo", "Mine"};
} // namespace

IMPLEMENT_ENUM_CLASS_NAMES(ERaceMode, RaceModeNames)
IMPLEMENT_ENUM_CLASS_NAMES(ERaceGamePowerup, PowerupNames)

// [SECTION] CObjectComponent_CheckpointRaceSettings

void CObjectComponent_CheckpointRaceSettings::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    FirstCheckpointID = element.getIntAttribute("FirstCheckpointID", FirstCheckpointID);
    NumLaps = element.getIntAttribute("NumLaps", NumLaps);
    MaxRealPlayers = element.getIntAttribute("MaxRealPlayers", MaxRealPlayers);
    AutoStart = element.getBoolAttribute("AutoStart", AutoStart);
    TotalRacers = element.getIntAttribute("TotalRacers", TotalRacers);
    // Not a number or beyond a float's range it would carry into every AI racer's pace and position.
    const double multiplier = element.getDoubleAttribute("AISpeedMultiplier", AISpeedMultiplier);
    // A NaN fails this comparison as well, so it needs no test of its own.
    if (std::fabs(multiplier) <= static_cast<double>(FLT_MAX))
        AISpeedMultiplier = static_cast<float>(multiplier);
    else
        CLogOutput::Printf("WARNING: CObjectComponent_CheckpointRaceSettings: AISpeedMultiplier %g is not a number "
                           "the race can use; it stays %g.\n",
                           multiplier, static_cast<double>(AISpeedMultiplier));
    // Cleared even when the element has no AIRacer children: unlike the attributes, the list does
    // not survive a read that leaves it out.
    AIRacer.clear();
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (!child->isTextElement() && child->hasTagName("AIRacer"))
            AIRacer.push_back(child->getStringAttribute("name", CString::EmptyString));
    }
    // Comes last, so that a race that looks at its settings at once finds the values just read.
    RegisterWithRace();
}

void CObjectComponent_CheckpointRaceSettings::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute(CString("FirstCheckpointID"), FirstCheckpointID);
    element.setAttribute(CString("NumLaps"), NumLaps);
    element.setAttribute(CString("MaxRealPlayers"), MaxRealPlayers);
    element.setAttribute(CString("AutoStart"), AutoStart);
    element.setAttribute(CString("TotalRacers"), TotalRacers);
    element.setAttribute(CString("AISpeedMultiplier"), AISpeedMultiplier);
    for (const CString& name : AIRacer)
    {
        auto* child = new CXmlElement(CString("AIRacer"));
        child->setAttribute(CString("name"), name);
        element.addChildElement(child);
    }
}

void CObjectComponent_CheckpointRaceSettings::SetOwner(CWorldObjectBase* owner)
{
    CObjectComponentBase::SetOwner(owner);
    // The base call goes first: RegisterWithRace asks GetOwner, which must already give the new
    // owner.
    RegisterWithRace();
}

void CObjectComponent_CheckpointRaceSettings::OnOwnerActivated()
{
    CObjectComponentBase::OnOwnerActivated();
    RegisterWithRace();
}

void CObjectComponent_CheckpointRaceSettings::OnOwnerRemovedFromWorld()
{
    CObjectComponentBase::OnOwnerRemovedFromWorld();
    if (auto* race =
            CGameFramework::StaticGetGameComponent<CGameComponent_CheckPointRace>(Class_CGameComponent_CheckPointRace))
        race->RemoveRaceSettings(this);
}

void CObjectComponent_CheckpointRaceSettings::RegisterWithRace()
{
    if (!GetOwner())
        return;
    // A missing race is passed over quietly; a later call, such as the one on activation, tries
    // again.
    if (auto* race =
            CGameFramework::StaticGetGameComponent<CGameComponent_CheckPointRace>(Class_CGameComponent_CheckPointRace))
        race->SetRaceSettings(this);
}
