// The gauntlet power-ups: their names, what each type does when picked up, equipped, held, un-equipped and
// triggered, the explosions and screens of a trigger, the freeze of perceived enemies, and where a sidekick lands.

#include "components/PhysicsBodySupport.h"

#include "Components/GameComponent_GauntletGame.h"
#include "Components/ObjectComponent_GauntletFreeze.h"
#include "Components/ObjectComponent_GauntletGamePowerup.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/BasicScriptRegisterer.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/io/XmlDocument.h"
#include "framework/core/Script.h"
#include "support/LogLines.h"
#include "support/IndexedName.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Parses a literal for the tests that run without the fixture. The document is gone at the return,
// so the element handed back is owned by the caller's unique_ptr.
std::unique_ptr<CXmlElement> Xml(const char* text)
{
    const CString source(text);
    CXmlDocument document{source, CCryptoEncoder()};
    return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
}

// One holder with a single hand slot and 100 health serves every test of the fixture. The items go
// through its inventory, so picking up, equipping and timing run as they do in play, and the tests
// then look at the holder, the item and the world for the result.
class GauntletPowerupTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        Gauntlet = new CGameComponent_GauntletGame(Named("Gauntlet"));
        Game->AddGameComponent(*Gauntlet, CGameComponent::eScopeGame);
        Holder = NewObject("holder");
        Inventory = Attach(*Holder, new CObjectComponent_Inventory(Named("inventory")));
        // Slot 0 is the hand. Item() gives each power-up the same slot name, and without that
        // match nothing could be equipped.
        CaptureStdoutOf([&] { Inventory->ReadFromXML(*Parse("<c><EquipSlot index='0' name='hand'/></c>")); });
        Health = Attach(*Holder, new CObjectComponent_Health(Named("health")));
        CaptureStdoutOf([&] { Health->ReadFromXML(*Parse("<c><Health initial='100'/></c>")); });
    }

    // An item of the type in the world, equipped into the holder's hand when it can be.
    CObjectComponent_GauntletGamePowerup* Item(const char* type, const C3DVector& position = C3DVector(),
                                               const char* more = "")
    {
        // The object enters the world only at the end, when its position is set and its power-up
        // has already read its type and duration.
        CWorldObject* object = NewObject((std::string("item_") + type).c_str(), false);
        object->SetPosition(position);
        auto* item = new CObjectComponent_GauntletGamePowerup(Named("powerup"));
        CaptureStdoutOf([&] {
            // The extra text lands inside the opening tag, so it has to be attributes:
            // "Duration='0.25'" gives <c PowerupType='TripleShot' Duration='0.25'>.
            item->ReadFromXML(*Parse(std::string("<c PowerupType='") + type + "' " + more +
                                     "><Properties EquipSlot='hand'/></c>"));
        });
        object->AddObjectComponent(*item, true);
        CaptureStdoutOf([&] { TheWorld->AddObject(*object, true); });
        return item;
    }
    std::string PickUp(CObjectComponent_GauntletGamePowerup& item)
    {
        return CaptureStdoutOf([&] { Inventory->PickupItem(*item.GetOwner()); });
    }
    // A single Barrel element with the highest index is enough to size the list: 3 barrels are
    // written as index 2, and barrels 0 and 1 come with it. The count must be at least 1, since 0
    // - 1 wraps around in unsigned arithmetic.
    CObjectComponent_ProjectileWeapon* Weapon(CWorldObjectBase& owner, unsigned int barrels)
    {
        auto* weapon = Attach(owner, new CObjectComponent_ProjectileWeapon(Named("gun")));
        CaptureStdoutOf([&] {
            weapon->ReadFromXML(*Parse("<c><Barrel index='" + std::to_string(barrels - 1) + "'/></c>"));
        });
        // All barrels start switched off, barrel 0 too, so a barrel found active later was
        // switched on by the power-up.
        for (unsigned int i = 0; i < barrels; ++i)
            weapon->ActivateBarrel(i, false);
        return weapon;
    }
    // The world's objects made from the template of that name.
    std::vector<CWorldObjectBase*> Made(const char* name) const
    {
        std::vector<CWorldObjectBase*> found;
        // Empty entries and objects built without a template are passed over. The comparison is
        // with the bare file name, so explosions/exp_nuke1.obx is found as "exp_nuke1".
        for (const CSmartPointer<CWorldObjectBase>& object : TheWorld->GetObjects())
        {
            const CResourceObject_ObjectTemplate* from = object ? object->GetTemplate() : nullptr;
            if (from && from->GetFileSource().GetFileName() == CString(name))
                found.push_back(object.Get());
        }
        return found;
    }
    // Gives the active flags in barrel order, so that one comparison covers both the number of
    // barrels and their state.
    static std::vector<bool> Barrels(const CObjectComponent_ProjectileWeapon& weapon)
    {
        std::vector<bool> active;
        for (const auto& barrel : weapon.Barrels)
            active.push_back(barrel.Active);
        return active;
    }

    CGameComponent_GauntletGame* Gauntlet = nullptr;
    CWorldObject* Holder = nullptr;
    CObjectComponent_Inventory* Inventory = nullptr;
    CObjectComponent_Health* Health = nullptr;
};
} // namespace

