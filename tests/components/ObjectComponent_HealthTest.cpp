// Health: damage, healing and revival, damage states with their components and sounds, the take-hit and dying
// reactions, the death with its listeners and deletion, the scattered inventory and the component's XML.

#include "PhysicsBodySupport.h"

#include "framework/AI/WorldObjectAction_TakeHit.h"
#include "framework/AI/WorldObjectAction_TakeHitAndDie.h"
#include "framework/audio/AudioSamplerPlaybackNode.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "support/NoteLog.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Plays every sequence and keeps "playing" until told to stop.
class CPlayer : public CObjectComponentBase, public CInterface_SimpleAnimationPlayer
{
public:
    // Log is a reference to the caller's vector, so animation starts and deaths written by
    // CDeathLog land in one sequence and their order can be compared. The vector must outlive the
    // player.
    explicit CPlayer(std::vector<std::string>& log) : CObjectComponentBase(Named("Player")), Log(log) {}
    // Reports success but neither logs nor sets Playing. A reaction shows up in the log only when
    // it is started through PlayAnimSequenceVariation.
    bool PlayAnimSequence(const CString&, bool, float, float) override { return true; }
    bool PlayAnimSequenceVariation(const CString& name, bool, float, float) override
    {
        Log.push_back(std::string("play ") + name.c_str());
        Playing = true;
        return true;
    }
    // There is one slot, not a list: a later registration replaces the earlier one, and the player
    // does not own the listener.
    void RegisterAnimationEventListener(CAnimationSequenceEventListener& listener) override { Listener = &listener; }
    void UnRegisterAnimationEventListener(CAnimationSequenceEventListener& listener) override
    {
        // A listener that has already been replaced must not clear the slot of its successor.
        if (Listener == &listener)
            Listener = nullptr;
    }
    void SetPlaybackProperty(const CString&, const CProperty&) override {}
    bool IsAnimSequencePlaying() const override { return Playing; }
    // The sequence ran out: the listener hears it.
    void End()
    {
        // Cleared before the listener is called, so a listener that asks IsAnimSequencePlaying
        // from inside its callback already gets false.
        Playing = false;
        if (Listener)
            Listener->OnAnimationSequenceEnd(nullptr);
    }
    bool Playing = false;
    CAnimationSequenceEventListener* Listener = nullptr;
    std::vector<std::string>& Log;
};

// Writes down the health read from the component at the moment of the call, so an entry also shows
// which value was already stored when the listeners ran.
class CDeathLog : public CObjectHealthListener
{
public:
    explicit CDeathLog(std::vector<std::string>& log) : Log(log) {}
    void OnDeath(CObjectComponent_Health* health) override
    {
        // The cast cuts off the fraction, which keeps the text free of decimals: 0.0 becomes
        // "death 0".
        Log.push_back(std::string("death ") + std::to_string(static_cast<int>(health->GetHealth())));
    }
    std::vector<std::string>& Log;
};

class HealthTest : public PhysicsBodyTest
{
protected:
    // Builds a component from XML and hands it to the owner. The default "<c/>" carries no
    // settings, so such a component starts with the defaults, 10 of 10 health.
    CObjectComponent_Health* Health(CWorldObjectBase& owner, const std::string& xml = "<c/>")
    {
        auto* health = new CObjectComponent_Health(Named("Health"));
        // The XML is read before the component is added, so it joins its owner already configured.
        // Whatever the reading prints is dropped here; a test that needs the output has to capture
        // it itself.
        CaptureStdoutOf([&] { health->ReadFromXML(*Parse(xml)); });
        owner.AddObjectComponent(*health, true);
        return health;
    }
    std::vector<std::string> Log;
};
} // namespace

