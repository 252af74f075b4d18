// Racer power-ups: crates hand them over through the inventory's pick-up, the local player's touch-screen list shows
// one entry per type with the charges of its name, a tap equips and starts one while nothing else is in use, Turbo
// pushes the car for ten seconds and goes, Mine drops three mines one at a time, each live after a second.

#include "racing/RaceSupport.h"

#include "Components/ObjectComponent_ExplosiveMine.h"
#include "Components/ObjectComponent_RacerPowerup.h"
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UITextButton.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "support/VectorNear.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const char* const PowerupCarXml = "<c><Primitives><Box><Size x='100' y='60' z='40'/></Box></Primitives></c>";
// The template's body collides with the world from the start. A mine that does not collide just
// after its drop therefore shows that the drop switched this off, and not that the template lacked
// it.
const char* const MineTemplate = "<object class='CWorldObject'>"
                                 "<object class='CObjectComponent_SimplePhysics'><Primitives><Box>"
                                 "<Size x='20' y='20' z='10'/></Box></Primitives>"
                                 "<Flags CollideWithWorld='true'/></object>"
                                 "<object class='CObjectComponent_ExplosiveMine'/></object>";

// No race is run here: SetUp begins play on the racer itself, and the tests then drive it through
// pick-ups, taps on the list and updates of the inventory.
class RacerPowerupTest : public RaceTest
{
protected:
    void SetUp() override
    {
        RaceTest::SetUp();
        // Both files must exist before a Crate reads its XML, which refers to them by these paths.
        Folder.WriteFile("objects/mine.obx", MineTemplate);
        Folder.WriteFile("ui/boost.obx", "<object class='CUIScreen'/>");
        // The touch screen with its list, whose entries are text buttons.
        Touchscreen = new CUIScreen(CString("touch"));
        // The racer is not handed this list anywhere in the fixture; it has to find it on the
        // screen, so the name matters.
        List = new CListBoxWidget(CString("PowerupList"));
        List->SetWidgetName(CString("PowerupList"));
        List->SetDefaultItem(new CUITextButton(CString("entry"), CString("?")));
        Touchscreen->AddChild(List, -1);
        // The screen is up before the racer begins play at the end of SetUp, so the list is there
        // to be found by then.
        CaptureStdoutOf([&] { UI()->ShowScreen(*Touchscreen, CString("touchscreen"), -1, false); });

        // The local player's car, facing +Y, with a slot for the power-up in use.
        CWorldObject* car = NewObject("car", false);
        Car = car;
        // Facing +Y and away from the origin, so that a push or a drop along the world's X axis,
        // or one placed relative to the origin, would not match the expected values.
        car->SetPositionAndRotation(C3DVector(1000, 2000, 0), CQuaternion(CEulerRotation(PI / 2.0f, 0.0f, 0.0f)));
        CarBody = new CObjectComponent_WheeledVehiclePhysics(Named("physics"));
        CaptureStdoutOf([&] { CarBody->ReadFromXML(*Parse(PowerupCarXml)); });
        car->AddObjectComponent(*CarBody, true);
        car->AddObjectComponent(*new CObjectComponent_PlayerInput(Named("input")), true);
        Inventory = new CObjectComponent_Inventory(Named("inventory"));
        // A pick-up must not put the item into use by itself; the tests rely on the tap being what
        // equips it.
        Inventory->AutoEquip = false;
        // The single slot, which the tests read as index 0. With one slot, only one power-up can
        // be in use at a time.
        Inventory->AddEquipSlot(Named("powerup"), CIndexedString(), true);
        car->AddObjectComponent(*Inventory, true);
        Racer = new CObjectComponent_CheckpointRacer(Named("racer"));
        car->AddObjectComponent(*Racer, true);
        CaptureStdoutOf([&] { TheWorld->AddObject(*car, true); });
        // The name has to be set before MakeLocal, which copies it to the player. Play begins
        // after that, when the racer can already tell that it is the local player's.
        Racer->SetRacerName("Me");
        MakeLocal(*Racer);
        CaptureStdoutOf([&] { Racer->OnBeginPlay(); });
    }
    static CUIManager* UI() { return CGameFramework::StaticGetUIManager(); }

