// Factions and followers: the enemy rule, the faction's XML, and a follower list that keeps emptied entries.

#include "components/ComponentWorldSupport.h"

#include "framework/components/ObjectComponent_Faction.h"
#include "framework/components/ObjectComponent_Followers.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

namespace
{
// Compares the factions of two objects and follows a follower list through the destruction of one
// follower. A faction reads its XML before it is attached, and the enemy rule is then asked for
// ordered pairs because it is not symmetric. The follower test relies on reference counting: when
// the last smart pointer lets go, the object dies while the list still holds its entry.
class FactionTest : public ComponentWorldTest
{
protected:
    CWorldObject* Member(const char* name, const std::string& xml)
    {
        CWorldObject* object = NewObject(name);
        auto* faction = new CObjectComponent_Faction(Named("Faction"));
        faction->ReadFromXML(*Parse(xml));
        Attach(*object, faction);
        return object;
    }
};
} // namespace

TEST_F(FactionTest, DifferentNamesAreEnemiesUnlessTheOtherCannotBeOne)
{
    CWorldObject* red = Member("Red", "<c faction='red'/>");
    CWorldObject* blue = Member("Blue", "<c faction='blue'/>");
    CWorldObject* peaceful = Member("Peaceful", "<c faction='blue' can_be_enemy='false'/>");
    CWorldObject* upper = Member("Upper", "<c faction='Red'/>");
    CWorldObject* none = NewObject("None");
    // Only B's can_be_enemy counts: red against peaceful is false, peaceful against red is true.
    // Names compare with case, so 'red' and 'Red' are enemies. Without a faction component on
    // either side the answer is false.
    struct Case
    {
        CWorldObject* A;
        CWorldObject* B;
        bool Enemy;
    } const cases[] = {{red, blue, true},   {blue, red, true},   {red, peaceful, false}, {peaceful, red, true},
                       {red, upper, true},  {red, red, false},   {red, none, false},     {none, red, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CObjectComponent_Faction::IsEnemy(*c.A, *c.B), c.Enemy)
            << c.A->GetName().GetString().c_str() << " " << c.B->GetName().GetString().c_str();

    CXmlElement written(CString("object"));
    peaceful->GetObjectComponent(Class_CObjectComponent_Faction)->WriteToXML(written, true);
    const std::string text = ToText(written);
    EXPECT_NE(text.find("faction=\"blue\" can_be_enemy=\"false\""), std::string::npos) << text;
}

TEST_F(FactionTest, FollowersAreKeptOnceAndADestroyedOneLeavesAnEmptyEntry)
{
    auto* followers = Attach(*NewObject("Leader"), new CObjectComponent_Followers(Named("Followers")));
    CWorldObject* dog = NewObject("Dog", false);
    CSmartPointer<CWorldObject> cat(NewObject("Cat", false));
    {
        // This is the only pointer that keeps the dog alive. Leaving the block destroys it, so the
        // raw pointer must not be used afterwards.
        CSmartPointer<CWorldObject> held(dog);
        followers->AddFollower(dog);
        followers->AddFollower(dog);
        followers->AddFollower(cat.Get());
        followers->AddFollower(nullptr);
        EXPECT_EQ(followers->GetNumFollowers(), 2u);
        EXPECT_EQ(followers->GetFollower(0), dog);
    }
    // The dog's emptied entry still counts, so the cat keeps index 1 instead of moving down.
    EXPECT_EQ(followers->GetNumFollowers(), 2u);
    EXPECT_EQ(followers->GetFollower(0), nullptr);
    EXPECT_EQ(followers->GetFollower(1), cat.Get());
    EXPECT_EQ(followers->GetFollower(2), nullptr);
    followers->RemoveFollower(cat.Get());
    EXPECT_EQ(followers->GetNumFollowers(), 1u);
}
