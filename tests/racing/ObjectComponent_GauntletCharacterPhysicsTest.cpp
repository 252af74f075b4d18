// Gauntlet characters shove what they run into when they are the stronger, grab and let go of props through a
// "PushInteraction", drag the grabbed ones along at their own velocity, and fling props through a "ThrowInteraction".

#include "components/PhysicsBodySupport.h"

#include "Components/ObjectComponent_GauntletCharacterPhysics.h"
#include "Components/ObjectComponent_GauntletPushablePhysics.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/Script.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "support/VectorNear.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A script opened on an empty text, with the natives registered.
void OpenScript(CScript& script, CResourceObject_Script& resource, const ScriptFuncInfo* natives)
{
    ASSERT_TRUE(script.Open(nullptr, nullptr, resource, "gauntlet"));
    script.Register(natives);
}

// Contacts are not left to the simulation: tests set a velocity and call OnCollision or Interact
// directly, then read the forces or velocities that result. The bodies start high up and apart so
// that nothing else touches them.
class GauntletPushTest : public PhysicsBodyTest
{
protected:
    // A body of the class with the push settings, 50 units on a side; far off the ground and from the others unless
    // placed.
    template <class T>
    T* Mover(const char* name, const C3DVector& position, const std::string& properties = "")
    {
        // The properties are pasted in as attributes of one Properties element. An empty string
        // leaves the component's defaults in force.
        return Body<T>(BoxXml(C3DVector(50, 50, 50), "<Properties " + properties + "/>"), position, name);
    }
    CObjectComponent_GauntletCharacterPhysics* Hero(const std::string& properties = "push_strength='3'")
    {
        return Mover<CObjectComponent_GauntletCharacterPhysics>("hero", C3DVector(0, 0, 1000), properties);
    }
    // A prop with an interaction component of the name, so a character can grab or throw it.
    CObjectComponent_GauntletPushablePhysics* Prop(const char* name, const C3DVector& position,
                                                     const char* interaction = "PushInteraction")
    {
        // A strength of 1 is below the default hero's 3, so that hero can push the props made
        // here.
        auto* prop = Mover<CObjectComponent_GauntletPushablePhysics>(name, position, "push_strength='1'");
        // The character tells a grab from a throw by the name of this interaction component, so
        // the name passed in decides what Interact leads to.
        Attach(*prop->GetOwner(), new CObjectComponent_PlayerInteraction(Named(interaction)));
        return prop;
    }
    static void Interact(CObjectComponent_Physics& prop, CObjectComponent_Physics& character)
    {
        // The lookup is by class, so the cast fits whatever it finds. The result can still be
        // null, which is checked before use.
        auto* interaction = static_cast<CObjectComponent_PlayerInteraction*>(
            prop.GetOwner()->GetObjectComponent(Class_CObjectComponent_PlayerInteraction));
        ASSERT_NE(interaction, nullptr);
        // The interaction starts from the prop's side with the character's owner as the one
        // interacting. The character's physics is not called directly.
        interaction->BeginInteraction(character.GetOwner());
    }
    // A crate east and a barrel north of the character, both grabbed.
    void GrabCrateAndBarrel(CObjectComponent_GauntletCharacterPhysics& hero,
                            CObjectComponent_GauntletPushablePhysics*& crate,
                            CObjectComponent_GauntletPushablePhysics*& barrel)
    {
        // The centres are 60 apart and the bodies 50 wide, so each prop stands close to the hero
        // without overlapping it.
        crate = Prop("crate", C3DVector(60, 0, 1000));
        barrel = Prop("barrel", C3DVector(0, 60, 1000));
        CaptureStdoutOf([&] {
            Interact(*crate, hero);
            Interact(*barrel, hero);
        });
    }
    static std::vector<C3DVector> Forces(const CObjectComponent_SimplePhysics& body)
    {
        return body.GetInstantaneousForces();
    }
};
} // namespace

