// The world physics settings component: the level's physics material handed to its collision world.

#include "framework/components/ObjectComponent_WorldPhysicsSettings.h"

#include "ComponentWorldSupport.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsWorldBase.h"

#include <string>

namespace
{
// Checks that a settings component passes its physics material to the collision world of its level
// when it is activated. The fixture writes two material files, reads settings from XML and looks
// up the collision world through the game's physics system. Materials are compared by pointer,
// which relies on the resource manager giving one object for each path. Whether a collision world
// exists depends on whether the test has activated the world, so the order of attaching and
// activating matters.
class WorldPhysicsSettingsTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Folder.WriteFile("surfaces/ice.pmat", "<object class='CResourceObject_PhysicsMaterial'>"
                                              "<properties MaterialType='Ice' Traction='0.1'/></object>");
        Folder.WriteFile("surfaces/mud.pmat", "<object class='CResourceObject_PhysicsMaterial'>"
                                              "<properties MaterialType='Mud' Traction='0.6'/></object>");
    }

    // Searched anew on each call, so a test that destroys the system sees null afterwards.
    CGameComponent_PhysicsSystem* Physics() const
    {
        CGameComponent* found = nullptr;
        Game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem);
        return static_cast<CGameComponent_PhysicsSystem*>(found);
    }
    CPhysicsWorldBase* CollisionWorld() const { return Physics() ? Physics()->GetWorld(*TheWorld) : nullptr; }

    // The result has no owner yet: the caller attaches it to an object or holds it in a smart
    // pointer.
    CObjectComponent_WorldPhysicsSettings* NewSettings(const std::string& children)
    {
        auto* settings = static_cast<CObjectComponent_WorldPhysicsSettings*>(
            Class_CObjectComponent_WorldPhysicsSettings.GetFactory()());
        CaptureStdoutOf([&] {
            settings->ReadFromXML(
                *Parse("<object class='CObjectComponent_WorldPhysicsSettings'>" + children + "</object>"));
        });
        return settings;
    }
    static CResourceObject_PhysicsMaterial* Material(const char* path)
    {
        return dynamic_cast<CResourceObject_PhysicsMaterial*>(CResourceObject::ResourceManager.GetResource(
            CFile(path), Class_CResourceObject_PhysicsMaterial, false));
    }
};
} // namespace

TEST_F(WorldPhysicsSettingsTest, ActivationHandsTheMaterialToTheLevelsCollisionWorldAndTheLastActivatedWins)
{
    // The level's objects activate after its collision world is made.
    CWorldObject* first = NewObject("settings", false);
    CWorldObject* second = NewObject("more settings", false);
    CObjectComponent_WorldPhysicsSettings* ice =
        Attach(*first, NewSettings("<PhysicsMaterial resource='surfaces/mud.pmat'/>"
                                   "<PhysicsMaterial resource='surfaces/ice.pmat'/>"));
    CObjectComponent_WorldPhysicsSettings* mud =
        Attach(*second, NewSettings("<PhysicsMaterial resource='surfaces/mud.pmat'/>"));
    ASSERT_NE(ice->PhysicsMaterial.Get(), nullptr);
    // Of two PhysicsMaterial elements the last one read counts: ice replaces mud.
    EXPECT_EQ(ice->PhysicsMaterial->MaterialType.GetString(), CString("Ice"));
    ASSERT_NE(mud->PhysicsMaterial.Get(), nullptr);
    CaptureStdoutOf([&] {
        TheWorld->AddObject(*first, false);
        // The order of adding decides the outcome: the second object activates last, so its mud is
        // what the world keeps.
        TheWorld->AddObject(*second, false);
        Game->ActivateWorld(TheWorld);
    });
    ASSERT_NE(CollisionWorld(), nullptr);
    EXPECT_EQ(CollisionWorld()->PhysicsMaterial.Get(), Material("surfaces/mud.pmat"));

    // Activating the first settings again makes them the latest, and the world turns from mud to
    // ice.
    CaptureStdoutOf([&] { ice->Activate(true); });
    EXPECT_EQ(CollisionWorld()->PhysicsMaterial.Get(), Material("surfaces/ice.pmat"));
    // Deactivation leaves it.
    CaptureStdoutOf([&] { ice->Activate(false); });
    EXPECT_EQ(CollisionWorld()->PhysicsMaterial.Get(), Material("surfaces/ice.pmat"));

    // An empty resource clears the world's material.
    CObjectComponent_WorldPhysicsSettings* none =
        Attach(*NewObject("plain"), NewSettings("<PhysicsMaterial resource='surfaces/ice.pmat'/>"
                                                "<PhysicsMaterial resource=''/>"));
    EXPECT_EQ(none->PhysicsMaterial.Get(), nullptr);
    // Settings without a material still write to the world: the ice set before is replaced by
    // null, not kept.
    EXPECT_EQ(CollisionWorld()->PhysicsMaterial.Get(), nullptr);
}