// Names are matched whole, not by their beginning: "Nuke" without its digit and "Nuke12" both fall
// back to the flame thrower, just as the empty text does.
TEST(GauntletPowerupNames, CompareWithoutCaseAndAnythingElseIsTheFlameThrower)
{
    const struct
    {
        const char* Text;
        EGauntletGamePowerup Type;
    } cases[] = {{"tripleshot", EGauntletGamePowerup_TripleShot},
                 {"HEALTH0", EGauntletGamePowerup_Health0},
                 {"SideKick", EGauntletGamePowerup_SideKick},
                 {"WeaponRockets", EGauntletGamePowerup_WeaponRockets},
                 {"weaponflamethrower", EGauntletGamePowerup_WeaponFlameThrower},
                 {"Nuke", EGauntletGamePowerup_WeaponFlameThrower},
                 {"Nuke12", EGauntletGamePowerup_WeaponFlameThrower},
                 {"", EGauntletGamePowerup_WeaponFlameThrower}};
    for (const auto& c : cases)
        EXPECT_EQ(CEnumClass_EGauntletGamePowerup::GetEnumFromString(CString(c.Text)), c.Type) << c.Text;
    EXPECT_EQ(CEnumClass_EGauntletGamePowerup::GetEnumFromString(CWString(L"gold1")), EGauntletGamePowerup_Gold1);
    EXPECT_EQ(CEnumClass_EGauntletGamePowerup::GetString(EGauntletGamePowerup_TripleShot), CString("TripleShot"));
    // A value without a name gives the empty string.
    EXPECT_EQ(CEnumClass_EGauntletGamePowerup::GetString(static_cast<EGauntletGamePowerup>(14)), CString::EmptyString);

    CObjectComponent_GauntletGamePowerup item(Named("item"));
    CaptureStdoutOf([&] { item.ReadFromXML(*Xml("<c PowerupType='freeze' Duration='4'/>")); });
    EXPECT_EQ(item.PowerupType, EGauntletGamePowerup_Freeze);
    EXPECT_EQ(item.Duration, 4.0f);
    CXmlElement written(CString("c"));
    // The text is written from the enum, not kept from the input, so "freeze" comes back as
    // "Freeze".
    item.WriteToXML(written, true);
    EXPECT_EQ(written.getStringAttribute("PowerupType", CString::EmptyString), CString("Freeze"));
    // Reading again without attributes treats the two fields differently: the type goes back to
    // its default, while the duration keeps the 4 it had.
    CaptureStdoutOf([&] { item.ReadFromXML(*Xml("<c/>")); });
    EXPECT_EQ(item.PowerupType, EGauntletGamePowerup_WeaponFlameThrower) << "an absent type";
    EXPECT_EQ(item.Duration, 4.0f);
    EXPECT_FALSE(item.IsInteractable(nullptr));
}

// The item count is checked along with the values, because it tells which items are used up on the
// spot and which stay in the inventory.
TEST_F(GauntletPowerupTest, HealthAndGoldAreTakenOnPickUp)
{
    Health->SetHealth(90.0f);
    PickUp(*Item("Health3"));
    EXPECT_EQ(Health->GetHealth(), 100.0f) << "capped at the maximum";
    // Starting well below the maximum shows the full amount: Health0 adds 4, from 50 to 54, with
    // no cap in the way.
    Health->SetHealth(50.0f);
    PickUp(*Item("Health0"));
    EXPECT_EQ(Health->GetHealth(), 54.0f);
    EXPECT_EQ(Inventory->GetNumItems(), 1u) << "Health0 is used up, Health3 is carried";

    // The inventory starts with 300 without any setting for it in the XML, and Gold1 adds 50.
    EXPECT_EQ(Inventory->Currency, 300);
    PickUp(*Item("Gold1"));
    EXPECT_EQ(Inventory->Currency, 350);
    // A debt larger than the gift: -80 + 50 is -30, which is raised to 0.
    Inventory->Currency = -80;
    PickUp(*Item("Gold1"));
    EXPECT_EQ(Inventory->Currency, 0) << "not below 0";

    // A holder without health still picks it up.
    Holder->RemoveObjectComponent(*Health, true);
    PickUp(*Item("Health5"));
    // Health3 and Health5 make the two, so neither of the Gold1 items was kept.
    EXPECT_EQ(Inventory->GetNumItems(), 2u);
}

