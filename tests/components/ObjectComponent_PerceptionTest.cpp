// Perception: what falls inside the view range and field of view, the lists it is filed into, line of sight, ageing,
// the build interval and its scaling by the distance to players, the interaction check and the debug lines.

#include "framework/components/ObjectComponent_Perception.h"

#include "components/PhysicsBodySupport.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/GameplayDebugFlags.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Faction.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/math/Quaternion.h"
#include "support/VectorNear.h"
#include "support/CheckReports.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CPerceivedList = CObjectComponent_Perception::CPerceivedList;

// The cube is centred on the body's origin, so the centre of its bounds is the object's position
// and the distances in the tests can be read straight from the coordinates.
const C3DVector CubeMin(-1.0f, -1.0f, -1.0f);
const C3DVector CubeMax(1.0f, 1.0f, 1.0f);

// Sets up a world with physics bodies and places perceivers and things in it. A test usually makes
// a perceiver from XML, adds things, runs a build by hand and then looks into the lists by object
// or as a string of names.
class PerceptionTest : public PhysicsBodyTest
{
protected:
    // An object with a small cube body centred on the position.
    CWorldObjectBase* Thing(const C3DVector& position, const char* name = "thing", const char* flags = "")
    {
        return Body<CObjectComponent_Physics>(Solid(CubeMin, CubeMax, flags), position, name)->GetOwner();
    }
    // A perceiver with a cube body at the position, read from the XML, its timer at 0.
    CObjectComponent_Perception* Perceiver(const std::string& xml, const C3DVector& position = C3DVector(),
                                           const CQuaternion& rotation = CQuaternion())
    {
        CWorldObjectBase* owner =
            Body<CObjectComponent_Physics>(Solid(CubeMin, CubeMax), position, "perceiver", rotation)->GetOwner();
        auto* eyes = new CObjectComponent_Perception(CIndexedString("eyes", CIndexedString::NoNumber));
        // The settings are read before the component joins its owner. The log is captured and
        // dropped here, so tests that care about reports look at the build's log instead.
        CaptureStdoutOf([&] { eyes->ReadFromXML(*Parse(xml)); });
        owner->AddObjectComponent(*eyes, true);
        // The constructor leaves a random value in the timer; without this reset the ages and the
        // moment of the first build would vary from run to run.
        eyes->UpdateTimer = 0.0f;
        return eyes;
    }
    // Runs one build without going through the update. The timer's value is the time by which
    // existing entries age, so passing 2 turns an age of 0 into 2. Returns what was printed, and
    // an empty string means no check reported anything.
    static std::string Build(CObjectComponent_Perception& eyes, float elapsed = 0.0f)
    {
        eyes.UpdateTimer = elapsed;
        return CaptureStdoutOf([&] { eyes.BuildPerceptionLists(); });
    }
    // The result points into the list and is good only until the list next changes, so look the
    // object up again after each build. Null means that it is not filed.
    static const CObjectComponent_Perception::CPerceivedObject* Find(const CPerceivedList& list,
                                                                     const CWorldObjectBase* object)
    {
        for (const CObjectComponent_Perception::CPerceivedObject& entry : list)
            if (entry.Object.Get() == object)
                return &entry;
        return nullptr;
    }
    // Joins the names in list order, so one comparison checks both members and order. An entry
    // whose object no longer exists shows as "-".
    static std::string Names(const CPerceivedList& list)
    {
        std::string names;
        for (const CObjectComponent_Perception::CPerceivedObject& entry : list)
            names += std::string(names.empty() ? "" : ",") +
                     (entry.Object.Get() ? entry.Object.Get()->GetName().GetString().c_str() : "-");
        return names;
    }
    // Returns the component with its own type, so a call can be chained on it, as the tests do to
    // mark one for removal.
    template <class T> static T* Add(CWorldObjectBase& object, T* component)
    {
        object.AddObjectComponent(*component, true);
        return component;
    }
    static CObjectComponent_Faction* Faction(CWorldObjectBase& object, const char* name, bool canBeEnemy = true)
    {
        auto* faction = Add(object, new CObjectComponent_Faction(Class_CObjectComponent_Faction.GetUniqueObjectName()));
        faction->Faction = name;
        faction->CanBeEnemy = canBeEnemy;
        return faction;
    }
};

// Makes an entry by hand. The distance is whatever the test passes and need not agree with where
// the object stands.
CObjectComponent_Perception::CPerceivedObject Record(CWorldObjectBase* object, float distance, float age = 0.0f)
{
    CObjectComponent_Perception::CPerceivedObject record;
    record.Object = object;
    record.Distance = distance;
    record.Age = age;
    return record;
}