TEST_F(HealthTest, DamageHealsRevivesAndDiesByTheRules)
{
    CObjectComponent_Health* health = Health(*NewObject("Crate"));
    CDeathLog deaths(Log);
    health->RegisterHealthListener(&deaths);
    EXPECT_EQ(health->GetHealth(), 10.0f);
    EXPECT_EQ(health->GetMaxHealth(), 10.0f);
    health->TakeDamage(4.0f);
    // Negative damage heals, up to the maximum: 10 - 4 = 6, then 6 + 5 = 11, which is cut to 10.
    health->TakeDamage(-5.0f);
    EXPECT_EQ(health->GetHealth(), 10.0f);
    // From a living state a value below 0 is stored as 0, and this crossing is the single death
    // that the log holds further down.
    health->SetHealth(-3.0f);
    EXPECT_EQ(health->GetHealth(), 0.0f);
    EXPECT_TRUE(health->IsDead());
    // Healing through negative damage does not bring back the dead: health stays at 0 instead of
    // rising to 5. Setting a positive health, as done at the end of this block, does.
    health->TakeDamage(-5.0f);
    EXPECT_EQ(health->GetHealth(), 0.0f);
    // Dead already: a value at or below 0 is stored as given and no second death is told.
    health->SetHealth(-7.0f);
    EXPECT_EQ(health->GetHealth(), -7.0f);
    EXPECT_TRUE(health->IsDead());
    health->SetHealth(0.0f);
    EXPECT_EQ(health->GetHealth(), 0.0f);
    EXPECT_EQ(Log, (std::vector<std::string>{"death 0"}));
    health->SetHealth(5.0f);
    EXPECT_EQ(health->GetHealth(), 5.0f);

    // The initial value sets both the current health and the maximum. From there 25 - 10 = 15, and
    // one second at a regeneration of 2 gives 17.
    CObjectComponent_Health* other = Health(*NewObject("Rock"), "<c><Health initial='25' regeneration='2'/></c>");
    EXPECT_EQ(other->GetMaxHealth(), 25.0f);
    other->TakeDamage(10.0f);
    other->Update(1.0f);
    EXPECT_EQ(other->GetHealth(), 17.0f);
    // A maximum of 0 would make the ratio a division by zero; the expected answer is a plain 0.
    other->SetMaxHealth(0.0f);
    EXPECT_EQ(other->GetHealthRatio(), 0.0f);
}

TEST_F(HealthTest, DamageStatesSwapComponentsAndPlayTheirNoteOnlyOnAChange)
{
    CWorldObject* barrel = NewObject("Barrel");
    for (const char* name : {"Wrecked", "Dented", "Whole"})
        Attach(*barrel, new CObjectComponent_GraphicShape(Named(name)));
    std::vector<CObjectComponent_GraphicShape*> shapes;
    barrel->GetComponentsOfType(shapes);
    ASSERT_EQ(shapes.size(), 3u);
    // Thresholds are shares of the maximum health, and the index decides the slot. Four objects
    // are listed but three states are expected, because index -1 stands for "no state" and gets no
    // slot. The array's class is in lower case here and in mixed case in the test of bad indices;
    // both spellings are read.
    CObjectComponent_Health* health = Health(
        *barrel, "<c><Array class='damagestate'><object class='DamageState' index='0' Threshold='0'>"
                 "<GraphicComponent name='Wrecked'/></object><object class='DamageState' index='1' Threshold='0.33'>"
                 "<GraphicComponent name='Dented'/></object><object class='DamageState' index='2' Threshold='0.66'>"
                 "<GraphicComponent name='Whole'/></object><object class='DamageState' index='-1'/></Array></c>");
    // The player's root node is a note log, so each note the component triggers becomes a line of
    // text whose first number is the damage state.
    CSmartPointer<CResourceObject_AudioSamplePlayer> sounds(new CResourceObject_AudioSamplePlayer("hit.sfx"));
    sounds->SetRootNode(new CNoteLog(Log));
    health->AudioEffect = sounds.Get();
    ASSERT_EQ(health->DamageStates.size(), 3u);

    // With a maximum of 10 the shares are 1.0, 0.9, 0.5 and 0.1. The first two reach 0.66 and give
    // state 2, 0.5 reaches only 0.33 and gives state 1, and 0.1 falls to state 0.
    struct Case
    {
        float Health;
        int State;
        const char* Visible;
    } const cases[] = {{10.0f, 2, "Whole"}, {9.0f, 2, "Whole"}, {5.0f, 1, "Dented"}, {1.0f, 0, "Wrecked"}};
    for (const Case& c : cases)
    {
        Log.clear();
        // Read before the health changes, because the expected log depends on it: 10 to 9 stays in
        // state 2 and must be silent, while 9 to 5 moves to state 1 and must give exactly one
        // note.
        const int before = health->GetCurrentDamageState();
        health->SetHealth(c.Health);
        EXPECT_EQ(health->GetCurrentDamageState(), c.State) << c.Health;
        // Compares both ways: the shape named by the case must be visible and the other two
        // hidden.
        for (CObjectComponent_GraphicShape* shape : shapes)
            EXPECT_EQ(shape->IsVisible(), shape->GetName() == Named(c.Visible))
                << c.Health << " " << shape->GetName().GetString().c_str();
        if (before == c.State)
            EXPECT_TRUE(Log.empty()) << c.Health;
        else
            EXPECT_EQ(Log, (std::vector<std::string>{"note " + std::to_string(c.State) + " 128"})) << c.Health;
    }
    // Death: its own note first, then the state none (-1).
    Log.clear();
    health->TakeDamage(50.0f);
    EXPECT_EQ(health->GetCurrentDamageState(), -1);
    EXPECT_EQ(Log, (std::vector<std::string>{"note 128 128", "note -1 128"}));
    // The barrel was given no player and no action manager, and it is marked for deletion as soon
    // as the damage returns. The guard in the next test has both and stays until its dying
    // animation is over.
    EXPECT_TRUE(barrel->IsToBeDeleted());
}

