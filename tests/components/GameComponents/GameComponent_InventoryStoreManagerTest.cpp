// Stores read from the game description: items in document order across repeated tags, lookup by exact inventory
// name, counts, the objects made for a store, and writing the stores back.

#include "framework/components/GameComponents/GameComponent_InventoryStoreManager.h"

#include "components/GameComponents/PlayerWorldSupport.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/io/CryptoEncoder.h"
#include "support/IndexedName.h"

#include <memory>

namespace
{
class InventoryStoreManagerTest : public PlayerWorldTest
{
protected:
    void SetUp() override
    {
        PlayerWorldTest::SetUp();
        // Each pair is the file name without its ending, then the InventoryName written into that
        // file.
        const char* const items[][2] = {{"sword", "Sword"}, {"shield", "Shield"}, {"sword2", "Sword"},
                                        {"potion", "potion"}};
        for (const auto& item : items)
            Folder.WriteFile(std::string("resources/items/") + item[0] + ".obx",
                             std::string("<object class='CWorldObject'><object class='CObjectComponent_InventoryItem'>"
                                         "<Properties InventoryName='") +
                                 item[1] + "'/></object></object>");
    }
    // A manager read from the component element's text.
    static void Read(CGameComponent_InventoryStoreManager& stores, const std::string& text)
    {
        CXmlDocument document(CString(text.c_str()), CCryptoEncoder());
        // The root is handed over as a raw pointer and is this function's to delete, hence the
        // unique_ptr.
        std::unique_ptr<CXmlElement> root(document.getDocumentElement(false));
        // A failed assertion here leaves Read alone; the calling test goes on with whatever its
        // stores hold.
        ASSERT_TRUE(root);
        CaptureStdoutOf([&] { stores.ReadFromXML(*root); });
    }
    // Flattens a store to text, so that one comparison covers paths, counts and order. The first
    // smith item gives "resources/items/sword.obx=5 ", with a trailing space after each entry.
    static std::string Paths(const CGameComponent_InventoryStoreManager::CStore& store)
    {
        std::string paths;
        for (const auto& item : store.Items)
            paths += std::string(item.Template->GetFileSource().GetRelativePathName(false).c_str()) + "=" +
                     std::to_string(item.Count) + " ";
        return paths;
    }
    CGameComponent_InventoryStoreManager Stores{Named("Stores")};
};

// Besides the split "smith" store this holds the awkward entries: a store without a name, a count
// of 0, items without a count, a resource that does not exist and an empty resource.
const char* const TwoTags = R"(<GameComponent class="CGameComponent_InventoryStoreManager">
  <StoreTag name="smith"><Item resource="resources/items/sword.obx" count="5"/><Item resource="resources/items/shield.obx" count="0"/></StoreTag>
  <StoreTag name=""><Item resource="resources/items/potion.obx"/></StoreTag>
  <StoreTag name="smith"><Item resource="resources/items/sword2.obx"/><Item resource="resources/items/missing.obx"/><Item resource=""/><Item resource="resources/items/potion.obx" count="2"/></StoreTag>
</GameComponent>)";
} // namespace

TEST_F(InventoryStoreManagerTest, TwoTagsOfOneNameMakeOneStoreInDocumentOrderAndNamesMatchExactly)
{
    Read(Stores, TwoTags);
    ASSERT_EQ(Stores.GetStores().size(), 1u);
    const auto& smith = Stores.GetStores().at(Named("smith"));
    // The second tag's items follow the first tag's. The missing and the empty resource leave no
    // entry, and an item without a count gets -1.
    EXPECT_EQ(Paths(smith), "resources/items/sword.obx=5 resources/items/shield.obx=0 resources/items/sword2.obx=-1 "
                            "resources/items/potion.obx=2 ");

    // Two items carry "Sword": the first wins; letter case counts.
    EXPECT_EQ(Stores.GetStoreItem(Named("smith"), Named("Sword")), &smith.Items[0]);
    // "sword" is the file's name but no item's inventory name, so neither the path nor another
    // letter case may find it.
    EXPECT_EQ(Stores.GetStoreItem(Named("smith"), Named("sword")), nullptr);
    EXPECT_EQ(Stores.GetInventoryCount(Named("smith"), Named("Sword")), 5);
    // An unknown item and an unknown store both count 0, the same answer as for an item that is
    // sold out.
    EXPECT_EQ(Stores.GetInventoryCount(Named("smith"), Named("Axe")), 0);
    EXPECT_EQ(Stores.GetInventoryCount(Named("baker"), Named("Sword")), 0);
}

TEST_F(InventoryStoreManagerTest, APurchaseLowersOnlyACountAboveZeroAndEveryItemIsStillMade)
{
    Read(Stores, R"(<GameComponent><StoreTag name="s">
  <Item resource="resources/items/sword.obx" count="5"/><Item resource="resources/items/shield.obx" count="0"/>
  <Item resource="resources/items/potion.obx"/></StoreTag></GameComponent>)");
    // One purchase of each: 5 becomes 4, while 0 and -1 stay. Lowering the 0 as well would give
    // -1, the value of an item that has no count.
    for (const char* item : {"Sword", "Shield", "potion"})
        Stores.DecrementInventoryCount(Named("s"), Named(item));
    EXPECT_EQ(Stores.GetInventoryCount(Named("s"), Named("Sword")), 4);
    EXPECT_EQ(Stores.GetInventoryCount(Named("s"), Named("Shield")), 0);
    EXPECT_EQ(Stores.GetInventoryCount(Named("s"), Named("potion")), -1);

    std::vector<CWorldObjectBase*> made;
    Stores.CreateInventoryForStore(Named("s"), made);
    // A store nobody described adds nothing and leaves what is already in the vector, so three
    // objects remain after both calls.
    Stores.CreateInventoryForStore(Named("nowhere"), made);
    ASSERT_EQ(made.size(), 3u);
    const char* const names[] = {"Sword", "Shield", "potion"};
    for (size_t i = 0; i < made.size(); ++i)
    {
        ASSERT_TRUE(made[i]);
        auto* item = dynamic_cast<CObjectComponent_InventoryItem*>(
            made[i]->GetObjectComponent(Class_CObjectComponent_InventoryItem));
        ASSERT_TRUE(item);
        // The objects come in store order, with the Shield among them although its count is 0.
        EXPECT_EQ(item->InventoryName, CString(names[i]));
    }
    // The objects made belong to the caller, who has to delete them.
    CaptureStdoutOf([&] {
        for (CWorldObjectBase* object : made)
            delete object;
    });
}

TEST_F(InventoryStoreManagerTest, WrittenStoresReadBackTheSame)
{
    Read(Stores, TwoTags);
    CXmlElement element(CString("GameComponent"));
    Stores.WriteToXML(element, true);
    CGameComponent_InventoryStoreManager again(Named("Again"));
    CaptureStdoutOf([&] { again.ReadFromXML(element); });
    ASSERT_EQ(again.GetStores().size(), 1u);
    // The count of -1 has to survive the round trip too: the potion-free "smith" entry for
    // sword2.obx was read without a count and must come back that way.
    EXPECT_EQ(Paths(again.GetStores().at(Named("smith"))), Paths(Stores.GetStores().at(Named("smith"))));
}