// Sets the debug switch for one scope.
struct CDebugPerceptionOn
{
    // The destructor also runs when a failed assertion leaves the test early, so the global switch
    // cannot stay on for later tests.
    CDebugPerceptionOn() { GDebugPerception = true; }
    ~CDebugPerceptionOn() { GDebugPerception = false; }
};
} // namespace

TEST_F(PerceptionTest, ViewRangeAndFieldOfViewAreStrictLimits)
{
    // The angle is measured from the facing to either side and compared by cosine. At (100, 99)
    // the cosine is about 0.711, above the 0.707 of 45 degrees; at (100, 101) it is about 0.704
    // and fails. For 180 degrees the limit is -1, which only a point straight behind reaches.
    // Without a range the limit is 1000: 999 is in and 1000 is out.
    struct Case
    {
        const char* Xml;
        C3DVector Position;
        bool Perceived;
    } const cases[] = {
        // No "View": 45 degrees either side of +X.
        {"<c/>", C3DVector(100, 99, 0), true},
        {"<c/>", C3DVector(100, 101, 0), false},
        // A "View" without "fov" means 45 degrees as well.
        {"<c><View range='500'/></c>", C3DVector(100, 101, 0), false},
        {"<c><View range='500'/></c>", C3DVector(499, 0, 0), true},
        {"<c><View range='500'/></c>", C3DVector(500, 0, 0), false},
        // 90 degrees: the half-space in front; the plane across the facing itself is outside.
        {"<c><View fov='90'/></c>", C3DVector(1, 300, 0), true},
        {"<c><View fov='90'/></c>", C3DVector(0, 300, 0), false},
        {"<c><View fov='90'/></c>", C3DVector(-1, 300, 0), false},
        // 180 degrees: all but straight behind.
        {"<c><View fov='180'/></c>", C3DVector(-300, 1, 0), true},
        {"<c><View fov='180'/></c>", C3DVector(-300, 0, 0), false},
        {"<c><View fov='180'/></c>", C3DVector(999, 0, 0), true},
        {"<c><View fov='180'/></c>", C3DVector(1000, 0, 0), false},
    };
    for (const Case& c : cases)
    {
        CObjectComponent_Perception* eyes = Perceiver(c.Xml);
        CWorldObjectBase* thing = Thing(c.Position);
        EXPECT_EQ(Build(*eyes), "");
        EXPECT_EQ(Find(eyes->Perceived, thing) != nullptr, c.Perceived) << c.Xml << " " << c.Position.X << ","
                                                                         << c.Position.Y;
        // Everything in range is a candidate, whatever the view.
        EXPECT_NE(Find(eyes->Candidates, thing), nullptr) << c.Xml;
        // Takes both objects out again, so the next case has only its own pair; bodies left behind
        // would turn up as candidates of later perceivers.
        CaptureStdoutOf([&] {
            TheWorld->RemoveObject(*eyes->GetOwner(), true, false);
            TheWorld->RemoveObject(*thing, true, false);
        });
    }
}

TEST_F(PerceptionTest, TheFacingTurnsWithTheOwnerAndRecordsDescribeTheObjectFromThere)
{
    // Yaw 90 degrees: facing +Y.
    const float half = std::sqrt(0.5f);
    // A turn of 90 degrees about Z has the sine and cosine of 45 degrees as its z and w parts,
    // both the square root of one half.
    CObjectComponent_Perception* eyes = Perceiver("<c/>", C3DVector(10, 0, 0), CQuaternion(0, 0, half, half));
    ExpectNear(eyes->GetFacingDirection(), C3DVector(0, 1, 0));
    CWorldObjectBase* ahead = Thing(C3DVector(10, 300, 0), "ahead");
    // Seen from (10, 0, 0) this lies along +X, at a right angle to the facing: cosine 0, below the
    // 0.707 needed. It becomes a candidate but is not perceived, which is where its record is
    // looked up below.
    CWorldObjectBase* aside = Thing(C3DVector(310, 0, 0), "aside");
    Build(*eyes);
    EXPECT_EQ(Names(eyes->Perceived), "ahead");
    const auto* entry = Find(eyes->Perceived, ahead);
    ASSERT_NE(entry, nullptr);
    EXPECT_NEAR(entry->Distance, 300.0f, 1e-3f);
    EXPECT_NEAR(entry->FacingCosine, 1.0f, 1e-5f);
    EXPECT_EQ(entry->Age, 0.0f);
    // Positions in a record are world coordinates, not offsets from the perceiver: the x of 10 is
    // still there.
    ExpectNear(entry->Position, C3DVector(10, 300, 0));
    ExpectNear(entry->LastSeenPosition, C3DVector(10, 300, 0));
    const auto* candidate = Find(eyes->Candidates, aside);
    ASSERT_NE(candidate, nullptr);
    EXPECT_NEAR(candidate->FacingCosine, 0.0f, 1e-5f);
}