    // A crate carrying a power-up of the type, read as a level would. It stays out of the world, where a pick-up
    // would leave it at the end of the world's update: the inventory that picks it up alone holds it.
    CObjectComponent_RacerPowerup* Crate(const char* type)
    {
        CWorldObject* crate = NewObject("crate", false);
        auto* powerup = new CObjectComponent_RacerPowerup(Named("powerup"));
        // The inventory name equals the type, so crates of one type share a name and their charges
        // add up in one entry. Both types get both templates, whether or not they use them.
        const std::string xml = std::string("<c type='") + type + "'><Properties InventoryName='" + type +
                                "'/><UIScreen resource='ui/boost.obx'/><WorldObject resource='objects/mine.obx'/></c>";
        CaptureStdoutOf([&] { powerup->ReadFromXML(*Parse(xml)); });
        return Attach(*crate, powerup);
    }
    // The result is a plain pointer that stays good only while the inventory holds the item. A
    // test that uses the power-up up must watch it through a weak pointer.
    CObjectComponent_RacerPowerup* PickUp(const char* type)
    {
        CObjectComponent_RacerPowerup* powerup = Crate(type);
        CaptureStdoutOf([&] { Inventory->PickupItem(*powerup->GetOwner()); });
        return powerup;
    }
    // The entry's text; "none" without one.
    std::string Entry(ERaceGamePowerup type) const
    {
        const auto* button = dynamic_cast<CUITextButton*>(List->GetItemFromID(type));
        return button ? button->GetText().c_str() : "none";
    }
    // An entry's id is the power-up type, and its index can change as entries come and go, so it
    // is looked up at each tap. Without an entry nothing is pressed: the cast would turn a
    // negative index into a huge one.
    std::string Tap(ERaceGamePowerup type)
    {
        const int index = List->GetItemIndexFromID(type);
        return CaptureStdoutOf([&] {
            if (index >= 0)
                List->PressItem(static_cast<unsigned int>(index));
        });
    }
    // Updates the inventory alone, and through it the power-up in use. The car and the dropped
    // mines are not stepped, so a test that wants a mine to move has to move it itself.
    void Run(float seconds, float dt = 0.1f)
    {
        CaptureStdoutOf([&] {
            // The small margin absorbs the rounding of the repeated additions. Without it, a sum
            // that ends just short of the total would add a step: 1.1 seconds must be 11 steps of
            // 0.1, not 12.
            for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
                Inventory->Update(dt);
        });
    }
    // Finds mines by their component, in the order of the world's list. An empty slot in that list
    // is skipped.
    std::vector<CWorldObjectBase*> Mines() const
    {
        std::vector<CWorldObjectBase*> found;
        for (const CSmartPointer<CWorldObjectBase>& object : TheWorld->GetObjects())
            if (object.Get() && object->GetObjectComponent(Class_CObjectComponent_ExplosiveMine))
                found.push_back(object.Get());
        return found;
    }
    CSmartPointer<CUIScreen> Touchscreen;
    // Plain pointer to a child of Touchscreen, which has to outlive its use.
    CListBoxWidget* List = nullptr;
    CObjectComponent_WheeledVehiclePhysics* CarBody = nullptr;
    CWorldObjectBase* Car = nullptr;
    CObjectComponent_Inventory* Inventory = nullptr;
    CObjectComponent_CheckpointRacer* Racer = nullptr;
};
} // namespace

// A turbo comes with one charge and a mine with three. The second mine crate makes 3 + 3 = 6 on
// the entry that is already there, so the list still has two entries for three items.
TEST_F(RacerPowerupTest, PickedUpPowerupsGetTheirChargesAndOneEntryPerTypeCountingThem)
{
    CObjectComponent_RacerPowerup* turbo = PickUp("Turbo");
    EXPECT_EQ(turbo->GetCharges(), 1);
    EXPECT_EQ(Entry(ERaceGamePowerup_Turbo), "Turbo") << "a single charge shows no count";
    EXPECT_TRUE(Inventory->IsItemInInventory(*turbo->GetOwner()));

    CObjectComponent_RacerPowerup* mine = PickUp("Mine");
    EXPECT_EQ(mine->GetCharges(), 3);
    EXPECT_EQ(Entry(ERaceGamePowerup_Mine), "Mine x3");
    PickUp("Mine");
    EXPECT_EQ(Entry(ERaceGamePowerup_Mine), "Mine x6");
    EXPECT_EQ(List->GetNumItems(), 2u);
    EXPECT_EQ(Entry(ERaceGamePowerup_Turbo), "Turbo");
}