TEST_F(GauntletPowerupTest, TripleShotFiresThreeBarrelsForItsDurationThenLeavesBarrelZero)
{
    // The explosion is made from this template, so the file has to be there before the pick-up
    // that spawns it.
    Folder.WriteFile("explosions/exp_tripleshot.obx", "<object class='CWorldObject'/>");
    CObjectComponent_ProjectileWeapon* weapon = Weapon(*Holder, 3);
    CObjectComponent_GauntletGamePowerup* item = Item("TripleShot", C3DVector(30, 40, 0), "Duration='0.25'");
    // With automatic equipping off, only the power-up itself can have put the item into the hand.
    Inventory->AutoEquip = false;
    PickUp(*item);
    ASSERT_TRUE(Inventory->IsItemEquipped(*item->GetOwner())) << "equipped by force";
    EXPECT_EQ(Barrels(*weapon), std::vector<bool>({true, true, true}));
    EXPECT_EQ(item->GetTimer(), 0.25f);
    ASSERT_EQ(Made("exp_tripleshot").size(), 1u);
    EXPECT_EQ(Made("exp_tripleshot")[0]->GetPosition(), item->GetOwner()->GetBounds().Centre);

    // The inventory's update runs the timer down: 0.25 - 0.1 - 0.1 leaves 0.05, so all barrels
    // still fire after both frames.
    for (int frame = 0; frame < 2; ++frame)
    {
        Inventory->Update(0.1f);
        EXPECT_EQ(Barrels(*weapon), std::vector<bool>({true, true, true})) << frame;
    }
    EXPECT_EQ(Inventory->GetNumItems(), 1u) << "0.05 s left";
    Inventory->Update(0.1f);
    // The third frame takes the timer below 0. Barrel 0 stays on although it was off before the
    // pick-up, so the end sets a fixed state and does not bring the earlier one back. The item
    // leaves the inventory in the same update.
    EXPECT_EQ(Barrels(*weapon), std::vector<bool>({true, false, false}));
    EXPECT_EQ(Inventory->GetNumItems(), 0u);
}

TEST_F(GauntletPowerupTest, ScriptTriggersOfNukeSpawnTwoExplosionsShowItsScreenAndRemoveTheItemAfterTheUpdate)
{
    Folder.WriteFile("explosions/exp_nuke1.obx", "<object class='CWorldObject'/>");
    Folder.WriteFile("ui/powerups/nuke1.obx", "<object class='CUIScreen'/>");
    // Both templates are written before this call, so the game component can find them when it
    // prepares for the world.
    CaptureStdoutOf([&] { Gauntlet->PreWorldActivate(*TheWorld); });
    CObjectComponent_GauntletGamePowerup* item = Item("Nuke1");
    // The item may be destroyed by its removal, so it is followed by a weak pointer, and the
    // checks accept either a dead object or one without a world.
    CWeakPointer<CWorldObjectBase> object(item->GetOwner());

    auto* text = new CResourceObject_Script(CString("NukeTest"));
    CSmartPointer<CResourceObject_Script> held(text);
    // One call passes nil and the other leaves the argument out. Both have to be taken as no
    // target, and each makes its own explosion, hence two. The removal already due after the first
    // call does not stop the second.
    const std::string source = "function Run(item) item:TriggerPowerup(nil) item:TriggerPowerup() end";
    text->SetText(const_cast<char*>(source.c_str()), static_cast<unsigned int>(source.size()), false);
    CBasicScriptRegisterer registerer;
    CScript script;
    CaptureStdoutOf([&] { script.Open(&registerer, nullptr, *text, CString("NukeTest")); });
    CManagedPropertyArray args;
    // The script gets the world object, not the component, and calls TriggerPowerup on that.
    args.AddObject(item->GetOwner());
    const std::string log = CaptureStdoutOf([&] { script.CallVoidFunction("Run", args); });
    EXPECT_EQ(Made("exp_nuke1").size(), 2u) << log;
    EXPECT_EQ(object.Get() ? object->GetWorld() : nullptr, TheWorld) << "removed after the update, not now";
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    ASSERT_NE(ui, nullptr);
    // The UI shows the very screen the game component holds for Nuke1, under the name "powerup",
    // not a copy of it.
    EXPECT_EQ(ui->GetScreen(CString("powerup")), Gauntlet->GetPowerupScreen(EGauntletGamePowerup_Nuke1));
    // One update of the world is enough to carry out the removal. Until then the item has to stay,
    // since the script is still working with it.
    CaptureStdoutOf([&] { TheWorld->Update(0.01f); });
    EXPECT_TRUE(!object.Get() || !object->GetWorld());
}