TEST_F(HealthTest, HitsDuringTheReactionOnlyRecordAndALethalHitDiesAfterItsAnimation)
{
    CWorldObject* guard = NewObject("Guard");
    CWorldObject* attacker = NewObject("Attacker");
    CPlayer* player = Attach(*guard, new CPlayer(Log));
    auto* actions = Attach(*guard, new CObjectComponent_ActionManager(Named("Actions")));
    CObjectComponent_Health* health = Health(*guard);
    CDeathLog deaths(Log);
    health->RegisterHealthListener(&deaths);
    // Registered twice on purpose: the listener list keeps duplicates, so the one death below is
    // told twice.
    health->RegisterHealthListener(&deaths);

    // The first hit costs 10 - 3 = 7 and puts a take-hit action at the front of the queue. While
    // that action is there, further hits do no damage.
    health->TakeHit(3.0f, C3DVector(1, 2, 3), attacker);
    EXPECT_EQ(health->GetHealth(), 7.0f);
    ASSERT_FALSE(actions->GetQueue().empty());
    EXPECT_NE(dynamic_cast<CWorldObjectAction_TakeHit*>(actions->GetQueue().front().Get()), nullptr);
    // Health stays at 7, yet position and attacker are overwritten. A null attacker replaces the
    // earlier one rather than leaving it in place.
    health->TakeHit(3.0f, C3DVector(4, 5, 6), nullptr);
    EXPECT_EQ(health->GetHealth(), 7.0f);
    EXPECT_EQ(health->GetLastHitPosition(), C3DVector(4, 5, 6));
    EXPECT_EQ(health->GetLastAttacker(), nullptr);
    EXPECT_TRUE(health->HasBeenHit());

    // The reaction gives up once it has run more than 5 s; the next hit counts again.
    for (int i = 0; i < 10; ++i)
        actions->Update(0.5f);
    // Ten steps of 0.5 add up to exactly 5.0, as 0.5 has no rounding error in binary, and the
    // limit itself is still allowed. The next 0.1 exceeds it. The player still reports playing
    // throughout, so it is the time that ends the reaction.
    EXPECT_FALSE(actions->GetQueue().empty());
    actions->Update(0.1f);
    EXPECT_TRUE(actions->GetQueue().empty());
    health->TakeHit(3.0f, C3DVector(), attacker);
    EXPECT_EQ(health->GetHealth(), 4.0f);

    // Drops the entries of the two earlier reactions, so that the comparison below sees the lethal
    // hit alone.
    Log.clear();
    health->TakeHit(4.0f, C3DVector(7, 8, 9), attacker);
    EXPECT_EQ(health->GetHealth(), 0.0f);
    // The dying animation starts before the listeners hear of the death, and health is already 0
    // when they do. The two deaths come from the double registration.
    EXPECT_EQ(Log, (std::vector<std::string>{"play takehitanddie", "death 0", "death 0"}));
    auto* dying = dynamic_cast<CWorldObjectAction_TakeHitAndDie*>(health->GetDeathAction());
    ASSERT_NE(dying, nullptr);
    EXPECT_EQ(dying->GetHitPosition(), C3DVector(7, 8, 9));
    EXPECT_FALSE(guard->IsToBeDeleted());
    // This death does not give up after a time as the plain reaction does: the owner stays as long
    // as the player reports playing. Once End has cleared that flag, a short update is enough for
    // the deletion mark.
    actions->Update(5.0f);
    EXPECT_FALSE(guard->IsToBeDeleted());
    player->End();
    actions->Update(0.1f);
    EXPECT_TRUE(guard->IsToBeDeleted());

    // One unregistration takes one entry.
    CObjectComponent_Health* second = Health(*NewObject("Second"));
    second->RegisterHealthListener(&deaths);
    second->RegisterHealthListener(&deaths);
    second->UnregisterHealthListener(&deaths);
    Log.clear();
    second->SetHealth(0.0f);
    EXPECT_EQ(Log, (std::vector<std::string>{"death 0"}));
    EXPECT_TRUE(second->GetOwner()->IsToBeDeleted());
}