TEST_F(RacerPowerupTest, TurboPushesTheCarForwardForTenSecondsWithoutBeingExtendedThenGoes)
{
    CObjectComponent_RacerPowerup* turbo = PickUp("Turbo");
    // The turbo is expected to be gone by the end of the test, so its end is checked through this
    // and not through the plain pointer.
    const CWeakPointer<CObjectComponent_RacerPowerup> watched(turbo);
    Tap(ERaceGamePowerup_Turbo);
    ASSERT_EQ(Inventory->GetEquippedItem(0), turbo->GetOwner());
    EXPECT_FLOAT_EQ(turbo->GetEffectTimer(), 10.0f);
    ASSERT_NE(turbo->GetUIScreen(), nullptr) << "the boost screen";
    EXPECT_EQ(UI()->GetScreenSortOrder(turbo->GetUIScreen()), 100) << "shown";

    // Drops whatever has gathered so far, so that the list holds just the push of the one step
    // that follows.
    CarBody->ClearInstantaneousForces();
    // One step of half a second, so there is a single force to look at: 120 * 0.5 = 60, along the
    // car's heading of +Y.
    Run(0.5f, 0.5f);
    ASSERT_EQ(CarBody->GetInstantaneousForces().size(), 1u);
    ExpectNear(CarBody->GetInstantaneousForces()[0], C3DVector(0.0f, 60.0f, 0.0f), 1e-3f); // forward, 120 a second
    EXPECT_FLOAT_EQ(turbo->GetEffectTimer(), 9.5f);
    turbo->ActivatePowerup();
    EXPECT_FLOAT_EQ(turbo->GetEffectTimer(), 9.5f) << "a running boost is not extended";

    // 9.5 - 9.4 leaves about 0.1 seconds, so the boost must still be there. The 0.2 seconds
    // further down take it past zero.
    Run(9.4f);
    ASSERT_TRUE(watched);
    EXPECT_EQ(Entry(ERaceGamePowerup_Turbo), "Turbo");
    Run(0.2f);
    EXPECT_FALSE(watched) << "used up and let go";
    EXPECT_EQ(Inventory->GetNumItems(), 0u);
    EXPECT_EQ(Inventory->GetEquippedItem(0), nullptr);
    EXPECT_EQ(Entry(ERaceGamePowerup_Turbo), "none");
}

TEST_F(RacerPowerupTest, EachMineTapDropsAMineAheadThatGoesLiveAfterASecondAndTheLastChargeEndsThePowerup)
{
    CObjectComponent_RacerPowerup* first = PickUp("Mine");
    PickUp("Mine");
    PickUp("Turbo");
    // Watches the first of two mine crates. The second has to outlive it and shows that charges
    // are taken from one crate until it is empty.
    const CWeakPointer<CObjectComponent_RacerPowerup> watched(first);

    Tap(ERaceGamePowerup_Mine);
    ASSERT_EQ(Inventory->GetEquippedItem(0), first->GetOwner());
    // The charge goes at the drop, while the list entry is rewritten only when the mine goes live;
    // that is why the entry below still reads 6 in total.
    EXPECT_EQ(first->GetCharges(), 2);
    ASSERT_EQ(Mines().size(), 1u);
    CWorldObjectBase* mine = Mines()[0];
    EXPECT_EQ(first->GetDroppedObject(), mine);
    ExpectNear(mine->GetPosition(), Car->GetPosition() + C3DVector(0.0f, 100.0f, 0.0f), 1e-2f); // 100 ahead
    auto* body = dynamic_cast<CObjectComponent_SimplePhysics*>(mine->GetPhysicsComponent());
    ASSERT_NE(body, nullptr);
    ExpectNear(body->GetDesiredVelocity(), C3DVector(0.0f, 0.0f, 300.0f), 1e-3f); // tossed up
    EXPECT_TRUE(body->IsAffectedByGravity());
    EXPECT_FALSE(body->GetCollideWithWorld());
    auto* explosive = static_cast<CObjectComponent_ExplosiveMine*>(
        mine->GetObjectComponent(Class_CObjectComponent_ExplosiveMine));
    // For its first second the mine neither collides with the world nor is armed, so the car that
    // dropped it can get past it.
    EXPECT_FALSE(explosive->IsArmed());

    // While the mine is in use, another tap does nothing.
    Tap(ERaceGamePowerup_Turbo);
    Tap(ERaceGamePowerup_Mine);
    EXPECT_EQ(Inventory->GetEquippedItem(0), first->GetOwner());
    EXPECT_EQ(Mines().size(), 1u);
    EXPECT_EQ(Entry(ERaceGamePowerup_Mine), "Mine x6") << "counted again when the mine goes live";

    Run(0.9f);
    EXPECT_FALSE(body->GetCollideWithWorld());
    // 0.9 + 0.2 seconds passes the one-second mark. Collision, arming, the freed slot and the new
    // count of 2 + 3 = 5 all come with it.
    Run(0.2f);
    EXPECT_TRUE(body->GetCollideWithWorld());
    EXPECT_TRUE(explosive->IsArmed());
    EXPECT_EQ(Inventory->GetEquippedItem(0), nullptr);
    EXPECT_EQ(Entry(ERaceGamePowerup_Mine), "Mine x5");

    // These two taps use up the first crate. Each waits out its second, because a tap during it
    // would be ignored.
    for (const char* expected : {"Mine x4", "Mine x3"})
    {
        Tap(ERaceGamePowerup_Mine);
        Run(1.1f);
        EXPECT_EQ(Entry(ERaceGamePowerup_Mine), expected);
    }
    EXPECT_FALSE(watched) << "the last charge removes it";
    EXPECT_EQ(Mines().size(), 3u);
    // The second mine crate, with its three charges, and the turbo are left.
    EXPECT_EQ(Inventory->GetNumItems(), 2u);
}