// The enemies are taken from the target's perception component, so the lists filled here decide
// who is frozen, not distance or line of sight.
TEST_F(GauntletPowerupTest, FreezeFreezesEveryPerceivedEnemyOfTheTarget)
{
    auto* perception = Attach(*Holder, new CObjectComponent_Perception(Named("eyes")));
    CWorldObject* first = NewObject("first");
    CWorldObject* second = NewObject("second");
    for (CWorldObject* enemy : {first, second})
    {
        CObjectComponent_Perception::CPerceivedObject seen;
        seen.Object = enemy;
        perception->Enemies.push_back(seen);
    }
    // An entry whose object is empty stands in the same list as the two live enemies, and the
    // freeze has to step over it.
    CObjectComponent_Perception::CPerceivedObject gone;
    perception->Enemies.push_back(gone);

    CObjectComponent_GauntletGamePowerup* idle = Item("Freeze");
    // Without a target there is no perception to read, so nobody is frozen, although the holder's
    // list is already filled.
    CaptureStdoutOf([&] { idle->TriggerPowerup(nullptr); });
    EXPECT_EQ(first->GetObjectComponent(Class_CObjectComponent_GauntletFreeze), nullptr) << "no target, no freeze";

    CObjectComponent_GauntletGamePowerup* item = Item("Freeze");
    CWeakPointer<CWorldObjectBase> object(item->GetOwner());
    CaptureStdoutOf([&] { item->TriggerPowerup(Holder); });
    // Being frozen shows as a component added to the enemy. The target whose perception was used
    // does not get one.
    EXPECT_NE(first->GetObjectComponent(Class_CObjectComponent_GauntletFreeze), nullptr);
    EXPECT_NE(second->GetObjectComponent(Class_CObjectComponent_GauntletFreeze), nullptr);
    EXPECT_EQ(Holder->GetObjectComponent(Class_CObjectComponent_GauntletFreeze), nullptr);
    CaptureStdoutOf([&] { TheWorld->Update(0.01f); });
    EXPECT_TRUE(!object.Get() || !object->GetWorld());
    // The Freeze triggered without a target is still in the world after the update, whereas Nuke1
    // in the test above leaves even with none.
    EXPECT_NE(idle->GetOwner()->GetWorld(), nullptr);
}