TEST_F(HealthTest, AHitWithoutAnOwnerWarnsAndChangesNothing)
{
    // The component is never added to an object, so the smart pointer is what keeps it alive and
    // frees it.
    CSmartPointer<CObjectComponent_Health> loose(new CObjectComponent_Health(Named("Loose")));
    // A hit needs an owner. Without one the call reports an assertion in the output and leaves
    // before touching anything: health stays at 10 and the hit is not recorded.
    const std::string out = CaptureStdoutOf([&] { loose->TakeHit(3.0f, C3DVector(), nullptr); });
    EXPECT_NE(out.find("Assert"), std::string::npos) << out;
    EXPECT_EQ(loose->GetHealth(), 10.0f);
    EXPECT_FALSE(loose->HasBeenHit());
}

TEST_F(HealthTest, TheDeadScatterTheirItemsAroundOneRandomPhase)
{
    CWorldObject* carrier = NewObject("Carrier");
    carrier->SetPosition(C3DVector(100, 0, 0));
    auto* bag = Attach(*carrier, new CObjectComponent_Inventory(Named("Bag")));
    auto* empty = Attach(*carrier, new CObjectComponent_Inventory(Named("Empty")));
    (void)empty;
    std::vector<CWorldObject*> items;
    for (const char* name : {"Gem", "Coin"})
    {
        CWorldObject* item = NewObject(name, false);
        auto* component = new CObjectComponent_InventoryItem(Named("Item"));
        component->InventoryName = name;
        Attach(*item, component);
        bag->AddItem(*item);
        items.push_back(item);
    }
    // References of the test's own, so the items can still be looked at after they have left the
    // bag and the carrier has died.
    CSmartPointer<CWorldObjectBase> gem(items[0]), coin(items[1]);
    CObjectComponent_Health* health = Health(*carrier, "<c><InventoryDrop x='0' y='0' z='0.5' radius='50'/></c>");
    // A dry run with the same seed shows which numbers the drop will draw. The first belongs to
    // the bag and the second to the empty inventory, so after the death the next draw must be the
    // third. Any other use of rand between the reseeding and SetHealth would shift this.
    std::srand(11);
    const int first = std::rand();
    std::rand();
    const int third = std::rand();
    std::srand(11);
    health->SetHealth(0.0f);
    // One draw per inventory, the empty one too.
    EXPECT_EQ(std::rand(), third);
    // Repeats the component's mapping of a draw to an angle: the remainder lies in 0 to 32766, so
    // the quotient stays below 1 and the phase below a full turn. A remainder of 16383, for
    // example, gives almost exactly PI.
    const float phase = static_cast<float>(first % 32767) / 32767.0f * 2.0f * PI;
    EXPECT_EQ(bag->GetNumItems(), 0u);
    for (int k = 0; k < 2; ++k)
    {
        // Items share the circle evenly from the phase on, in the order they were added. Two items
        // are PI apart, so Gem and Coin lie on opposite sides of the carrier, each 50 units away.
        const C3DVector expected =
            carrier->GetPosition() + CEulerRotation(phase + static_cast<float>(k) * PI, 0.0f, 0.0f).ForwardVector() * 50.0f;
        const C3DVector& at = (k == 0 ? gem : coin)->GetPosition();
        EXPECT_NEAR(at.X, expected.X, 1e-3f) << k;
        EXPECT_NEAR(at.Y, expected.Y, 1e-3f) << k;
        EXPECT_EQ((k == 0 ? gem : coin)->GetWorld(), TheWorld);
    }
}

