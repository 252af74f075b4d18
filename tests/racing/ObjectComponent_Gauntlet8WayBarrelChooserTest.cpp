// The 8-way barrel chooser keeps a weapon in line with the nearest 45-degree facing of its owner: only the barrel of
// that facing fires, or, with a barrel table, every barrel moves to that facing's muzzle position.

#include "components/ComponentWorldSupport.h"

#include "Components/ObjectComponent_Gauntlet8WayBarrelChooser.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/ClassManager.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/math/Quaternion.h"
#include "support/StdoutCapture.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{
// The helpers build an owner with weapons and a chooser, turn the owner and read the barrels back.
// Tests call the chooser's Update themselves, so a change of facing is followed by exactly one
// choice.
class BarrelChooserTest : public ComponentWorldTest
{
protected:
    CObjectComponent_ProjectileWeapon* Weapon(CWorldObjectBase& owner, const char* name, size_t barrels)
    {
        auto* weapon = new CObjectComponent_ProjectileWeapon(Named(name));
        // The barrel count matters beyond firing: a chooser without a usable weapon name searches
        // for a weapon with exactly eight.
        weapon->Barrels.resize(barrels);
        owner.AddObjectComponent(*weapon, true);
        return weapon;
    }
    CObjectComponent_Gauntlet8WayBarrelChooser* Chooser(CWorldObjectBase& owner, const std::string& xml)
    {
        auto* chooser = new CObjectComponent_Gauntlet8WayBarrelChooser(Named("chooser"));
        // The XML is read before the chooser joins its owner, so the weapon name and the table are
        // already set when it is attached.
        CaptureStdoutOf([&] { chooser->ReadFromXML(*Parse(xml)); });
        owner.AddObjectComponent(*chooser, true);
        return chooser;
    }
    static void Face(CWorldObjectBase& owner, float degrees)
    {
        // The angle is a yaw, given in degrees and turned into radians here.
        owner.SetRotation(CQuaternion(CEulerRotation(degrees * PI / 180.0f, 0.0f, 0.0f)));
    }
    static std::string Active(const CObjectComponent_ProjectileWeapon& weapon)
    {
        // One character per barrel, in barrel order: "00100000" means that barrel 2 alone is
        // active.
        std::string active;
        for (const CObjectComponent_ProjectileWeapon::CBarrel& barrel : weapon.Barrels)
            active += barrel.Active ? '1' : '0';
        return active;
    }
};
} // namespace

