// The freeze holds an actor for ten seconds: its brains pause, its weapons stop, it stands, ice chunks grow around it
// in the first 0.3 s; at expiry or at the actor's death the ice shatters with a sound and a particle burst.

#include "components/PhysicsBodySupport.h"

#include "Components/ObjectComponent_GauntletFreeze.h"
#include "framework/audio/AudioSamplerPlaybackNode.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_ParticleSystem.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/core/ClassManager.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/File.h"
#include "support/NoteLog.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Tests choose which resources exist and which parts the actor has, then step the freeze by hand.
// Sounds are read from Log and particle bursts are found by searching the world, since a burst is
// an object of its own.
class GauntletFreezeTest : public PhysicsBodyTest
{
protected:
    // Which of the freeze's resources are there to be found.
    void Provide(bool particles, bool sound, bool material)
    {
        // Resources are registered under the name derived from their path, the same form in which
        // a lookup by file finds them.
        auto name = [](const char* path) { return CResourceObject::GetResourceNameForFile(CFile(CString(path))); };
        if (particles)
            Register(new CResourceObject_ParticleSystem(name("~/particles/iceshatter.ptx")));
        if (sound)
        {
            auto* player = new CResourceObject_AudioSamplePlayer(name("~/audio/shatter.sfx"));
            // The logging node takes the place of real samples, so playing the sound adds a line
            // to Log.
            player->SetRootNode(new CNoteLog(Log));
            Register(player);
        }
        if (material)
            Register(new CResourceObject_Material(name("~/powerups/materials/iceblock.mat")));
    }
    void Register(CResourceObject* resource)
    {
        CResourceObject::ResourceManager.RegisterResource(*resource);
        // The smart pointer keeps the resource alive for the test and lets it be unregistered
        // later.
        Held.emplace_back(resource);
    }
    // An actor with a mover and whichever of brain, weapon and health asked for.
    CWorldObjectBase* Actor(bool brain, bool weapon, bool health)
    {
        // The position is away from the origin, so that ice or a burst placed at zero would be
        // noticed.
        auto* physics = Body<CObjectComponent_SimplePhysics>(BoxXml(C3DVector(50, 50, 50)), C3DVector(10, 20, 30),
                                                             "actor");
        CWorldObjectBase* actor = physics->GetOwner();
        if (brain)
            Brain = Attach(*actor, new CObjectComponent_AIBrain(Named("brain")));
        if (weapon)
        {
            Weapon = Attach(*actor, new CObjectComponent_ProjectileWeapon(Named("gun")));
            // The weapon fires from the start; otherwise finding it silent after the freeze would
            // prove nothing. The velocity set below serves the same purpose for standing still.
            Weapon->EnableContinuousFire(true);
        }
        if (health)
            Health = Attach(*actor, new CObjectComponent_Health(Named("health")));
        physics->SetVelocity(C3DVector(100, 0, 0));
        return actor;
    }
    CObjectComponent_GauntletFreeze* Freeze(CWorldObjectBase& actor)
    {
        // Made inside the capture: a missing resource is reported as it is asked for.
        CObjectComponent_GauntletFreeze* freeze = nullptr;
        CaptureStdoutOf([&] {
            freeze = new CObjectComponent_GauntletFreeze(Named("freeze"));
            actor.AddObjectComponent(*freeze, true);
        });
        return freeze;
    }
    // Objects in the world carrying a particle system.
    std::vector<CWorldObjectBase*> Bursts() const
    {
        std::vector<CWorldObjectBase*> found;
        for (const auto& object : TheWorld->GetObjects())
            if (object && object->GetObjectComponent(Class_CObjectComponent_ParticleSystem))
                found.push_back(object.Get());
        return found;
    }
    static bool HasFreeze(const CWorldObjectBase& actor)
    {
        const CObjectComponentBase* freeze = actor.GetObjectComponent(Class_CObjectComponent_GauntletFreeze);
        // A freeze marked for removal can still be listed on the actor until the world updates, so
        // it has to count as gone here.
        return freeze && !freeze->IsPendingRemoval();
    }
    static size_t SpriteCount(const CGraphicsObject_PrimitiveList& list)
    {
        size_t count = 0;
        // Sprites are added up over all the primitive lists, whichever one they were put in.
        for (const auto& entry : list.GetPrimitiveLists())
            count += entry.second->PointSprites.size();
        return count;
    }
    // Updates the freeze in steps of dt until the time has passed.
    static void Run(CObjectComponent_GauntletFreeze& freeze, float dt, float seconds)
    {
        // Adding 0.5 rounds to the nearest whole number of steps. Without it, 9.9 / 0.1 could come
        // out just below 99 and lose a step.
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i)
            freeze.Update(dt);
    }

    std::vector<std::string> Log;
    // These references outlive the calls that registered the resources, and a test that runs
    // several cases empties the list itself.
    std::vector<CSmartPointer<CResourceObject>> Held;
    // This pointer and the next two are set only when Actor is asked for that part.
    CObjectComponent_AIBrain* Brain = nullptr;
    CObjectComponent_ProjectileWeapon* Weapon = nullptr;
    CObjectComponent_Health* Health = nullptr;
};
} // namespace