TEST_F(GauntletPushTest, ContactPushesOnlyWhenTheColliderIsStrongerByMoreThanATenThousandth)
{
    // The push is 20 for each unit of extra strength, along the horizontal direction of the
    // velocity; speed plays no part. Strengths 3 and 1 give 2 * 20 = 40, and 2.5 against 2 gives
    // 10, which along (3, 4, 0) is (6, 8, 0). In the third case the upward 5 is dropped. Turning
    // auto push off spares props but not other characters.
    const struct
    {
        const char* Name;
        std::string Hero;
        std::string Other;
        bool OtherIsCharacter;
        C3DVector Velocity;
        std::vector<C3DVector> Expected;
    } cases[] = {
        {"default strengths", "", "", false, C3DVector(10, 0, 0), {}},
        {"barely stronger", "push_strength='1.00005'", "push_strength='1'", false, C3DVector(10, 0, 0), {}},
        {"stronger", "push_strength='3'", "push_strength='1'", false, C3DVector(0, -10, 5), {C3DVector(0, -40, 0)}},
        {"standing still", "push_strength='3'", "push_strength='1'", false, C3DVector(), {}},
        {"equal characters", "push_strength='2'", "push_strength='2'", true, C3DVector(10, 0, 0), {}},
        {"stronger character", "push_strength='2.5'", "push_strength='2'", true, C3DVector(3, 4, 0),
         {C3DVector(6, 8, 0)}},
        {"weaker character", "push_strength='2'", "push_strength='2.5'", true, C3DVector(10, 0, 0), {}},
        {"auto push off, prop", "push_strength='3' auto_push='false'", "push_strength='1'", false,
         C3DVector(10, 0, 0), {}},
        {"auto push off, character", "push_strength='3' auto_push='false'", "push_strength='1'", true,
         C3DVector(10, 0, 0), {C3DVector(40, 0, 0)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto* hero = Hero(c.Hero);
        // The character class derives from the pushable one, so a single pointer serves for both
        // kinds.
        CObjectComponent_GauntletPushablePhysics* other =
            c.OtherIsCharacter
                ? Mover<CObjectComponent_GauntletCharacterPhysics>("other", C3DVector(0, 0, 3000), c.Other)
                : Mover<CObjectComponent_GauntletPushablePhysics>("other", C3DVector(0, 0, 3000), c.Other);
        // No Update runs before the contact, so the push has to come from the velocity just
        // commanded, not from one the body has reached.
        hero->SetVelocity(c.Velocity);
        // The contact normal is the same in all cases, while the expected pushes point different
        // ways: the normal does not steer them.
        hero->OnCollision(*other, C3DVector(-1, 0, 0));
        const std::vector<C3DVector> forces = Forces(*other);
        // The count is asserted first, because the loop below indexes the expected list by the
        // actual one.
        ASSERT_EQ(forces.size(), c.Expected.size()) << c.Name;
        for (size_t i = 0; i < forces.size(); ++i)
            ExpectNear(forces[i], c.Expected[i], 1e-3f);
        // The simple mover's contact still runs.
        EXPECT_TRUE(hero->IsTouching(*other)) << c.Name;
        // Both bodies are removed so that the next case starts with a fresh pair at the same
        // places and under the same names.
        TheWorld->RemoveObject(*hero->GetOwner(), true, false);
        TheWorld->RemoveObject(*other->GetOwner(), true, false);
    }
}

TEST_F(GauntletPushTest, DeflectPushesAlongTheCentreLineAndUnpushablePropsStay)
{
    auto* hero = Hero("push_strength='3' push_deflect='true'");
    auto* prop = Mover<CObjectComponent_GauntletPushablePhysics>("crate", C3DVector(60, 0, 1010), "push_strength='1'");
    // Moving sideways; the crate lies east of the centre line (its z offset plays no part).
    hero->SetVelocity(C3DVector(0, 10, 0));
    hero->OnCollision(*prop, C3DVector(-1, 0, 0));
    ASSERT_EQ(Forces(*prop).size(), 1u);
    // The size is (3 - 1) * 20 = 40 as without deflection. The direction runs from the hero's
    // centre to the crate's, so it is +X although the hero moves along +Y.
    ExpectNear(Forces(*prop)[0], C3DVector(40, 0, 0), 1e-3f);

    // This clears the force of the first contact, so an empty list afterwards proves that the
    // second added none.
    prop->ResetPhysics();
    prop->SetPushable(false);
    hero->OnCollision(*prop, C3DVector(-1, 0, 0));
    EXPECT_TRUE(Forces(*prop).empty());
}

TEST_F(GauntletPushTest, APushableBipedIsShovedAlongTheCommandedVelocityWhateverTheStrengths)
{
    auto* hero = Hero("");
    auto* biped = Body<CObjectComponent_BipedPhysics>(BoxXml(C3DVector(50, 50, 50), "<Flags Pushable='true'/>"),
                                                      C3DVector(0, 0, 3000), "biped");
    // The pushable flag comes from the Flags element of the XML. Without it, the missing or
    // present force below would prove nothing about shoving.
    ASSERT_TRUE(biped->IsPushable());
    // The hero is given no push strength, so the shove cannot stem from being stronger.
    hero->SetVelocity(C3DVector(0, 3, 4));
    hero->OnCollision(*biped, C3DVector(-1, 0, 0));
    ASSERT_EQ(biped->GetInstantaneousForces().size(), 1u);
    // Only the horizontal part of the velocity sets the direction: the 4 upwards drops out and the
    // force lies along +Y.
    ExpectNear(biped->GetInstantaneousForces()[0], C3DVector(0, 50, 0), 1e-3f);
}

TEST_F(GauntletPushTest, PushInteractionsGrabAndLetGoAndAThrowFlingsAlongTheFacing)
{
    auto* hero = Hero();
    // A yaw of 90 degrees makes the hero face +Y, away from both props, which lie along X.
    hero->GetOwner()->SetRotation(CQuaternion(CEulerRotation(PI / 2.0f, 0.0f, 0.0f)));
    auto* crate = Prop("crate", C3DVector(60, 0, 1000));
    CaptureStdoutOf([&] { Interact(*crate, *hero); });
    ASSERT_EQ(hero->GetPushedObjects().size(), 1u);
    EXPECT_TRUE(hero->IsPushing(*crate->GetOwner()));

    // The crate is set moving so that letting go can be seen to stop it.
    crate->SetVelocity(C3DVector(5, 5, 0));
    // The same interaction a second time lets go of a prop already held.
    CaptureStdoutOf([&] { Interact(*crate, *hero); });
    EXPECT_TRUE(hero->GetPushedObjects().empty());
    EXPECT_EQ(crate->GetDesiredVelocity(), C3DVector());

    auto* barrel = Prop("barrel", C3DVector(-60, 0, 1000), "ThrowInteraction");
    CaptureStdoutOf([&] { Interact(*barrel, *hero); });
    ASSERT_EQ(Forces(*barrel).size(), 1u);
    // The barrel lies at -X but flies along +Y, so the throw follows the hero's facing and not the
    // line between the two.
    ExpectNear(Forces(*barrel)[0], C3DVector(0, 800, 0), 1e-2f);
    // A throw must not put the prop on the list of dragged objects.
    EXPECT_TRUE(hero->GetPushedObjects().empty());
    // The force of the first throw is cleared, so that the refused second throw leaves an empty
    // list.
    barrel->ResetPhysics();
    barrel->SetPushable(false);
    CaptureStdoutOf([&] { Interact(*barrel, *hero); });
    EXPECT_TRUE(Forces(*barrel).empty());
}

TEST_F(GauntletPushTest, DraggedPropsTakeTheCharactersVelocityUntilTheyFallTooFarBehind)
{
    auto* hero = Hero();
    CObjectComponent_GauntletPushablePhysics* crate = nullptr;
    CObjectComponent_GauntletPushablePhysics* barrel = nullptr;
    GrabCrateAndBarrel(*hero, crate, barrel);
    ASSERT_EQ(hero->GetPushedObjects().size(), 2u);

    hero->SetVelocity(C3DVector(100, 0, 0));
    hero->Update(0.1f);
    // Without this, a hero that had not moved would make the comparison below one of zero with
    // zero.
    ASSERT_GT(hero->GetSpeed(), 0.0f);
    // Props are given the velocity the hero really has after the update, which need not be the 100
    // it was told to reach.
    const C3DVector expected = hero->GetCurrentVelocity().GetUnitOrZero() * hero->GetSpeed();
    ExpectNear(crate->GetDesiredVelocity(), expected, 1e-3f);
    ExpectNear(barrel->GetDesiredVelocity(), expected, 1e-3f);
    // It turns to face the first prop it drags.
    EXPECT_NEAR(hero->GetTargetRotation().ToEuler().Yaw, 0.0f, 1e-3f);

    // Made unpushable, the barrel stays listed but is no longer moved.
    barrel->SetPushable(false);
    // The barrel's velocity is set to zero first, so any dragging in the next Update would show.
    barrel->SetVelocity(C3DVector());
    hero->Update(0.1f);
    EXPECT_EQ(hero->GetPushedObjects().size(), 2u);
    EXPECT_EQ(barrel->GetDesiredVelocity(), C3DVector());

    // The crate left far behind is let go and stopped, in the frame it is found out.
    crate->GetOwner()->SetPosition(hero->GetOwner()->GetPosition() + C3DVector(-121, 0, 0));
    // The crate is now 121 units away, against 60 when it was grabbed. A single Update has to
    // notice this, drop it and stop it.
    hero->Update(0.1f);
    ASSERT_EQ(hero->GetPushedObjects().size(), 1u);
    // The barrel keeps its place even though it cannot be pushed at the moment: distance ends the
    // hold, the pushable flag just suspends the dragging.
    EXPECT_EQ(hero->GetPushedObjects()[0].Get(), barrel->GetOwner());
    EXPECT_EQ(crate->GetDesiredVelocity(), C3DVector());
}

TEST_F(GauntletPushTest, APropThatIsNoLongerInteractableOrGoneIsHandledSafely)
{
    auto* hero = Hero();
    CObjectComponent_GauntletPushablePhysics* crate = nullptr;
    CObjectComponent_GauntletPushablePhysics* barrel = nullptr;
    GrabCrateAndBarrel(*hero, crate, barrel);
    // The interaction is switched off on the prop itself and the hero is not told. It has to find
    // out in its next Update.
    static_cast<CObjectComponent_PlayerInteraction*>(
        crate->GetOwner()->GetObjectComponent(Class_CObjectComponent_PlayerInteraction))
        ->SetInteractable(false);
    // A leftover speed makes it visible that the dropped crate is also stopped.
    crate->SetVelocity(C3DVector(5, 0, 0));
    hero->Update(0.1f);
    ASSERT_EQ(hero->GetPushedObjects().size(), 1u);
    EXPECT_EQ(crate->GetDesiredVelocity(), C3DVector());

    // A destroyed prop leaves a null entry that is skipped.
    TheWorld->RemoveObject(*barrel->GetOwner(), true, false);
    // The entry does not keep the object alive: it turns null when the object goes, yet still
    // counts towards the size.
    ASSERT_EQ(hero->GetPushedObjects().size(), 1u);
    EXPECT_EQ(hero->GetPushedObjects()[0].Get(), nullptr);
    // With a velocity set, the next Update has a motion to pass on and must get past the null
    // entry while doing so.
    hero->SetVelocity(C3DVector(100, 0, 0));
    hero->Update(0.1f);
    // The null entry is skipped, not removed, so code that walks this list has to check each
    // entry.
    EXPECT_EQ(hero->GetPushedObjects().size(), 1u);
}

TEST_F(GauntletPushTest, PushSettingsShareTheSimpleMoversPropertiesElement)
{
    // The first three attributes are push settings and max_speed belongs to the simple mover, all
    // read from the one element.
    auto* hero = Hero("push_strength='2.5' push_deflect='true' auto_push='false' max_speed='300'");
    EXPECT_FLOAT_EQ(hero->GetPushStrength(), 2.5f);
    EXPECT_TRUE(hero->PushDeflect);
    EXPECT_FALSE(hero->AutoPush);
    EXPECT_FLOAT_EQ(hero->GetMaxSpeed(), 300.0f);

    CXmlElement written(CString("object"));
    hero->WriteToXML(written, true);
    // The elements are counted because writing a second Properties element, one per class, would
    // split the settings. The count of 1 also guarantees that the pointer used below is set.
    int count = 0;
    const CXmlElement* properties = nullptr;
    for (const CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("Properties"))
        {
            ++count;
            properties = child;
        }
    ASSERT_EQ(count, 1) << ToText(written);
    // The fallback values here differ from the expected ones, so an attribute that was not written
    // fails the check and is not hidden by its default.
    EXPECT_FLOAT_EQ(properties->getFloatAttribute("push_strength", 0.0f), 2.5f);
    EXPECT_TRUE(properties->getBoolAttribute("push_deflect", false));
    EXPECT_FALSE(properties->getBoolAttribute("auto_push", true));
    EXPECT_FLOAT_EQ(properties->getFloatAttribute("max_speed", 0.0f), 300.0f);

    auto* copy = new CObjectComponent_GauntletCharacterPhysics(Named("copy"));
    CaptureStdoutOf([&] { copy->ReadFromXML(written); });
    EXPECT_FLOAT_EQ(copy->GetPushStrength(), 2.5f);
    EXPECT_TRUE(copy->PushDeflect);
    EXPECT_FALSE(copy->AutoPush);
    // The copy was never added to an object, so it is deleted by hand.
    delete copy;
}

TEST_F(GauntletPushTest, SetPushableFromAScriptTakesTheObjectsFirstPushableComponent)
{
    auto* hero = Hero();
    CResourceObject_Script resource("gauntlet.lua");
    CScript script;
    // The null pair marks the end of the table of natives.
    const ScriptFuncInfo methods[] = {{CObjectComponent_GauntletPushablePhysics::ScriptSetPushable, "SetPushable"},
                                      {nullptr, nullptr}};
    OpenScript(script, resource, methods);
    script.SetGlobal("Hero", hero->GetOwner());
    script.SetGlobal("Plain", NewObject("plain"));
    // LoadString also runs the text, so its effect on the hero can be checked straight away.
    ASSERT_TRUE(script.LoadString("SetPushable(Hero, false)"));
    EXPECT_FALSE(hero->IsPushable());
    // Leaving out the second argument means true.
    ASSERT_TRUE(script.LoadString("SetPushable(Hero)"));
    EXPECT_TRUE(hero->IsPushable());
    // An object without a pushable component must not make the script fail. The call is captured
    // in case it prints.
    CaptureStdoutOf([&] { EXPECT_TRUE(script.LoadString("SetPushable(Plain, false)")); });
}
