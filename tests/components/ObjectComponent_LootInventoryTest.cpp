// Loot tables of the loot manager and the loot inventories that draw from them: how many items a draw gives, the
// weights, auto-equipping, and persistant inventories that stay empty once something has been taken.

#include "components/ComponentWorldSupport.h"

#include "framework/components/GameComponents/GameComponent_LootManager.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/components/ObjectComponent_LootInventory.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Every test starts with three item files on disk and a manager that has read the tables below.
// Tests may therefore add to a table or change it without disturbing each other.
class LootTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        // The base has to be set up first: the folder, the game and the world used from here on
        // belong to it.
        ComponentWorldTest::SetUp();
        // Loot entries name their items by resource path, so the items must exist as files before
        // the tables are read. Each item carries its file name as InventoryName, which lets Draw
        // tell what was drawn. No file is written for 'loot/missing.obx'.
        for (const char* item : {"coin", "gem", "bone"})
            Folder.WriteFile(std::string("loot/") + item + ".obx",
                             std::string("<object class='CWorldObject'><object class='CObjectComponent_InventoryItem'>"
                                         "<Properties InventoryName='") +
                                 item + "'/></object></object>");
        Manager = new CGameComponent_LootManager(Named("Loot"));
        Game->AddGameComponent(*Manager, CGameComponent::eScopeGame);
        CaptureStdoutOf([&] {
            // The odd tables each probe one rule. 'nothing' gives its entry no probability,
            // 'upside' has its maximum below its minimum, and 'negative' has both limits below
            // zero. In 'three' the two entries that cannot be loaded weigh 10 of 11, so they would
            // show up quickly if they were listed.
            Manager->ReadFromXML(*Parse(
                "<GameComponent>"
                "<LootTag name='pair' MinNumItems='2' MaxNumItems='2'><Loot resource='loot/coin.obx' probability='1'/>"
                "</LootTag>"
                "<LootTag name='weighted' MinNumItems='1' MaxNumItems='1'>"
                "<Loot resource='loot/coin.obx' probability='1'/><Loot resource='loot/gem.obx' probability='3'/>"
                "</LootTag>"
                "<LootTag name='nothing' MinNumItems='3' MaxNumItems='3'><Loot resource='loot/coin.obx'/></LootTag>"
                "<LootTag name='upside' MinNumItems='2' MaxNumItems='1'><Loot resource='loot/bone.obx' probability='1'/>"
                "</LootTag>"
                "<LootTag name='negative' MinNumItems='-3' MaxNumItems='-1'><Loot resource='loot/bone.obx' "
                "probability='1'/></LootTag>"
                "<LootTag name='three' MinNumItems='3' MaxNumItems='3'><Loot resource='loot/missing.obx' probability='5'/>"
                "<Loot resource='' probability='5'/><Loot resource='loot/gem.obx' probability='1'/></LootTag>"
                "<LootTag name=''><Loot resource='loot/coin.obx' probability='1'/></LootTag>"
                "</GameComponent>"));
        });
    }

    // The item names of one draw; the objects are let go.
    std::vector<std::string> Draw(const char* tag)
    {
        std::vector<CWorldObjectBase*> items;
        Manager->GetRandomInventory(Named(tag), items);
        std::vector<std::string> names;
        for (CWorldObjectBase* item : items)
        {
            // The manager hands out plain pointers. This smart pointer takes hold of the object
            // and lets it go at the end of the pass, so the name has to be copied into a string
            // before that.
            CSmartPointer<CWorldObjectBase> held(item);
            std::vector<CObjectComponent_InventoryItem*> found;
            item->GetComponentsOfType(found);
            // An item without an inventory component appears as "?" and still counts towards the
            // size of the draw.
            names.push_back(found.empty() ? "?" : found[0]->InventoryName.c_str());
        }
        return names;
    }

    CObjectComponent_LootInventory* Chest(const char* tag, bool persistant, bool inWorld = true)
    {
        // The chest is kept out of the world at first: the loot component must have its tag and
        // flags before AddObject, since the draw has been made by the time that call returns.
        CWorldObject* chest = NewObject("Chest", false);
        auto* loot = new CObjectComponent_LootInventory(Named("Loot"));
        loot->LootTag = Named(tag);
        loot->Persistant = persistant;
        // Without auto-equipping, the drawn items are only listed, so the counts do not depend on
        // equip slots.
        loot->AutoEquip = false;
        chest->AddObjectComponent(*loot, true);
        if (inWorld)
            TheWorld->AddObject(*chest, true);
        return loot;
    }

    CGameComponent_LootManager* Manager = nullptr;
};
} // namespace