TEST_F(GauntletFreezeTest, AFrozenActorStandsItsBrainsPauseOncePerFreezeAndItsWeaponsStop)
{
    Provide(true, true, true);
    CWorldObjectBase* actor = Actor(true, true, true);
    CObjectComponent_GauntletFreeze* first = Freeze(*actor);
    // The effects must be there as soon as the freeze is added, before any Update.
    EXPECT_TRUE(Brain->IsPaused());
    EXPECT_FALSE(Weapon->IsContinuousFireOn());
    EXPECT_EQ(actor->GetPhysicsComponent()->GetDesiredVelocity(), C3DVector());
    EXPECT_FLOAT_EQ(first->GetRemainingTime(), 10.0f);

    // Pauses add up, one for each freeze. With two added and one removed the brain stays paused,
    // and it resumes when the second goes.
    CObjectComponent_GauntletFreeze* second = Freeze(*actor);
    actor->RemoveObjectComponent(*first, true);
    EXPECT_TRUE(Brain->IsPaused());
    actor->RemoveObjectComponent(*second, true);
    EXPECT_FALSE(Brain->IsPaused());
    // Fire is not switched back on.
    EXPECT_FALSE(Weapon->IsContinuousFireOn());

    // An actor with none of those parts freezes and thaws too, also when its frames add up to exactly ten seconds.
    CWorldObjectBase* bare = NewObject("bare");
    CObjectComponent_GauntletFreeze* freeze = Freeze(*bare);
    // Twenty steps of 0.5 add up to 10 without rounding error, so the time left lands on exactly
    // zero, and zero must already count as expired.
    Run(*freeze, 0.5f, 10.0f);
    EXPECT_FALSE(HasFreeze(*bare));
}

TEST_F(GauntletFreezeTest, ThreeChunksGrowAtThirtyOrSixtyFramesASecondAndTheIceIsDrawn)
{
    Provide(true, true, true);
    // The number of chunks and their final size must not depend on the frame rate, so the same
    // second is run in 30 steps and in 60.
    for (const float fps : {30.0f, 60.0f})
    {
        SCOPED_TRACE(fps);
        CObjectComponent_GauntletFreeze* freeze = Freeze(*Actor(false, false, false));
        // One second is well past the 0.3 s in which chunks appear plus the 0.6 s that the longest
        // one grows.
        Run(*freeze, 1.0f / fps, 1.0f);
        ASSERT_EQ(freeze->GetIceChunks().size(), 3u);
        for (const CObjectComponent_GauntletFreeze::CIceChunk& chunk : freeze->GetIceChunks())
        {
            // Chunks are spread up to 25 units either way, around 0 in X and around 20 in Y.
            EXPECT_GE(chunk.X, -25.0f);
            EXPECT_LE(chunk.X, 25.0f);
            EXPECT_GE(chunk.Y, -5.0f);
            EXPECT_LE(chunk.Y, 45.0f);
            // Grown for its whole grow time at 100 a second: 10..15 to start, 0.4..0.6 s of growth.
            EXPECT_GE(chunk.Size, 10.0f + 40.0f - 4.0f);
            // The margin of 4 covers one step of overshoot: at 30 frames a second a chunk grows by
            // 100 / 30 = 3.3 in a step.
            EXPECT_LE(chunk.Size, 15.0f + 60.0f + 4.0f);
            // The grow time counts down, and a value below zero marks a chunk that has finished
            // growing.
            EXPECT_LT(chunk.GrowTime, 0.0f);
        }
        CGraphicsObject_PrimitiveList* ice = freeze->GetIceDrawable();
        ASSERT_NE(ice, nullptr);
        EXPECT_EQ(ice->GetSceneGraph(), &Graph());
        EXPECT_EQ(ice->GetPriorityGroup(), Named("PRIORITY_GROUP_WORLD_FOREGROUND"));
        EXPECT_FLOAT_EQ(ice->TranslucentSortBias, -100.0f);
        EXPECT_FALSE(ice->ClearAfterRender);
        EXPECT_FALSE(ice->CullingEnabled);
        // The ice is drawn 10 units towards -Y from the actor's position, not right at it.
        EXPECT_EQ(ice->Position, freeze->GetOwner()->GetPosition() + C3DVector(0, -10, 0));
        // There is one point sprite for each chunk.
        EXPECT_EQ(SpriteCount(*ice), 3u);
    }
}