TEST_F(WorldPhysicsSettingsTest, WithoutAPhysicsSystemOrACollisionWorldActivationDoesNothing)
{
    CObjectComponent_WorldPhysicsSettings* settings =
        NewSettings("<PhysicsMaterial resource='surfaces/ice.pmat'/>");
    // The level has no collision world yet.
    Attach(*NewObject("settings"), settings);
    // TheWorld was not passed to ActivateWorld in this test, which is the step that makes a
    // collision world.
    EXPECT_EQ(CollisionWorld(), nullptr);

    // A game without a physics system.
    Game->SetPhysicsSystem(nullptr);
    // Clearing the game's pointer leaves the component in the game's list, where Physics() still
    // finds it. Giving it level scope lets DestroyLevelComponents remove it.
    Physics()->Scope = CGameComponent::eScopeLevel;
    CaptureStdoutOf([&] { Game->DestroyLevelComponents(); });
    ASSERT_EQ(Physics(), nullptr);
    CaptureStdoutOf([&] { settings->Activate(true); });
    // The activation had nowhere to deliver the material, and the component keeps its own.
    EXPECT_NE(settings->PhysicsMaterial.Get(), nullptr);
}

TEST_F(WorldPhysicsSettingsTest, UnnamedSettingsAreNumberedLikePlainComponentsAndWriteTheirMaterialsFile)
{
    // Read before the component is made: if the counter stands at 5, the name must be
    // CObjectComponentBase_5 and the counter 6 afterwards. The number comes from the base class,
    // not from the settings class.
    const int next = Class_CObjectComponentBase.GetInstanceCounter();
    CSmartPointer<CObjectComponent_WorldPhysicsSettings> settings(
        NewSettings("<PhysicsMaterial resource='surfaces/ice.pmat'/>"));
    EXPECT_EQ(settings->GetName().GetString(), CString("CObjectComponentBase_") + CString::Printf("%d", next));
    EXPECT_EQ(Class_CObjectComponentBase.GetInstanceCounter(), next + 1);

    CXmlElement written(CString("object"));
    settings->WriteToXML(written, true);
    const CXmlElement* child = written.getChildByName(CString("PhysicsMaterial"));
    ASSERT_NE(child, nullptr);
    CXmlElement expected(CString("probe"));
    // A file attribute set on a probe element gives the expected text, so the test does not fix
    // how a path is spelled.
    expected.setAttribute(CString("resource"), settings->PhysicsMaterial->GetFileSource());
    // The two defaults differ, so attributes missing on both sides cannot compare equal.
    EXPECT_EQ(child->getStringAttribute("resource", CString::EmptyString),
              expected.getStringAttribute("resource", CString("unset")));
    EXPECT_NE(ToText(written).find("ice.pmat"), std::string::npos) << ToText(written);

    // Without a material, the non-existent file's path.
    settings->PhysicsMaterial = nullptr;
    CXmlElement empty(CString("object"));
    settings->WriteToXML(empty, true);
    expected.setAttribute(CString("resource"), CFile::NonExistant);
    // The element is written even without a material, and it is dereferenced here unchecked.
    EXPECT_EQ(empty.getChildByName(CString("PhysicsMaterial"))->getStringAttribute("resource", CString("x")),
              expected.getStringAttribute("resource", CString("unset")));
}