TEST_F(HealthTest, TheWrittenHealthIsTheCurrentOneAndBadStateIndicesAreReported)
{
    CObjectComponent_Health* health = Health(*NewObject("Statue"), "<c><Health initial='40'/><ReActions enabled='false'/></c>");
    EXPECT_FALSE(health->ReactionsEnabled);
    // 40 - 15 = 25 is what gets written as the initial value. A component read from that text
    // therefore starts with 25 as its maximum too; the 40 is not carried over.
    health->TakeDamage(15.0f);
    CXmlElement written(CString("object"));
    health->WriteToXML(written, true);
    const std::string text = ToText(written);
    // The search stops after the decimal point, so the number of decimals written does not matter.
    EXPECT_NE(text.find("<Health initial=\"25."), std::string::npos) << text;
    EXPECT_NE(text.find("<ReActions enabled=\"false\""), std::string::npos) << text;
    CObjectComponent_Health* copy = Health(*NewObject("Copy"), text);
    EXPECT_EQ(copy->GetHealth(), 25.0f);
    EXPECT_EQ(copy->GetMaxHealth(), 25.0f);

    // Index -2 lies below the "no state" index and 9999999 is far too large. Neither may leave a
    // slot behind, so the array must not be grown to reach the large one.
    auto* bad = new CObjectComponent_Health(Named("Bad"));
    const std::string out = CaptureStdoutOf([&] {
        bad->ReadFromXML(*Parse("<c><Array class='DamageState'><object class='DamageState' index='-2'/>"
                                "<object class='DamageState' index='9999999'/></Array></c>"));
    });
    CSmartPointer<CObjectComponent_Health> held(bad);
    EXPECT_TRUE(bad->DamageStates.empty());
    EXPECT_NE(out.find("damage state index -2 ignored"), std::string::npos) << out;
}

TEST_F(HealthTest, ABlockedDropKeepsTheItemAndAFreeOneThrowsIt)
{
    // Both rounds run in the same world with the same places and the same seed, so the wall is
    // what makes them differ.
    for (bool wall : {true, false})
    {
        auto* carrierBody = Body<CObjectComponent_Physics>(BoxXml(C3DVector(10, 10, 10)), C3DVector(0, 0, 5), "Carrier");
        CWorldObjectBase* carrier = carrierBody->GetOwner();
        auto* bag = Attach(*carrier, new CObjectComponent_Inventory(Named("Bag")));
        auto* itemBody = Body<CObjectComponent_Physics>(BoxXml(C3DVector(4, 4, 4)), C3DVector(0, 0, 50), "Gem");
        CWorldObjectBase* gem = itemBody->GetOwner();
        Attach(*gem, new CObjectComponent_InventoryItem(Named("Item")));
        bag->AddItem(*gem);
        CObjectComponent_Health* health = Health(*carrier, "<c><InventoryDrop x='0' y='0' z='0.5' radius='40'/></c>");
        // One item, one attempt, along the drawn phase.
        std::srand(5);
        const float phase = static_cast<float>(std::rand() % 32767) / 32767.0f * 2.0f * PI;
        const C3DVector direction = CEulerRotation(phase, 0.0f, 0.0f).ForwardVector();
        CWorldObjectBase* blocker = nullptr;
        if (wall)
        {
            // 25 units out lies between the carrier and the drop point at 40, so the path is
            // blocked although the drop point itself is clear of the wall.
            const C3DVector at = carrier->GetPosition() + direction * 25.0f;
            blocker = Body<CObjectComponent_Physics>(Solid(at - C3DVector(3, 3, 10), at + C3DVector(3, 3, 10)),
                                                     C3DVector(), "Wall")
                          ->GetOwner();
        }
        std::srand(5);
        health->SetHealth(0.0f);
        if (wall)
        {
            EXPECT_EQ(bag->GetNumItems(), 1u);
            blocker->SetToBeDeleted();
            // The world has to run once to act on the deletion mark; otherwise the wall could
            // still stand in the way of the free round.
            CaptureStdoutOf([&] { TheWorld->Update(0.01f); });
            continue;
        }
        EXPECT_EQ(bag->GetNumItems(), 0u);
        const C3DVector target = carrier->GetPosition() + direction * 40.0f;
        EXPECT_NEAR(gem->GetPosition().X, target.X, 1e-3f);
        EXPECT_NEAR(gem->GetPosition().Y, target.Y, 1e-3f);
        // The item leaves with a speed of 100 along the drawn direction and 50 upwards, which is
        // 100 times the z of 0.5 given in the XML.
        const C3DVector velocity = itemBody->GetDesiredVelocity();
        EXPECT_NEAR(velocity.X, direction.X * 100.0f, 1e-2f);
        EXPECT_NEAR(velocity.Y, direction.Y * 100.0f, 1e-2f);
        EXPECT_NEAR(velocity.Z, 50.0f, 1e-2f);
    }
}