TEST_F(PerceptionTest, ListsRunNearestFirstAndEqualDistancesKeepTheirFilingOrder)
{
    // These three stand straight above the origin, at cosine 0 to the facing, so the perceiver
    // made later in this test does not file them.
    CWorldObjectBase* a = Thing(C3DVector(0, 0, 500), "a");
    CWorldObjectBase* b = Thing(C3DVector(0, 0, 600), "b");
    CWorldObjectBase* c = Thing(C3DVector(0, 0, 700), "c");
    CPerceivedList list;
    // The distances passed here alone decide the order: a at 10, then b at 5 goes before it, then
    // c at 10 goes behind a because it came later.
    CObjectComponent_Perception::InsertPerceivedObjectRecordInList(list, Record(a, 10));
    CObjectComponent_Perception::InsertPerceivedObjectRecordInList(list, Record(b, 5));
    CObjectComponent_Perception::InsertPerceivedObjectRecordInList(list, Record(c, 10));
    EXPECT_EQ(Names(list), "b,a,c");
    // Filed again, an object replaces its entry and goes after those of equal distance.
    CObjectComponent_Perception::InsertPerceivedObjectRecordInList(list, Record(a, 10));
    EXPECT_EQ(Names(list), "b,c,a");
    CObjectComponent_Perception::InsertPerceivedObjectRecordInList(list, Record(a, 1));
    EXPECT_EQ(Names(list), "a,b,c");
    // Its own entry handed back in.
    CObjectComponent_Perception::InsertPerceivedObjectRecordInList(list, list[2]);
    EXPECT_EQ(Names(list), "a,b,c");

    // A build files by the distance to the centre of the bounds.
    CObjectComponent_Perception* eyes = Perceiver("<c/>");
    Thing(C3DVector(300, 0, 0), "far");
    Thing(C3DVector(100, 0, 0), "near");
    // Exactly beside the perceiver, at cosine 0, so it is missing from the names even though it is
    // as far away as "far".
    Thing(C3DVector(0, -300, 0), "behind-ish");
    Thing(C3DVector(200, 0, 0), "middle");
    Build(*eyes);
    EXPECT_EQ(Names(eyes->Perceived), "near,middle,far");
}

TEST_F(PerceptionTest, AnEntryOfExactlyTheMaximumAgeStaysAndAnOlderOneOrAGoneOneGoes)
{
    CObjectComponent_Perception* eyes = Perceiver("<c/>");
    CWorldObjectBase* object = Thing(C3DVector(0, 0, 500));
    struct Case
    {
        float Age;
        float Elapsed;
        // The limit is 20 and only a greater age drops an entry: 0 + 20 and 19.5 + 0.5 stay, 0 +
        // 20.001 and 10 + 10.5 go.
        bool Kept;
    } const cases[] = {{0.0f, 20.0f, true}, {0.0f, 20.001f, false}, {19.5f, 0.5f, true}, {10.0f, 10.5f, false}};
    for (const Case& c : cases)
    {
        CPerceivedList list{Record(object, 1, c.Age)};
        eyes->UpdatePerceptionList(list, c.Elapsed);
        ASSERT_EQ(list.size(), c.Kept ? 1u : 0u) << c.Age << " + " << c.Elapsed;
        if (c.Kept)
        {
            EXPECT_EQ(list[0].Age, c.Age + c.Elapsed);
        }
    }
    CPerceivedList list;
    {
        // The object dies with this scope while its entry remains in the list with nothing behind
        // it. The update that follows passes no time, so age cannot be why the entry goes.
        CSmartPointer<CWorldObject> gone(new CWorldObject(CIndexedString("gone", CIndexedString::NoNumber)));
        list.push_back(Record(gone.Get(), 1));
    }
    list.push_back(Record(object, 2));
    eyes->UpdatePerceptionList(list, 0.0f);
    EXPECT_EQ(Names(list), "thing");
}