TEST_F(LootTest, CountsComeFromTheLimitsAndUndefinedOrWeightlessTagsGiveNothing)
{
    // The seed makes a failure repeatable; the counts below must hold for any seed.
    srand(7);
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(Draw("pair").size(), 2u);
        // When the limits are the wrong way round the minimum wins: 2 and 1 give 2 items.
        EXPECT_EQ(Draw("upside").size(), 2u);
        EXPECT_EQ(Draw("negative").size(), 0u);
        // The limits ask for 3 items, but with a total weight of 0 there is nothing to choose
        // from.
        EXPECT_EQ(Draw("nothing").size(), 0u);
        EXPECT_EQ(Draw("undefined").size(), 0u);
        // Entries that could not be loaded are not listed: every draw lands on the one left.
        EXPECT_EQ(Draw("three").size(), 3u);
    }
    // The tag with the empty name had a valid entry, yet no table is kept for it.
    EXPECT_EQ(Manager->GetLootTables().count(Named("")), 0u);
}

TEST_F(LootTest, LimitsOfHundredsOfMillionsDrawAtMostTheCapAndWarnOnceNamingTheTag)
{
    CaptureStdoutOf([&] {
        // The minimum of 'hoard' is already above the cap, so each of its draws gives exactly the
        // cap. 'spread' may give any number from 0 up to it. Its maximum is the largest 32-bit
        // int, so counting the possible values as maximum - minimum + 1 in that type would
        // overflow.
        Manager->ReadFromXML(*Parse("<GameComponent>"
                                    "<LootTag name='hoard' MinNumItems='100000000' MaxNumItems='2147483647'>"
                                    "<Loot resource='loot/coin.obx' probability='1'/></LootTag>"
                                    "<LootTag name='spread' MinNumItems='0' MaxNumItems='2147483647'>"
                                    "<Loot resource='loot/gem.obx' probability='1'/></LootTag>"
                                    "</GameComponent>"));
    });
    const unsigned int cap = CGameComponent_LootManager::MaxItemsPerDraw;
    srand(3);
    std::string log;
    // Several rounds are needed to show that the warning is not repeated with each draw.
    for (int i = 0; i < 3; ++i)
        log += CaptureStdoutOf([&] {
            EXPECT_EQ(Draw("hoard").size(), cap);
            EXPECT_LE(Draw("spread").size(), cap);
        });
    for (const char* tag : {"hoard", "spread"})
    {
        const std::string line = std::string("WARNING: loot tag '") + tag + "' asks for up to 2147483647 items; a draw "
                                                                              "makes at most " +
                                 std::to_string(cap);
        const size_t first = log.find(line);
        EXPECT_NE(first, std::string::npos) << log;
        // The search goes on just behind the first hit, so a second copy of the line anywhere in
        // the three rounds fails the test.
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    }
    // Tables within the cap draw as before, without a word.
    log = CaptureStdoutOf([&] { EXPECT_EQ(Draw("pair").size(), 2u); });
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
}

TEST_F(LootTest, WeightsOfOneAndThreeDrawTheSecondAboutThreeTimesAsOften)
{
    // About 1000 coins and 3000 gems are expected. The tolerance admits 931 to 1081 coins, a band
    // that an unlucky seed could miss, so the seed is fixed.
    srand(11);
    int coins = 0;
    int gems = 0;
    for (int i = 0; i < 4000; ++i)
        for (const std::string& name : Draw("weighted"))
            (name == "gem" ? gems : coins)++;
    // Each draw must give exactly one item; otherwise the ratio below would not be that of the
    // weights.
    ASSERT_EQ(coins + gems, 4000);
    EXPECT_NEAR(static_cast<double>(gems) / coins, 3.0, 0.3) << coins << " " << gems;
}

TEST_F(LootTest, ASecondTagOfOneNameAppendsAndTheTablesWriteBack)
{
    CaptureStdoutOf([&] {
        Manager->ReadFromXML(*Parse("<GameComponent><LootTag name='weighted' MinNumItems='0' MaxNumItems='4'>"
                                    "<Loot resource='loot/bone.obx' probability='2'/></LootTag></GameComponent>"));
    });
    // The new entry joins the two old ones, making the total 1 + 3 + 2 = 6, while the limits are
    // replaced by those of the later tag.
    const auto& table = Manager->GetLootTables().at(Named("weighted"));
    EXPECT_EQ(table.Loot.size(), 3u);
    EXPECT_EQ(table.TotalProbability, 6.0f);
    EXPECT_EQ(table.MaxNumItems, 4);

    CXmlElement written(CString("GameComponent"));
    Manager->WriteToXML(written, true);
    CGameComponent_LootManager copy(Named("Copy"));
    // The tables pass through real text, so the test also covers how the values are written out
    // and parsed again.
    CaptureStdoutOf([&] { copy.ReadFromXML(*Parse(ToText(written))); });
    ASSERT_EQ(copy.GetLootTables().size(), Manager->GetLootTables().size());
    const auto& read = copy.GetLootTables().at(Named("weighted"));
    EXPECT_EQ(read.Loot.size(), 3u);
    EXPECT_EQ(read.TotalProbability, 6.0f);
    // Both managers refer to the same template object, not to two loaded copies. The appended
    // entry is still the last one, so the order has survived too.
    EXPECT_EQ(read.Loot[2].Template.Get(), table.Loot[2].Template.Get());
}