TEST(BarrelChooserDirection, IsTheSectorOfTheNearestMultipleOf45Degrees)
{
    // Sectors are centred on the multiples of 45 degrees, so the borders lie at 22.5 on either
    // side. Minus 23 degrees is 337, and 337 / 45 = 7.49 rounds to 7. Minus 22 is 338, and 7.51
    // rounds to 8, which has to wrap to 0.
    const struct
    {
        float Degrees;
        unsigned int Direction;
    } cases[] = {{0, 0}, {22, 0}, {23, 1}, {45, 1}, {90, 2}, {135, 3}, {180, 4}, {-180, 4},
                 {-135, 5}, {-90, 6}, {-45, 7}, {-23, 7}, {-22, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CObjectComponent_Gauntlet8WayBarrelChooser::GetDirection(c.Degrees * PI / 180.0f), c.Direction)
            << c.Degrees;
    // The direction serves as an index, so a yaw that is not a number must still give one in
    // range.
    EXPECT_EQ(CObjectComponent_Gauntlet8WayBarrelChooser::GetDirection(std::numeric_limits<float>::quiet_NaN()), 0u);
}

TEST_F(BarrelChooserTest, WithoutATableOnlyTheBarrelOfTheFacingFires)
{
    CWorldObject* actor = NewObject("actor");
    // The one-barrel pistol is added first, so a search that took the first weapon of any kind
    // would pick it and fail below.
    Weapon(*actor, "pistol", 1);
    CObjectComponent_ProjectileWeapon* eight = Weapon(*actor, "spread", 8);
    CObjectComponent_Gauntlet8WayBarrelChooser* chooser = Chooser(*actor, "<c/>");
    // Reading an element without barrel entries leaves the table empty, and that selects the mode
    // that switches barrels on and off.
    ASSERT_TRUE(chooser->IsActivationMode());
    // No name: the first weapon with exactly eight barrels.
    ASSERT_EQ(chooser->GetWeapon(), eight);
    // Minus 135 degrees is the same facing as 225, and 225 / 45 = 5, so the sixth flag is the one
    // set.
    const struct
    {
        float Degrees;
        const char* Active;
    } cases[] = {{0, "10000000"}, {90, "00100000"}, {-135, "00000100"}, {180, "00001000"}};
    for (const auto& c : cases)
    {
        Face(*actor, c.Degrees);
        chooser->Update(0.02f);
        EXPECT_EQ(Active(*eight), c.Active) << c.Degrees;
    }
    // The weapon going away leaves the chooser idle.
    actor->RemoveObjectComponent(*eight, true);
    // Removing the weapon must clear the chooser's hold on it at once, before another Update could
    // use it.
    EXPECT_EQ(chooser->GetWeapon(), nullptr);
    // There is nothing to compare here: the call has to return with no weapon to work on.
    chooser->Update(0.02f);
}

TEST_F(BarrelChooserTest, WithATableEveryBarrelMovesAndActivationIsLeftAlone)
{
    CWorldObject* actor = NewObject("actor");
    CObjectComponent_ProjectileWeapon* gun = Weapon(*actor, "gun", 2);
    // One barrel is switched off beforehand, so that a chooser touching activation in table mode
    // would show up in the last check.
    gun->Barrels[1].Active = false;
    std::string xml = "<c weapon_comp='gun'>";
    // The coordinates tell where an entry came from: x is the angle index and y ten times the
    // barrel index. Barrel 1 at angle 2 is therefore (2, 10, 30).
    for (int index = 0; index < 2; ++index)
        for (int angle = 0; angle < 8; ++angle)
            xml += "<Barrel index='" + std::to_string(index) + "' angle='" + std::to_string(angle) + "' x='" +
                   std::to_string(angle) + "' y='" + std::to_string(10 * index) + "' z='30'/>";
    // Barrel 2 has no entry for most facings: it is skipped there.
    xml += "<Barrel index='2' angle='0' x='5'/></c>";
    CObjectComponent_Gauntlet8WayBarrelChooser* chooser = Chooser(*actor, xml);
    // Barrel elements in the XML are what turn activation mode off; no separate attribute is
    // given.
    ASSERT_FALSE(chooser->IsActivationMode());
    ASSERT_EQ(chooser->GetWeapon(), gun);
    Face(*actor, 90.0f);
    chooser->Update(0.02f);
    // 90 / 45 = 2, so both barrels take the entry at angle index 2 of their own row.
    EXPECT_EQ(gun->Barrels[0].Position, C3DVector(2, 0, 30));
    EXPECT_EQ(gun->Barrels[1].Position, C3DVector(2, 10, 30));
    EXPECT_EQ(Active(*gun), "10");
}

TEST_F(BarrelChooserTest, BarrelElementsGrowTheTableAndWriteBackInOrder)
{
    CWorldObject* actor = NewObject("actor");
    std::string log;
    auto* chooser = new CObjectComponent_Gauntlet8WayBarrelChooser(Named("chooser"));
    log = CaptureStdoutOf([&] {
        // An element without an index starts a new row, and one without an angle goes to the next
        // place in its row. The first element becomes 0:0, the second 0:1 and the third 1:0. The
        // fourth names 1:2 outright. The last three are out of range.
        chooser->ReadFromXML(*Parse("<c weapon_comp='gun'><Barrel x='1' y='2' z='3'/><Barrel index='0' y='4'/>"
                                    "<Barrel x='7'/><Barrel index='1' angle='2' z='9'/><Barrel index='-1'/>"
                                    "<Barrel index='256'/><Barrel index='0' angle='999'/></c>"));
    });
    actor->AddObjectComponent(*chooser, true);
    const auto& table = chooser->GetBarrelTable();
    // The rejected elements must not enlarge the table, not even by an empty row.
    ASSERT_EQ(table.size(), 2u);
    ASSERT_EQ(table[0].size(), 2u);
    EXPECT_EQ(table[0][0].Position, C3DVector(1, 2, 3));
    EXPECT_EQ(table[0][1].Position, C3DVector(0, 4, 0));
    ASSERT_EQ(table[1].size(), 3u);
    EXPECT_EQ(table[1][0].Position, C3DVector(7, 0, 0));
    // Writing angle 2 straight after angle 0 leaves a gap at angle 1, which is filled with a zero
    // position.
    EXPECT_EQ(table[1][1].Position, C3DVector());
    EXPECT_EQ(table[1][2].Position, C3DVector(0, 0, 9));
    EXPECT_NE(log.find("WARNING: CObjectComponent_Gauntlet8WayBarrelChooser: Barrel index -1 is outside 0 to 255"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Barrel index 256 is outside"), std::string::npos) << log;
    EXPECT_NE(log.find("Barrel angle 999 is outside"), std::string::npos) << log;

    CXmlElement written(CString("object"));
    chooser->WriteToXML(written, true);
    EXPECT_EQ(written.getStringAttribute("weapon_comp", CString()), CString("gun"));
    std::string order;
    // Text nodes and other tags are passed over. A missing attribute would appear as -1 in the
    // order string.
    for (const CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("Barrel"))
            order += std::to_string(child->getIntAttribute("index", -1)) + ":" +
                     std::to_string(child->getIntAttribute("angle", -1)) + " ";
    // The filler at 1:1 is written out too, and each entry carries both its indices, so reading
    // back restores the same places.
    EXPECT_EQ(order, "0:0 0:1 1:0 1:1 1:2 ");
    const std::string text = ToText(written);
    // The text "index=" itself contains "x=", four characters in. If index were written first, the
    // search for "x=" would land behind it and the comparison would fail as intended.
    EXPECT_LT(text.find("x="), text.find("index=")) << text;
    EXPECT_LT(text.find("index="), text.find("angle=")) << text;

    auto* copy = new CObjectComponent_Gauntlet8WayBarrelChooser(Named("copy"));
    copy->ReadFromXML(written);
    EXPECT_EQ(copy->WeaponComponentName, CString("gun"));
    ASSERT_EQ(copy->GetBarrelTable().size(), 2u);
    EXPECT_EQ(copy->GetBarrelTable()[1][2].Position, C3DVector(0, 0, 9));
    // This chooser never joined an owner, so the test has to delete it.
    delete copy;
}

TEST_F(BarrelChooserTest, TheNamedComponentMustBeAProjectileWeaponAndOneAddedLaterIsTaken)
{
    CWorldObject* actor = NewObject("actor");
    // A plain component takes the name "gun" first, so looking up the name alone finds something
    // that cannot fire.
    actor->AddObjectComponent(*new CObjectComponentBase(Named("gun")), true);
    CObjectComponent_ProjectileWeapon* eight = Weapon(*actor, "spread", 8);
    CObjectComponent_Gauntlet8WayBarrelChooser* chooser = Chooser(*actor, "<c weapon_comp='gun'/>");
    // Not a weapon: the eight-barrel search stands in.
    EXPECT_EQ(chooser->GetWeapon(), eight);

    CObjectComponent_Gauntlet8WayBarrelChooser* tabled =
        Chooser(*actor, "<c weapon_comp='gun'><Barrel x='1'/></c>");
    // With a table there is no fallback to the eight-barrel weapon, although one is present: the
    // chooser waits for the named weapon.
    EXPECT_EQ(tabled->GetWeapon(), nullptr);
    // The new weapon shares its name with the plain component, which is still there. The chooser
    // must take the weapon, and without an Update in between.
    CObjectComponent_ProjectileWeapon* gun = Weapon(*actor, "gun", 1);
    EXPECT_EQ(tabled->GetWeapon(), gun);
    Face(*actor, 0.0f);
    tabled->Update(0.02f);
    // Facing 0 selects the table's single entry, whose unset y and z count as 0.
    EXPECT_EQ(gun->Barrels[0].Position, C3DVector(1, 0, 0));
}

TEST_F(BarrelChooserTest, IsMadeByNameAndNamedAsAPlainComponent)
{
    // The class manager hands back a new object that belongs to the caller, hence the owning
    // pointer.
    std::unique_ptr<CObjectBase> made(
        CClass::GetClassManager()->CreateClassFromName("CObjectComponent_Gauntlet8WayBarrelChooser"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->GetClass(), &Class_CObjectComponent_Gauntlet8WayBarrelChooser);
    EXPECT_EQ(made->GetClass().GetParent(), &Class_CObjectComponentBase);
    // The default name comes from the parent class, not from the chooser's own class name.
    EXPECT_EQ(made->GetName().GetBaseString(), CString("CObjectComponentBase"));
}