TEST_F(PerceptionTest, PlayersCharactersAndEnemiesAreSortedIntoTheirLists)
{
    CObjectComponent_Perception* eyes = Perceiver("<c/>");
    // The perceiver needs a faction of its own for the comparison: "orcs" differs from "hero" and
    // makes an enemy, while the ally shares the name and does not.
    Faction(*eyes->GetOwner(), "hero");
    // All stand in one line along +X, 10 units apart, so the expected strings follow the order in
    // which they are created here.
    CWorldObjectBase* player = Thing(C3DVector(100, 0, 0), "player");
    Add(*player, new CObjectComponent_PlayerInput(Class_CObjectComponent_PlayerInput.GetUniqueObjectName()));
    CWorldObjectBase* brain = Thing(C3DVector(110, 0, 0), "brain");
    Add(*brain, new CObjectComponent_AIBrain(Class_CObjectComponent_AIBrain.GetUniqueObjectName()));
    CWorldObjectBase* orc = Thing(C3DVector(120, 0, 0), "orc");
    Faction(*orc, "orcs");
    CWorldObjectBase* ally = Thing(C3DVector(130, 0, 0), "ally");
    Faction(*ally, "hero");
    CWorldObjectBase* meek = Thing(C3DVector(140, 0, 0), "meek");
    Faction(*meek, "orcs", false);
    CWorldObjectBase* leaving = Thing(C3DVector(150, 0, 0), "leaving");
    Add(*leaving, new CObjectComponent_AIBrain(Class_CObjectComponent_AIBrain.GetUniqueObjectName()))
        ->SetPendingRemoval(true);

    Build(*eyes);
    // Each list has its own condition. Player input counts as a player and as a character, a brain
    // as a character only. The meek one is of another faction but may not be an enemy, and a brain
    // that is pending removal no longer makes a character.
    EXPECT_EQ(Names(eyes->Perceived), "player,brain,orc,ally,meek,leaving");
    EXPECT_EQ(Names(eyes->Players), "player");
    EXPECT_EQ(Names(eyes->Characters), "player,brain");
    EXPECT_EQ(Names(eyes->Enemies), "orc");

    // Only those that pass the enemy test are considered: a player without a faction is not.
    CObjectComponent_Perception* picky = Perceiver("<c OnlyPerceivePlayers='true'/>", C3DVector(0, 0, 50));
    Faction(*picky->GetOwner(), "hero");
    Build(*picky);
    EXPECT_EQ(Names(picky->Perceived), "orc");
    // The filter works before the candidates are filed, so even this list, which otherwise takes
    // everything in range, holds the orc alone.
    EXPECT_EQ(Names(picky->Candidates), "orc");

    // A null object must give false and also print a report; the log is checked only for
    // containing one.
    std::string log = CaptureStdoutOf([&] {
        EXPECT_FALSE(eyes->IsPlayerObject(nullptr));
        EXPECT_FALSE(eyes->IsCharacterObject(nullptr));
        EXPECT_FALSE(eyes->IsEnemyObject(nullptr));
    });
    EXPECT_NE(log.find("Assert!"), std::string::npos) << log;
}