TEST_F(LootTest, AutoEquipWithTwoFreeSlotsListsThreeAndEquipsOnlyTheFirst)
{
    CWorldObject* chest = NewObject("Chest", false);
    // The helper Chest is not used here because it switches AutoEquip off.
    auto* loot = new CObjectComponent_LootInventory(Named("Loot"));
    CaptureStdoutOf([&] { loot->ReadFromXML(*Parse("<c><LootTag name='three'/></c>")); });
    // The slots must exist before the chest enters the world, as that is when items are drawn and
    // equipped.
    loot->AddEquipSlot(Named("Left"));
    loot->AddEquipSlot(Named("Right"));
    chest->AddObjectComponent(*loot, true);
    CaptureStdoutOf([&] { TheWorld->AddObject(*chest, true); });
    ASSERT_EQ(loot->GetNumItems(), 3u);
    EXPECT_EQ(loot->GetEquippedItem(0), loot->GetItem(0));
    // Equipping is what brings an item into the world; the two that are merely listed have none,
    // although the second slot is still free.
    EXPECT_EQ(loot->GetItem(0)->GetWorld(), TheWorld);
    EXPECT_EQ(loot->GetEquippedItem(1), nullptr);
    // Drawn items are transient whether they are equipped or not.
    for (unsigned int i = 0; i < 3; ++i)
        EXPECT_TRUE(loot->GetItem(i)->IsTransient()) << i;
    EXPECT_EQ(loot->GetItem(1)->GetWorld(), nullptr);
    EXPECT_EQ(loot->GetItem(2)->GetWorld(), nullptr);

    std::vector<CString> lines;
    loot->GetDebugText(lines);
    EXPECT_EQ(lines.back(), CString("LootInventory: three"));
    CXmlElement written(CString("object"));
    loot->WriteToXML(written, true);
    const CXmlElement* tag = written.getChildByName(CString("LootTag"));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getStringAttribute("name", CString()), CString("three"));
    // The fallback is true, so a false can only come from an attribute that was really written.
    EXPECT_FALSE(tag->getBoolAttribute("persistant", true));
}

TEST_F(LootTest, PersistantLootDrawsAtEachVisitUntilAnItemIsRemovedByIndex)
{
    // Each visit activates the world afresh: the numbers start again, so the chests are known by their order.
    auto visit = [&] {
        // This restarts the numbering, so the chests made next get 1 and 2 again. What was taken
        // is remembered under these numbers, which is why the order in which chests enter the
        // world must be the same at each visit.
        Manager->PreWorldActivate(*TheWorld);
        CObjectComponent_LootInventory* first = Chest("pair", true);
        CObjectComponent_LootInventory* second = Chest("pair", true);
        EXPECT_EQ(first->GetInventoryNumber(), 1u);
        EXPECT_EQ(second->GetInventoryNumber(), 2u);
        return std::make_pair(first, second);
    };
    auto one = visit();
    EXPECT_EQ(one.first->GetNumItems(), 2u);
    auto two = visit();
    EXPECT_EQ(two.first->GetNumItems(), 2u);
    EXPECT_EQ(two.second->GetNumItems(), 2u);
    // Taken by object: does not count. By index: the first chest stays empty from now on.
    two.second->RemoveItem(two.second->GetItem(0));
    // The suffix matters: a plain 0 would fit the index and the object pointer equally well, and
    // the call would be ambiguous.
    two.first->RemoveItem(0u);
    auto three = visit();
    // The new first chest is a different object, but it has the number of the one that was robbed
    // and so stays empty. The second still draws its 2, because a removal by object leaves no
    // trace.
    EXPECT_EQ(three.first->GetNumItems(), 0u);
    EXPECT_EQ(three.second->GetNumItems(), 2u);
    // An inventory that is not persistant draws every time.
    EXPECT_EQ(Chest("pair", false)->GetNumItems(), 2u);
}