// The candidates of the first ring lie 100 from the item, 36 degrees apart (0.6283185 radians) and
// 50 above it. From p the first is at (1100, 2000, 50) and the second near (1080.9, 2058.8, 50).
TEST_F(GauntletPowerupTest, SidekickLandsOnTheFirstFreeSpotOfItsRingsAndLeavesWhenItsTimeIsUp)
{
    Folder.WriteFile("characters/templates/sf_sidekick1.obx", "<object class='CWorldObject'/>");
    const C3DVector p(1000.0f, 2000.0f, 0.0f);
    // Without a physics body the sidekick is a box of half size 50: a post touching only the first candidate's box
    // (x 1050 to 1150, y 1950 to 2050), not the one 36 degrees on (y from 1958.8).
    const struct
    {
        const char* Case;
        std::vector<C3DVector> Blocked;
        C3DVector Expected;
    } cases[] = {
        {"free at angle 0", {}, p + C3DVector(100.0f, 0.0f, 50.0f)},
        {"the next of the 100 ring", {p + C3DVector(120.0f, -47.5f, 0.0f)},
         p + C3DVector(100.0f * std::cos(0.6283185f), 100.0f * std::sin(0.6283185f), 50.0f)},
    };
    // Counts on through all cases, so that no two walls share a name.
    int n = 0;
    for (const auto& c : cases)
    {
        std::vector<CWorldObjectBase*> walls;
        // The solid is built around b in world coordinates. For the blocked case b is (1120,
        // 1952.5, 0), so the post spans x 1100 to 1140, y 1950 to 1955 and z 0 to 200.
        for (const C3DVector& b : c.Blocked)
            walls.push_back(Body<CObjectComponent_Physics>(
                                Solid(b - C3DVector(20.0f, 2.5f, 0.0f), b + C3DVector(20.0f, 2.5f, 200.0f)), C3DVector(),
                                ("wall" + std::to_string(n++)).c_str())
                                ->GetOwner());
        CObjectComponent_GauntletGamePowerup* item = Item("SideKick", p, "Duration='0.15'");
        PickUp(*item);
        CWorldObjectBase* sidekick = item->GetLinkedObject();
        ASSERT_NE(sidekick, nullptr) << c.Case;
        // The distance is compared with some slack, as the expected spot comes from a float sine
        // and cosine.
        EXPECT_LT((sidekick->GetPosition() - c.Expected).GetMagnitude(), 0.5f) << c.Case;
        EXPECT_TRUE(sidekick->IsTransient());
        EXPECT_EQ(sidekick->GetWorld(), TheWorld);
        CWeakPointer<CWorldObjectBase> alive(sidekick);
        // The duration is 0.15: the first update leaves 0.05 and the sidekick stays, the second
        // goes past 0 and takes it away.
        Inventory->Update(0.1f);
        EXPECT_EQ(alive.Get() ? alive->GetWorld() : nullptr, TheWorld) << c.Case;
        Inventory->Update(0.1f);
        EXPECT_TRUE(!alive.Get() || !alive->GetWorld()) << c.Case;
        EXPECT_FALSE(Inventory->IsItemEquipped(*item->GetOwner())) << c.Case;
        // The posts and the item are cleared before the next case, so that no post blocks its
        // spots and the hand is free for its item.
        for (CWorldObjectBase* wall : walls)
            TheWorld->RemoveObject(*wall, true, false);
        Inventory->RemoveItem(item->GetOwner());
    }

    // Boxed in: no spot within the bound, and the frame ends.
    Body<CObjectComponent_Physics>(Solid(p - C3DVector(6000.0f, 6000.0f, 100.0f), p + C3DVector(6000.0f, 6000.0f, 400.0f)),
                                   C3DVector(), "rock");
    // The rock reaches 6000 from p each way in x and y. The search has to give up at its bound of
    // rings, log that and leave the link empty instead of looping on.
    CObjectComponent_GauntletGamePowerup* boxed = Item("SideKick", p);
    CLogLines lines;
    PickUp(*boxed);
    EXPECT_EQ(boxed->GetLinkedObject(), nullptr);
    EXPECT_TRUE(lines.Contains("no free spot for the sidekick within 50 rings")) << lines.Text;
}

// For a weapon type the gun is a component that changes owner: equipping moves it to the holder,
// un-equipping or dropping moves it back.
TEST_F(GauntletPowerupTest, WeaponsMoveBetweenTheItemAndTheHolder)
{
    Folder.WriteFile("weapons/pickups/weaponlaser.obx",
                     "<object class='CWorldObject'><object class='CObjectComponent_ProjectileWeapon' name='laser'/>"
                     "</object>");
    // The holder has a gun of its own from the start, so a step that took away every weapon, or
    // the wrong one, would show.
    CObjectComponent_ProjectileWeapon* own = Weapon(*Holder, 1);
    CObjectComponent_GauntletGamePowerup* item = Item("WeaponLaser");
    CWorldObjectBase* object = item->GetOwner();
    PickUp(*item);
    std::vector<CObjectComponent_ProjectileWeapon*> held;
    Holder->GetComponentsOfType(held);
    // Later lines index into the list, so its size must hold first. The holder's own gun comes
    // before the one just added.
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0], own);
    EXPECT_EQ(held[1]->GetName().GetString(), CString("laser"));
    // For a weapon the link points at the item's own object, while for a sidekick it points at the
    // spawned companion.
    EXPECT_EQ(item->GetLinkedObject(), object);

    Inventory->UnEquipItem(*object);
    held.clear();
    Holder->GetComponentsOfType(held);
    EXPECT_EQ(held, std::vector<CObjectComponent_ProjectileWeapon*>({own})) << "the holder's own weapon stays";
    std::vector<CObjectComponent_ProjectileWeapon*> back;
    object->GetComponentsOfType(back);
    EXPECT_EQ(back.size(), 1u);

    // Equipped again, then dropped: the laser goes back with the item.
    ASSERT_TRUE(Inventory->EquipItem(0, *object, false));
    held.clear();
    Holder->GetComponentsOfType(held);
    EXPECT_EQ(held.size(), 2u);
    // Only the holder is examined after this, as the item may not outlive its removal from the
    // world and the inventory.
    CaptureStdoutOf([&] {
        TheWorld->RemoveObject(*object, true, false);
        Inventory->RemoveItem(object);
    });
    held.clear();
    Holder->GetComponentsOfType(held);
    EXPECT_EQ(held, std::vector<CObjectComponent_ProjectileWeapon*>({own}));
}