TEST_F(PerceptionTest, OutOfSightObjectsKeepTheirOldEntryOrAreFiledWithWhereTheyWereLastSeen)
{
    CObjectComponent_Perception* strict = Perceiver("<c><View requires_los='true'/></c>");
    CObjectComponent_Perception* loose = Perceiver("<c><View do_los='true'/></c>");
    // A body that does not block path building does not hide what is behind it.
    CWorldObjectBase* post = Thing(C3DVector(100, 0, 0), "post");
    CWorldObjectBase* walker = Thing(C3DVector(300, 0, 0), "walker");
    // The first builds see the walker in the open at (300, 0, 0). That gives both perceivers an
    // entry of age 0, against which the later ones are compared.
    Build(*strict);
    Build(*loose);
    EXPECT_EQ(Names(strict->Perceived), "post,walker");
    EXPECT_EQ(Find(loose->Perceived, walker)->Age, 0.0f);

    // A wall that blocks path building, and the walker steps behind it.
    Body<CObjectComponent_Physics>(Solid(C3DVector(-2, -50, -50), C3DVector(2, 50, 50),
                                         "<Flags BlocksPathBuilding='true'/>"),
                                   C3DVector(150, 0, 0), "wall");
    // The line from the origin to (300, 10, 0) crosses x = 150 at y = 5, well inside the wall,
    // which reaches 50 to either side.
    CaptureStdoutOf([&] { walker->SetPosition(C3DVector(300, 10, 0)); });
    Build(*strict, 2.0f);
    Build(*loose, 2.0f);
    EXPECT_EQ(Names(strict->Perceived), "post,wall,walker");

    // With the sight requirement the old entry is left as it was apart from its age: it still has
    // the old position and distance, although the walker has moved.
    const auto* kept = Find(strict->Perceived, walker);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Age, 2.0f);
    ExpectNear(kept->Position, C3DVector(300, 0, 0));
    EXPECT_NEAR(kept->Distance, 300.0f, 1e-3f);

    // Without the requirement the entry is made anew at the present position, but it takes over
    // the age and the place of the last sighting from the old one.
    const auto* refiled = Find(loose->Perceived, walker);
    ASSERT_NE(refiled, nullptr);
    EXPECT_EQ(refiled->Age, 2.0f);
    ExpectNear(refiled->Position, C3DVector(300, 10, 0));
    ExpectNear(refiled->LastSeenPosition, C3DVector(300, 0, 0));
    // The post stands in front of the wall and is seen again, so its age went back to 0 instead of
    // growing to 2.
    EXPECT_EQ(Find(loose->Perceived, post)->Age, 0.0f);

    // Never seen: filed with an age beyond any kept one; aged out, it is filed so again at once.
    CWorldObjectBase* lurker = Thing(C3DVector(300, -10, 0), "lurker");
    Build(*loose, 0.5f);
    ASSERT_NE(Find(loose->Perceived, lurker), nullptr);
    EXPECT_EQ(Find(loose->Perceived, lurker)->Age, 1e8f);
    // An age of 1e8 is far beyond the limit of 20, so this build first drops the entry and then
    // files it again with the same value.
    Build(*loose, 0.5f);
    ASSERT_NE(Find(loose->Perceived, lurker), nullptr);
    EXPECT_EQ(Find(loose->Perceived, lurker)->Age, 1e8f);
    // The age carries on through each refiling: 2 from before plus two builds of 0.5.
    EXPECT_EQ(Find(loose->Perceived, walker)->Age, 3.0f);

    // The strict one never files it, and forgets the walker once its entry is older than the maximum age.
    Build(*strict, 18.0f);
    EXPECT_EQ(Names(strict->Perceived), "post,wall,walker");
    Build(*strict, 0.01f);
    EXPECT_EQ(Names(strict->Perceived), "post,wall");
}

TEST_F(PerceptionTest, TheTimerStartsAtOneRandomDrawOfTheDefaultInterval)
{
    std::srand(4321);
    // The same seed is set twice, so these two numbers are exactly those the constructor and the
    // code after it will draw.
    const int first = std::rand();
    const int second = std::rand();
    std::srand(4321);
    CObjectComponent_Perception eyes(CIndexedString("eyes", CIndexedString::NoNumber));
    // The remainder runs from 0 to 32766, so the timer starts at 0 or above and stays just below
    // 0.5.
    EXPECT_EQ(eyes.UpdateTimer, static_cast<float>(first % 32767) / 32767.0f * 0.5f);
    // If the constructor drew more or fewer than one number, the sequence would be out of step
    // here.
    EXPECT_EQ(std::rand(), second);
    // The interval the XML sets later does not matter.
    CaptureStdoutOf([&] { eyes.ReadFromXML(*Parse("<c><AutoUpdate interval='4'/></c>")); });
    EXPECT_EQ(eyes.UpdateTimer, static_cast<float>(first % 32767) / 32767.0f * 0.5f);
    EXPECT_EQ(eyes.CurrentInterval, 4.0f);
}

TEST_F(PerceptionTest, UpdateBuildsOnlyOnceTheTimerPassesTheIntervalAndCarriesTheRemainder)
{
    CObjectComponent_Perception* eyes = Perceiver("<c><AutoUpdate interval='0.5'/></c>");
    CWorldObjectBase* thing = Thing(C3DVector(100, 0, 0));
    // The timer is now equal to the interval, which is not enough: it has to be greater.
    eyes->Update(0.5f);
    EXPECT_EQ(Find(eyes->Perceived, thing), nullptr);
    eyes->Update(1.2f);
    EXPECT_NE(Find(eyes->Perceived, thing), nullptr);
    // 0.5 + 1.2 makes 1.7; taking off three whole intervals of 0.5 leaves 0.2 for the next round.
    EXPECT_NEAR(eyes->UpdateTimer, 0.2f, 1e-5f);

    // Intervals below the lower bound count as the bound; a huge step does not spin.
    for (float interval : {0.0f, -1.0f, std::nanf("")})
    {
        // Entries from the round before would make the checks for an empty and a filled list
        // meaningless.
        eyes->Perceived.clear();
        eyes->CurrentInterval = interval;
        eyes->UpdateTimer = 0.0f;
        eyes->Update(0.009f);
        EXPECT_TRUE(eyes->Perceived.empty()) << interval;
        eyes->Update(0.002f);
        EXPECT_FALSE(eyes->Perceived.empty()) << interval;
        EXPECT_LE(eyes->UpdateTimer, CObjectComponent_Perception::MinimumInterval) << interval;
    }
    // At 1e30 a float does not change when a hundredth is subtracted, so a loop that takes off one
    // interval at a time would never end.
    eyes->Update(1e30f);
    EXPECT_LE(eyes->UpdateTimer, CObjectComponent_Perception::MinimumInterval);

    // Switched off, nothing is built or aged.
    eyes->AutoUpdate = false;
    eyes->Perceived[0].Age = 1.0f;
    eyes->Update(5.0f);
    EXPECT_EQ(eyes->Perceived[0].Age, 1.0f);
}