// The toss lifts the mine: it rises for about three tenths of a second (300 up against gravity's 1000) and falls.
TEST_F(RacerPowerupTest, ADroppedMineRisesOnItsTossBeforeItFalls)
{
    PickUp("Mine");
    Tap(ERaceGamePowerup_Mine);
    ASSERT_EQ(Mines().size(), 1u);
    CWorldObjectBase* mine = Mines()[0];
    auto* body = dynamic_cast<CObjectComponent_SimplePhysics*>(mine->GetPhysicsComponent());
    ASSERT_NE(body, nullptr);
    // Heights are measured from the point of the drop, so the height of the car does not matter.
    const float dropped = mine->GetPosition().Z;
    std::vector<float> heights;
    for (int step = 0; step < 12; ++step)
    {
        // Steps the mine's body directly, since Run would leave it where it is. Twelve steps of
        // 0.05 cover 0.6 seconds, enough for the way up and down.
        body->Update(0.05f);
        heights.push_back(mine->GetPosition().Z - dropped);
    }
    EXPECT_GT(heights[0], 10.0f);
    // The ideal peak is 300 * 300 / (2 * 1000) = 45. In steps of 0.05, with the speed reduced
    // before each move, the first step rises 12.5, the peak is 37.5 and the last step ends 15
    // below the drop. The bounds leave room around these values.
    const float peak = *std::max_element(heights.begin(), heights.end());
    EXPECT_GT(peak, 30.0f);
    EXPECT_LT(peak, 50.0f);
    EXPECT_LT(heights.back(), 0.0f) << "falling again";
}

// Falling for its harmless second without meeting the world, a mine would end far below the ground: it goes live on
// what lies between the height it was dropped from and where it fell to.
TEST_F(RacerPowerupTest, AMineThatFellThroughTheGroundGoesLiveOnIt)
{
    const C3DVector car = Car->GetPosition();
    // A slab 20 thick whose top lies 40 below the car, wide enough to be under the mine 100 ahead.
    Body<CObjectComponent_Physics>(Solid(car + C3DVector(-500, -500, -60), car + C3DVector(500, 500, -40)), C3DVector(),
                                   "ground");
    PickUp("Mine");
    Tap(ERaceGamePowerup_Mine);
    ASSERT_EQ(Mines().size(), 1u);
    CWorldObjectBase* mine = Mines()[0];
    // Stands in for the fall, as Run does not move the mine. It goes from the car's height to 500
    // below, so the slab lies between the two heights.
    mine->SetPosition(mine->GetPosition() - C3DVector(0.0f, 0.0f, 500.0f));
    Run(1.1f);
    // The mine is put back on the top of the slab, 40 below the car, and keeps its place 100
    // ahead.
    ExpectNear(mine->GetPosition(), car + C3DVector(0.0f, 100.0f, -40.0f), 0.1f);
}

