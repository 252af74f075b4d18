#include "framework/core/World.h"

#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <memory>

// A world object class of the tests' own.
class CTestLevelObject : public CWorldObjectBase
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestLevelObject(const CIndexedString& name) : CWorldObjectBase(name) {}
};
DECLARE_OBJECT_CLASS_RECORD(CTestLevelObject)
IMPLEMENT_OBJECT_CLASS(CTestLevelObject, &Class_CObjectBase)

namespace
{
void AddObject(CXmlElement& world, const char* className, const char* name, const char* id)
{
    auto* object = new CXmlElement(CString("object"));
    object->setAttribute("class", className);
    object->setAttribute("name", name);
    if (id)
        object->setAttribute("id", id);
    world.addChildElement(object);
}
} // namespace

TEST(World, ReadsObjectsFindsThemByNameAndResolvesReferencesById)
{
    CXmlElement level(CString("world"));
    AddObject(level, "CTestLevelObject", "Crate_1", "0");
    AddObject(level, "CTestLevelObject", "Barrel", nullptr);
    AddObject(level, "CTestLevelObject", "Crate_2", "3");
    AddObject(level, "CObjectBase", "NotAWorldObject", nullptr);
    AddObject(level, "CTestLevelObject", "Far", "2000000000");

    CSerializableSmartPointer<CWorldObjectBase> first, third, beyond;
    first.SetObjectId(0);
    first.SetPendingFixup(true);
    third.SetObjectId(3);
    third.SetPendingFixup(true);
    beyond.SetObjectId(7);
    beyond.SetPendingFixup(true);

    CWorld world;
    const std::string log = CaptureStdoutOf([&] { world.ReadFromXML(level); });
    EXPECT_NE(log.find("ERROR: 'CObjectBase' is not a world object"), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: object id 2000000000 out of range"), std::string::npos) << log;
    ASSERT_EQ(world.GetObjects().size(), 4u);

    CWorldObjectBase* crate1 = world.GetObjectByName(CIndexedString("Crate", 1));
    CWorldObjectBase* crate2 = world.GetObjectByName(CIndexedString("Crate", 2));
    ASSERT_NE(crate1, nullptr);
    ASSERT_NE(crate2, nullptr);
    EXPECT_EQ(crate1->Id, 0);
    EXPECT_EQ(crate2->Id, 3);
    EXPECT_EQ(world.GetObjectByName(CIndexedString("Barrel", CIndexedString::NoNumber))->Id, -1);
    EXPECT_EQ(world.GetObjectByName(CIndexedString("Crate", 3)), nullptr);

    EXPECT_EQ(first.Get(), crate1);
    EXPECT_EQ(third.Get(), crate2);
    EXPECT_EQ(first.GetObjectId(), -1);
    EXPECT_EQ(beyond.Get(), nullptr); // beyond the table
    EXPECT_TRUE(CSerializableSmartPointer<CWorldObjectBase>::GetPendingFixupList().empty());
}

TEST(World, FrameworkForgetsItsCurrentWorldWhenTheWorldGoes)
{
    new CGameFramework; // held by CGameFramework::Game
    CGameFramework& game = *CGameFramework::Game;
    EXPECT_EQ(game.GetCurrentWorld(), nullptr);
    auto* world = new CWorld;
    game.SetCurrentWorld(world);
    EXPECT_EQ(game.GetCurrentWorld(), world);
    delete world;
    EXPECT_EQ(game.GetCurrentWorld(), nullptr);
    CGameFramework::Game = nullptr;
}