TEST_F(PerceptionTest, TheIntervalScalesWithTheDistanceToTheNearestPlayer)
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    ASSERT_NE(players, nullptr);
    CPlayer* player = players->CreateNewPlayer("one", true);
    // The player stands 3000 units from the origin, where each perceiver below is placed; the
    // expected intervals are worked out from that distance.
    player->SetWorldObject(Thing(C3DVector(3000, 0, 0), "player"));
    struct Case
    {
        const char* Xml;
        float Interval;
    } const cases[] = {
        {"<c><AutoUpdate interval='0.5' FarUpdateInterval='2' FullUpdateDistance='1000' FarUpdateDistance='5000'/></c>",
         1.25f},
        // Not clamped beyond the far distance.
        {"<c><AutoUpdate interval='0.5' FarUpdateInterval='2' FullUpdateDistance='0' FarUpdateDistance='2000'/></c>",
         2.75f},
        // Equal distances keep the configured interval; a negative far distance turns scaling off.
        {"<c><AutoUpdate interval='0.5' FarUpdateInterval='2' FullUpdateDistance='1000' FarUpdateDistance='1000'/></c>",
         0.5f},
        {"<c><AutoUpdate interval='0.5' FarUpdateInterval='2' FullUpdateDistance='1000'/></c>", 0.5f},
    };
    for (const Case& c : cases)
    {
        CObjectComponent_Perception* eyes = Perceiver(c.Xml);
        EXPECT_EQ(eyes->CurrentInterval, 0.5f);
        // 0.6 passes the configured 0.5, so a build falls due; the scaled interval is expected
        // only after this update, not right after reading.
        CaptureStdoutOf([&] { eyes->Update(0.6f); });
        EXPECT_NEAR(eyes->CurrentInterval, c.Interval, 1e-5f) << c.Xml;
        CaptureStdoutOf([&] { TheWorld->RemoveObject(*eyes->GetOwner(), true, false); });
    }
}

TEST_F(PerceptionTest, DebugLinesRunAboveFromNonPlayerPerceiversColouredByAge)
{
    std::unique_ptr<CGraphicsObject_Debug> owned;
    CaptureStdoutOf([&] { owned.reset(new CGraphicsObject_Debug(CIndexedString("lines", CIndexedString::NoNumber))); });
    CGraphicsObject_Debug& lines = *owned;
    // The renderer pointer is global and refers to an object local to this test, so the last line
    // sets it back to null before that object is destroyed.
    CDebugRender::DefaultRenderer = &lines;
    CDebugPerceptionOn on;
    // With automatic updates off, the handmade entries are neither aged nor rebuilt, yet the
    // update still draws them.
    CObjectComponent_Perception* eyes = Perceiver("<c><AutoUpdate enabled='false'/></c>", C3DVector(0, 0, 5));
    CWorldObjectBase* fresh = Thing(C3DVector(100, 0, 0), "fresh");
    CWorldObjectBase* old = Thing(C3DVector(200, 0, 0), "old");
    // The two ages lie on either side of the colour limit: 0.099 still counts as fresh and gives
    // magenta, while exactly 0.1 already gives orange.
    eyes->Perceived.push_back(Record(fresh, 100, 0.099f));
    eyes->Perceived.push_back(Record(old, 200, 0.1f));
    {
        CSmartPointer<CWorldObject> gone(new CWorldObject(CIndexedString("gone", CIndexedString::NoNumber)));
        eyes->Perceived.push_back(Record(gone.Get(), 300));
    }
    CaptureStdoutOf([&] { eyes->Update(0.1f); });
    ASSERT_FALSE(lines.GetDebugPrimitiveList().empty());
    const auto& drawn = lines.GetDebugPrimitiveList()[0].Lines;
    // Three entries but two lines: the one whose object is gone is passed over.
    ASSERT_EQ(drawn.size(), 2u);
    // Both ends are raised by 10: the perceiver at height 5 gives 15, the things at height 0 give
    // 10.
    ExpectNear(drawn[0].Vertices[0].Position, C3DVector(0, 0, 15));
    ExpectNear(drawn[0].Vertices[1].Position, C3DVector(100, 0, 10));
    EXPECT_EQ(drawn[0].Vertices[0].Color, CColor(1, 0, 1, 1));
    ExpectNear(drawn[1].Vertices[1].Position, C3DVector(200, 0, 10));
    EXPECT_EQ(drawn[1].Vertices[1].Color, CColor(1, 0.5f, 0, 1));

    // A player's perception draws nothing.
    lines.ClearPrimitives();
    // The same owner with the same entries now counts as a player, so the component is the only
    // difference that can stop the drawing.
    Add(*eyes->GetOwner(), new CObjectComponent_PlayerInput(Class_CObjectComponent_PlayerInput.GetUniqueObjectName()));
    CaptureStdoutOf([&] { eyes->Update(0.1f); });
    EXPECT_TRUE(lines.GetDebugPrimitiveList()[0].Lines.empty());
    CDebugRender::DefaultRenderer = nullptr;
}