TEST_F(GauntletFreezeTest, ExpiryShattersOnceAndTheComponentIsGoneBeforeTheNextWorldUpdate)
{
    Provide(true, true, true);
    CWorldObjectBase* actor = Actor(true, false, true);
    CObjectComponent_GauntletFreeze* freeze = Freeze(*actor);
    // After 99 steps of 0.1 a tenth of a second is left, so there must be neither sound nor burst
    // yet.
    Run(*freeze, 0.1f, 9.9f);
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(Bursts().empty());
    // This step runs past the end, 10.1 s against 10, and the shatter has to come within the same
    // Update.
    freeze->Update(0.2f);
    EXPECT_EQ(Log, std::vector<std::string>{"note 0 100"});
    const std::vector<CWorldObjectBase*> bursts = Bursts();
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->GetPosition(), actor->GetPosition());
    // The brain resumes as part of the expiry, while the component itself is still waiting to be
    // taken off.
    EXPECT_FALSE(Brain->IsPaused());
    EXPECT_FALSE(HasFreeze(*actor));
    // The world update carries out the pending removal. Going through it must not shatter the ice
    // a second time, which the last check confirms by the single note.
    CaptureStdoutOf([&] { TheWorld->Update(0.02f); });
    EXPECT_EQ(actor->GetObjectComponent(Class_CObjectComponent_GauntletFreeze), nullptr);
    EXPECT_EQ(Log.size(), 1u);
}

TEST_F(GauntletFreezeTest, WithoutItsParticlesNothingShattersAndWithoutItsSoundTheBurstStillComes)
{
    // The particles decide whether there is a shatter at all: without them the sound stays silent
    // too. A missing sound costs just the sound.
    const struct
    {
        bool Particles;
        bool Sound;
        size_t Notes;
        size_t Bursts;
    } cases[] = {{false, true, 0, 0}, {true, false, 0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Particles);
        Provide(c.Particles, c.Sound, false);
        CWorldObjectBase* actor = Actor(false, false, false);
        CObjectComponent_GauntletFreeze* freeze = Freeze(*actor);
        // Expiry comes at step 20 of 21, so the last Update reaches a freeze that is already over
        // and must not add another burst.
        Run(*freeze, 0.5f, 10.5f);
        EXPECT_EQ(Log.size(), c.Notes);
        EXPECT_EQ(Bursts().size(), c.Bursts);
        EXPECT_FALSE(HasFreeze(*actor));
        // Without its material no ice is drawn.
        ASSERT_NE(freeze->GetIceDrawable(), nullptr);
        // The drawable exists even without the material, but no sprites are put in it.
        EXPECT_EQ(SpriteCount(*freeze->GetIceDrawable()), 0u);
        // Bursts and resources of this case have to go, or the next one would count the old burst
        // or find a resource it is meant to lack.
        CaptureStdoutOf([&] {
            TheWorld->RemoveObject(*actor, true, false);
            // Bursts returns a list of its own, so removing objects from the world does not
            // disturb the loop.
            for (CWorldObjectBase* burst : Bursts())
                TheWorld->RemoveObject(*burst, true, false);
            for (CSmartPointer<CResourceObject>& resource : Held)
                CResourceObject::ResourceManager.UnregisterResource(*resource);
        });
        // The references are dropped after unregistering. Log needs no clearing, because both
        // cases expect no notes.
        Held.clear();
    }
}

TEST_F(GauntletFreezeTest, TheActorsDeathShattersTheIce)
{
    Provide(true, true, true);
    CWorldObjectBase* actor = Actor(false, false, true);
    Freeze(*actor);
    // The freeze gets no Update in this test, so the shatter has to follow from the death itself.
    CaptureStdoutOf([&] { Health->TakeDamage(100.0f); });
    // The sound is the same single note as at expiry.
    EXPECT_EQ(Log, std::vector<std::string>{"note 0 100"});
    EXPECT_EQ(Bursts().size(), 1u);
}

TEST_F(GauntletFreezeTest, IsMadeByNameAndNamedAsAGraphicShape)
{
    // The pointer is declared outside the capture so that the object outlives it and can be
    // checked.
    std::unique_ptr<CObjectBase> made;
    CaptureStdoutOf(
        [&] { made.reset(CClass::GetClassManager()->CreateClassFromName("CObjectComponent_GauntletFreeze")); });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->GetClass(), &Class_CObjectComponent_GauntletFreeze);
    EXPECT_EQ(made->GetClass().GetParent(), &Class_CObjectComponent_GraphicShape);
    // As the default name, the component carries that of its parent class.
    EXPECT_EQ(made->GetName().GetBaseString(), CString("CObjectComponent_GraphicShape"));
}