TEST_F(RacerPowerupTest, RemovingAnItemThatIsNoPowerupIsReportedAndTheListStays)
{
    PickUp("Mine");
    CWorldObject* lantern = NewObject("lantern", false);
    // A plain inventory item without a type or charges, so the racer has nothing to count for it
    // when it leaves the inventory.
    Attach(*lantern, new CObjectComponent_InventoryItem(Named("item")));
    Inventory->AddItem(*lantern);
    // The report goes to standard output, so the removal runs inside the capture to have its text
    // checked.
    const std::string log = CaptureStdoutOf([&] { Inventory->RemoveItem(lantern); });
    EXPECT_NE(log.find("removed_powerup"), std::string::npos) << log;
    EXPECT_EQ(Entry(ERaceGamePowerup_Mine), "Mine x3");
}

TEST_F(RacerPowerupTest, OnlyTheLocalPlayersRacerKeepsTheListAndALeavingRacerLetsGoOfIt)
{
    // An AI car's power-ups stay off the player's list.
    CWorldObject* other = NewObject("ai", false);
    // Has the same two components as the player's car, an inventory and a racer, but no player.
    // The difference in the list can then only come from who owns the car.
    auto* inventory = Attach(*other, new CObjectComponent_Inventory(Named("inventory")));
    auto* racer = Attach(*other, new CObjectComponent_CheckpointRacer(Named("racer")));
    CaptureStdoutOf([&] {
        TheWorld->AddObject(*other, true);
        racer->OnBeginPlay();
    });
    // Without this the empty list below would prove nothing.
    ASSERT_FALSE(racer->IsLocalPlayer());
    auto* powerup = Crate("Turbo");
    CaptureStdoutOf([&] { inventory->PickupItem(*powerup->GetOwner()); });
    EXPECT_EQ(List->GetNumItems(), 0u);

    PickUp("Mine");
    ASSERT_EQ(List->GetNumItems(), 1u);
    // The racer goes first: a tap later must not reach it.
    CaptureStdoutOf([&] { Car->RemoveObjectComponent(*Racer, true); });
    // Passes whether or not the entry is still listed: without one, Tap presses nothing. In either
    // case nothing may be equipped or dropped.
    Tap(ERaceGamePowerup_Mine);
    EXPECT_EQ(Inventory->GetEquippedItem(0), nullptr);
    EXPECT_TRUE(Mines().empty());
}

TEST_F(RacerPowerupTest, ReadsAndWritesItsTypeAndTemplates)
{
    CObjectComponent_RacerPowerup* powerup = Crate("Mine");
    // The crate is in no world and in no inventory here, so this pointer keeps it alive for the
    // test.
    const CSmartPointer<CWorldObjectBase> held(powerup->GetOwner());
    EXPECT_EQ(powerup->GetType(), ERaceGamePowerup_Mine);
    ASSERT_NE(powerup->GetWorldObjectTemplate(), nullptr);
    ASSERT_NE(powerup->GetUIScreenTemplate(), nullptr);
    EXPECT_TRUE(powerup->IsEquipable());
    CXmlElement element(CString("object"));
    powerup->WriteToXML(element, true);
    const std::string text = ToText(element);
    EXPECT_NE(text.find("type=\"Mine\""), std::string::npos) << text;
    EXPECT_NE(text.find("objects/mine.obx"), std::string::npos) << text;
    EXPECT_NE(text.find("ui/boost.obx"), std::string::npos) << text;

    auto* fresh = new CObjectComponent_RacerPowerup(Named("fresh"));
    // No type is given, so this shows the default. It also makes the later check meaningful: the
    // type Mine can then only come from the written XML.
    CaptureStdoutOf([&] { fresh->ReadFromXML(*Parse("<c><WorldObject resource=''/></c>")); });
    Attach(*NewObject("fresh"), fresh);
    EXPECT_EQ(fresh->GetType(), ERaceGamePowerup_Turbo) << "the default";
    EXPECT_EQ(fresh->GetWorldObjectTemplate(), nullptr);
    // Reads back what the first power-up wrote. This second read into the same component must
    // replace the default type and fill in the template that was missing.
    CaptureStdoutOf([&] { fresh->ReadFromXML(*Parse(ToText(element))); });
    EXPECT_EQ(fresh->GetType(), ERaceGamePowerup_Mine) << "read back";
    EXPECT_NE(fresh->GetWorldObjectTemplate(), nullptr);
}