TEST_F(PerceptionTest, TheInteractionCheckFilesInteractablesAroundOrAhead)
{
    CWorldObjectBase* chest = Thing(C3DVector(150, 0, 0), "chest");
    Add(*chest, new CObjectComponent_PlayerInteraction(CIndexedString("open", CIndexedString::NoNumber)));
    CWorldObjectBase* lever = Thing(C3DVector(-100, 0, 0), "lever");
    Add(*lever, new CObjectComponent_PlayerInteraction(CIndexedString("pull", CIndexedString::NoNumber)));
    CWorldObjectBase* far = Thing(C3DVector(0, 300, 0), "far");
    Add(*far, new CObjectComponent_PlayerInteraction(CIndexedString("far", CIndexedString::NoNumber)));
    CWorldObjectBase* rock = Thing(C3DVector(100, 0, 0), "rock");
    CWorldObjectBase* gone = Thing(C3DVector(120, 0, 0), "gone");
    // Within range and carrying an interaction, but that component is pending removal, so the
    // object must not be filed. The rock next to it has none at all.
    Add(*gone, new CObjectComponent_PlayerInteraction(CIndexedString("gone", CIndexedString::NoNumber)))
        ->SetPendingRemoval(true);
    (void)rock;

    // Around: everything within the range, in front or behind, without any view test.
    CObjectComponent_Perception* around =
        Perceiver("<c DoInteractionCheck='true' InteractionIsDirectional='false'><View fov='1'/></c>");
    EXPECT_EQ(Build(*around), "");
    EXPECT_EQ(Names(around->Interactables), "lever,chest");
    // Entries filed by this check leave the position at zero, so code reading them must go to the
    // object for it.
    EXPECT_TRUE(Find(around->Interactables, chest)->Position == C3DVector());

    // Ahead: the owner's body swept along the facing, as far as the range.
    CObjectComponent_Perception* ahead = Perceiver("<c DoInteractionCheck='true' InteractionRange='160'/>");
    EXPECT_EQ(Build(*ahead), "");
    EXPECT_EQ(Names(ahead->Interactables), "chest");
    EXPECT_NEAR(ahead->Interactables[0].Distance, 150.0f, 1e-3f);
    EXPECT_NEAR(ahead->Interactables[0].FacingCosine, 1.0f, 1e-5f);
    ahead->InteractionRange = 140.0f;
    // Cleared by hand so that the chest from the build before cannot be taken for a new find.
    ahead->Interactables.clear();
    Build(*ahead);
    EXPECT_TRUE(ahead->Interactables.empty());

    // Without a body there is nothing to sweep: reported, nothing filed, the rest of the build done.
    CWorldObject* bodiless = NewObject("bodiless");
    auto* blind = new CObjectComponent_Perception(CIndexedString("eyes", CIndexedString::NoNumber));
    CaptureStdoutOf([&] { blind->ReadFromXML(*Parse("<c DoInteractionCheck='true'/>")); });
    bodiless->AddObjectComponent(*blind, true);
    EXPECT_EQ(WithoutCheckDetails(Build(*blind)), "Assert!\n");
    EXPECT_TRUE(blind->Interactables.empty());
    // "gone" is perceived here although it was no interactable: the pending removal concerns its
    // component, not the object.
    EXPECT_EQ(Names(blind->Perceived), "rock,gone,chest");
}

