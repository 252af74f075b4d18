#pragma once
// What an object perceives. At an interval it asks the physics world for the objects within its view range, keeps
// those inside its field of view (optionally only those in line of sight) and files them, nearest first, into lists
// of everything perceived, characters, enemies and players; optionally it also lists the nearby (or ahead) objects
// that offer player interaction. Entries that are not refreshed keep ageing and are dropped once older than MaxAge,
// so the lists remember for a while where an object was last seen. Readers take the lists as they are: the first
// entry is the nearest, an entry whose object is gone is to be skipped, and the age tells what is seen now.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

#include <vector>

class CPhysicsWorldBase;
class CWorldObjectBase;

class CObjectComponent_Perception : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    struct CPerceivedObject
    {
        CWeakPointer<CWorldObjectBase> Object;
        // Seconds since it was last seen: 0 when seen at the build that filed it.
        float Age = 0.0f;
        // From the perceiver's position to the centre of the object's bounds, when the entry was filed.
        float Distance = 0.0f;
        // The perceiver's facing dotted with the unit vector towards the object, when the entry was filed; 0 when the
        // two points coincide.
        float FacingCosine = 0.0f;
        // Where the object was when it was last seen; (0, 0, 0) for an object never seen and for interaction entries.
        C3DVector LastSeenPosition{};
        // Where the object was when the entry was filed; (0, 0, 0) for interaction entries.
        C3DVector Position{};
    };
    using CPerceivedList = std::vector<CPerceivedObject>;

    // The update timer starts at a random point of the default interval, so many perceivers spread their builds.
    explicit CObjectComponent_Perception(const CIndexedString& name);

    void ReadFromXML(const CXmlElement& element) override;
    // Every key, always; "interval" is the configured interval, not the one distance scaling put in force.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The periodic build, then (with GDebugPerception, for perceivers that are not players) a line to every live
    // perceived object.
    void Update(float dt) override;

    // Ages every list by the update timer's value, then rebuilds them from what is in view now.
    void BuildPerceptionLists();
    // Adds the elapsed time to every entry's age and drops the entries whose object is gone or that are older than
    // MaxAge (an age of exactly MaxAge stays).
    void UpdatePerceptionList(CPerceivedList& list, float elapsed);
    // Replaces the list's entry for the same object, filed after every entry of equal or smaller distance.
    static void InsertPerceivedObjectRecordInList(CPerceivedList& list, const CPerceivedObject& record);

    // A live (not removed) player-input component.
    bool IsPlayerObject(CWorldObjectBase* object) const;
    // A live AI brain, or a player.
    bool IsCharacterObject(CWorldObjectBase* object) const;
    // By the faction rule against the perceiver's owner.
    bool IsEnemyObject(CWorldObjectBase* object) const;

    // +X turned by the owner's rotation; +X without an owner.
    C3DVector GetFacingDirection() const;

    // Entries older than this many seconds are forgotten.
    static constexpr float MaxAge = 20.0f;
    // The shortest interval builds run at; shorter ones (configured or from distance scaling) count as this.
    static constexpr float MinimumInterval = 0.01f;

    CPerceivedList Perceived;
    CPerceivedList Characters;
    CPerceivedList Enemies;
    CPerceivedList Players;
    // Objects with a player-interaction component found by the interaction check.
    CPerceivedList Interactables;
    // Everything in view range at the last build, before the field-of-view and line-of-sight tests.
    CPerceivedList Candidates;

    float UpdateInterval = 0.5f;
    // Time gathered since the last build.
    float UpdateTimer = 0.0f;
    float FieldOfViewCosine;
    float ViewRange = 1000.0f;
    bool AutoUpdate = true;
    bool DoInteractionCheck = false;
    // Sweep the owner's physics box ahead instead of searching around it.
    bool InteractionIsDirectional = true;
    float InteractionRange = 200.0f;
    // An object out of sight is not filed again: its old entry stays and ages.
    bool RequiresLineOfSight = false;
    // Without RequiresLineOfSight an object out of sight is filed with its old last-seen position and age.
    bool DoLineOfSight = false;
    // Only objects that pass the enemy test are considered.
    bool OnlyPerceivePlayers = false;
    // The interval in force: UpdateInterval, scaled by the distance to the nearest player when FarUpdateDistance is
    // not negative.
    float CurrentInterval = 0.5f;
    float FarUpdateInterval = -1.0f;
    float FullUpdateDistance = 0.0f;
    float FarUpdateDistance = -1.0f;

private:
    // A record of the object as the perceiver sees it from where it stands now: facing cosine and distance.
    CPerceivedObject MakeRecord(CWorldObjectBase& object) const;
    // Whether nothing that blocks path building stands between the owner and the object.
    bool IsInLineOfSight(const CPhysicsWorldBase& physics, CWorldObjectBase& object) const;
    void DoInteractionCheckIn(const CPhysicsWorldBase& physics);
    // The interval with its lower bound applied.
    float EffectiveInterval() const;
    void DrawDebugLines();
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Perception)