TEST_F(PerceptionTest, AnOwnerOutsideAWorldIsReportedAfterTheListsAged)
{
    CWorldObject* outside = NewObject("outside", false);
    // The object is in no world that would hold it, so this pointer keeps it for the length of the
    // test.
    CSmartPointer<CWorldObject> hold(outside);
    auto* eyes = new CObjectComponent_Perception(CIndexedString("eyes", CIndexedString::NoNumber));
    outside->AddObjectComponent(*eyes, true);
    eyes->Perceived.push_back(Record(Thing(C3DVector(100, 0, 0)), 100, 1.0f));
    eyes->Candidates.push_back(Record(outside, 5));
    // The effects show the order of the steps: the entry is aged from 1 to 3 and the candidates
    // are emptied before the build finds no world and gives up with one report.
    EXPECT_EQ(WithoutCheckDetails(Build(*eyes, 2.0f)), "Assert!\n");
    EXPECT_EQ(eyes->Perceived[0].Age, 3.0f);
    EXPECT_TRUE(eyes->Candidates.empty());
}

TEST_F(PerceptionTest, XmlReadsEveryKeyAndWritesThemAllInOrder)
{
    CObjectComponent_Perception eyes(CIndexedString("eyes", CIndexedString::NoNumber));
    CaptureStdoutOf([&] {
        // The "Other" element has a range as well; it must not replace the 700 of the "View"
        // checked below.
        eyes.ReadFromXML(*Parse(
            "<c DoInteractionCheck='true' InteractionIsDirectional='false' InteractionRange='50' "
            "OnlyPerceivePlayers='true'><AutoUpdate enabled='false' interval='0.25' FarUpdateInterval='3' "
            "FullUpdateDistance='100' FarUpdateDistance='900'/><View range='700' fov='60' requires_los='true' "
            "do_los='true'/><Other range='5'/></c>"));
    });
    EXPECT_TRUE(eyes.DoInteractionCheck);
    EXPECT_FALSE(eyes.InteractionIsDirectional);
    EXPECT_EQ(eyes.InteractionRange, 50.0f);
    EXPECT_TRUE(eyes.OnlyPerceivePlayers);
    EXPECT_FALSE(eyes.AutoUpdate);
    EXPECT_EQ(eyes.UpdateInterval, 0.25f);
    EXPECT_EQ(eyes.CurrentInterval, 0.25f);
    EXPECT_EQ(eyes.FarUpdateInterval, 3.0f);
    EXPECT_EQ(eyes.FullUpdateDistance, 100.0f);
    EXPECT_EQ(eyes.FarUpdateDistance, 900.0f);
    EXPECT_EQ(eyes.ViewRange, 700.0f);
    // The angle is stored as its cosine, and that of 60 degrees is 0.5.
    EXPECT_NEAR(eyes.FieldOfViewCosine, 0.5f, 1e-6f);
    EXPECT_TRUE(eyes.RequiresLineOfSight);
    EXPECT_TRUE(eyes.DoLineOfSight);

    CXmlElement element(CString("object"));
    // The running interval is set apart from the configured one, so the 0.25 expected in the text
    // proves that the configured value is what gets written.
    eyes.CurrentInterval = 9.0f;
    eyes.WriteToXML(element, true);
    const std::string text = ToText(element);
    const char* const order[] = {"DoInteractionCheck=", "InteractionIsDirectional=", "InteractionRange=",
                                 "OnlyPerceivePlayers=", "<AutoUpdate", "enabled=", "interval=\"0.25",
                                 "FarUpdateInterval=", "FullUpdateDistance=", "FarUpdateDistance=", "<View",
                                 "range=", "fov=\"60", "requires_los=", "do_los="};
    size_t at = 0;
    // Each search starts where the last key was found, so a key written too early is missed and
    // the order is checked along with the presence. The lower-case "range=" does not match the end
    // of "InteractionRange=".
    for (const char* key : order)
    {
        const size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " in " << text;
        at = found;
    }

    // Read back, it gives the same settings; a "View" without "fov" goes back to 45 degrees.
    CObjectComponent_Perception copy(CIndexedString("copy", CIndexedString::NoNumber));
    CaptureStdoutOf([&] { copy.ReadFromXML(element); });
    // The tolerance is wider than above because the value has gone from cosine to degrees, through
    // text, and back.
    EXPECT_NEAR(copy.FieldOfViewCosine, 0.5f, 1e-4f);
    EXPECT_EQ(copy.ViewRange, 700.0f);
    CaptureStdoutOf([&] { copy.ReadFromXML(*Parse("<c><View/></c>")); });
    EXPECT_NEAR(copy.FieldOfViewCosine, std::cos(3.14159265f / 4.0f), 1e-6f);
    // A missing range leaves the old value in place, unlike a missing "fov", which resets the
    // angle.
    EXPECT_EQ(copy.ViewRange, 700.0f);
}
