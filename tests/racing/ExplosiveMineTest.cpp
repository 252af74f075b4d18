// Explosive mines: an armed mine touched by a car spins it, throws it up, sets off its explosion and sound at the car
// and leaves the world after the world update; a mine still in the air, or touched by anything but a car, does
// nothing.

#include "Components/ObjectComponent_ExplosiveMine.h"

#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "components/PhysicsBodySupport.h"
#include "framework/audio/AudioSamplerPlaybackNode.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/components/ObjectComponent_ParticleSystem.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "support/PooledSounds.h"
#include "support/VectorNear.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Chooses its sample at its own pitch and volume, and keeps the note and velocity it was asked for.
class CBang : public CAudioSamplerPlaybackNode
{
public:
    // The list is held by reference, so the vector passed in has to outlive the node; the fixture
    // passes its own Asked member.
    CBang(CResourceObject_AudioDataBase* sample, std::vector<int>& asked) : Sample(sample), Asked(asked) {}
    void Process(CAudioSamplePlaybackData& record, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>&) override
    {
        // Each call adds two entries to one flat list, the note and then the velocity. One
        // explosion leaves {0, 128}; a second would make the list four long.
        Asked.push_back(note);
        Asked.push_back(velocity);
        record.AudioData = Sample.Get();
        record.PitchScale = 0.8f;
        record.Volume = 0.5f;
    }
    CSmartPointer<CResourceObject_AudioDataBase> Sample;
    std::vector<int>& Asked;
};

const char* const CarXml = "<c><Primitives><Box><Size x='100' y='60' z='40'/></Box></Primitives></c>";
// These are the children that Mine() wraps in a root element by default. The two paths have to
// match the files SetUp writes, because reading the mine is what loads them.
const char* const Effects = "<ExplosionEffect resource='fx/blast.ptx'/><AudioEffect resource='bang.sfx'/>";

class ExplosiveMineTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below write into Folder and ask Game for
        // its audio system, and this class prepares neither of them.
        PhysicsBodyTest::SetUp();
        Folder.WriteFile("fx/blast.ptx", "<object class='CResourceObject_ParticleSystem'/>");
        Folder.WriteFile("bang.sfx", "<object class='CResourceObject_AudioSamplePlayer'/>");
        Sample = new CResourceObject_AudioData(CString("bang"));
        CGameComponent* audio = nullptr;
        // The component is looked up by class id and comes back as a base pointer, so the cast on
        // the next line relies on the id asked for here.
        Game->GetGameComponent(&audio, Class_CGameComponent_AudioSystem);
        Pooled.reset(new CPooledSounds(*static_cast<CGameComponent_AudioSystem*>(audio)));
        // The car stands 500 units from the origin, where the mines are placed, so a blast or
        // sound that appeared at the mine instead of at the car would fail the position checks.
        Car = Body<CObjectComponent_WheeledVehiclePhysics>(CarXml, C3DVector(500, 0, 0), "car");
    }
    // A mine on a simple mover that collides with the world (armed) or not.
    CObjectComponent_ExplosiveMine* Mine(bool armed, const std::string& elements = Effects)
    {
        // The body is made first because it brings the owner object that the mine is attached to.
        // The mine reads its XML before it is attached, so its effects are in place once it can be
        // touched.
        auto* body = Body<CObjectComponent_SimplePhysics>(BoxXml(C3DVector(20, 20, 10)), C3DVector(), "mine");
        body->SetCollideWithWorld(armed);
        auto* mine = new CObjectComponent_ExplosiveMine(Named("mine"));
        CaptureStdoutOf([&] { mine->ReadFromXML(*Parse("<c>" + elements + "</c>")); });
        Attach(*body->GetOwner(), mine);
        // The sound player is there only when the XML named one, hence the null check. The file in
        // the test folder gives it no nodes, so CBang becomes the root that picks the sample, and
        // must be set before the first touch.
        if (CResourceObject_AudioSamplePlayer* sound = mine->GetExplosionSound())
            sound->SetRootNode(new CBang(Sample.Get(), Asked));
        return mine;
    }
    // Calls the body's collision handler directly, without a physics step. The call goes to the
    // body and not to the mine, so the mine reacts only if it hears of its owner's contacts.
    static std::string Touch(CObjectComponent_ExplosiveMine& mine, CObjectComponent_Physics& other)
    {
        return CaptureStdoutOf(
            [&] { mine.GetOwner()->GetPhysicsComponent()->OnCollision(other, C3DVector(1, 0, 0)); });
    }
    std::vector<CWorldObjectBase*> Blasts() const
    {
        std::vector<CWorldObjectBase*> found;
        // A blast is recognised by the particle system component on its object. Entries of the
        // world's list can be null, so each is checked before it is asked for a component.
        for (const CSmartPointer<CWorldObjectBase>& object : TheWorld->GetObjects())
            if (object.Get() && object->GetObjectComponent(Class_CObjectComponent_ParticleSystem))
                found.push_back(object.Get());
        return found;
    }

    CObjectComponent_WheeledVehiclePhysics* Car = nullptr;
    CSmartPointer<CResourceObject_AudioData> Sample;
    std::unique_ptr<CPooledSounds> Pooled;
    std::vector<int> Asked;
};
} // namespace

TEST_F(ExplosiveMineTest, AnArmedMineThrowsTheCarAndGoesOffOnceAtItThenLeavesAfterTheWorldUpdate)
{
    CObjectComponent_ExplosiveMine* mine = Mine(true);
    ASSERT_TRUE(mine->IsArmed());
    // A weak pointer is taken before the touch because the owner is later deleted. It can then
    // still be asked whether the object exists, which the raw mine pointer cannot.
    const CWeakPointer<CWorldObjectBase> object(mine->GetOwner());
    const float yawRate = Car->GetYawRate();
    Touch(*mine, *Car);
    // The car's own contact reports it a second time in the same update.
    Touch(*mine, *Car);

    // Two touches were made but only one may count: a second reaction would give a yaw rate 1000
    // higher, two forces in the list, two blasts and four numbers in Asked.
    EXPECT_FLOAT_EQ(Car->GetYawRate(), yawRate + 500.0f);
    ASSERT_EQ(Car->GetInstantaneousForces().size(), 1u);
    ExpectNear(Car->GetInstantaneousForces()[0], C3DVector(0.0f, 0.0f, 300.0f));
    // At the car, wherever its activation settled it.
    const C3DVector car = Car->GetOwner()->GetPosition();
    ASSERT_EQ(Blasts().size(), 1u);
    ExpectNear(Blasts()[0]->GetPosition(), car);
    EXPECT_EQ(Asked, (std::vector<int>{0, 128}));
    const std::vector<SPooledSound> sounds = Pooled->Started();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].AudioData, Sample.Get());
    ExpectNear(sounds[0].Position, car);
    EXPECT_FLOAT_EQ(sounds[0].PitchScale, 0.8f);
    EXPECT_FLOAT_EQ(sounds[0].Volume, 0.5f);

    // The touch only queues the removal. The object must outlive the contact, since the second
    // touch above still goes through its body; the queue is emptied by the call below.
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetWorld(), TheWorld) << "still there until the update ends";
    CaptureStdoutOf([&] { TheWorld->ProcessObjectsToBeDeleted(); });
    EXPECT_FALSE(object);
}

TEST_F(ExplosiveMineTest, AMineInTheAirOrTouchedByAnythingButACarDoesNothing)
{
    // The body does not collide with the world, which is what makes this mine count as in the air.
    // Even the car, which would set off an armed mine, has no effect on it.
    CObjectComponent_ExplosiveMine* flying = Mine(false);
    EXPECT_FALSE(flying->IsArmed());
    Touch(*flying, *Car);
    CObjectComponent_ExplosiveMine* armed = Mine(true);
    auto* crate = Body<CObjectComponent_SimplePhysics>(BoxXml(C3DVector(10, 10, 10)), C3DVector(900, 0, 0), "crate");
    Touch(*armed, *crate);
    // The other mine's body is a simple mover like the crate, so two mines touching do not set
    // each other off.
    Touch(*armed, *flying->GetOwner()->GetPhysicsComponent());

    EXPECT_TRUE(Car->GetInstantaneousForces().empty());
    EXPECT_FLOAT_EQ(Car->GetYawRate(), 0.0f);
    EXPECT_TRUE(Blasts().empty());
    EXPECT_TRUE(Pooled->Started().empty());
    EXPECT_FALSE(flying->HasExploded());
    EXPECT_FALSE(armed->HasExploded());
    // Emptying the deletion queue shows that neither mine was put in it: both owners still belong
    // to the world afterwards.
    CaptureStdoutOf([&] { TheWorld->ProcessObjectsToBeDeleted(); });
    EXPECT_EQ(flying->GetOwner()->GetWorld(), TheWorld);
    EXPECT_EQ(armed->GetOwner()->GetWorld(), TheWorld);
}

TEST_F(ExplosiveMineTest, AMineWithoutEffectsStillThrowsTheCarAndOneOnAPlainBodyIsAlwaysArmed)
{
    auto* body = Body<CObjectComponent_Physics>(BoxXml(C3DVector(20, 20, 10)), C3DVector(), "plain");
    // This mine never reads any XML, so it has neither effect nor sound. Its body is the plain
    // physics class, without the simple mover's world collision switch, and it counts as armed at
    // once.
    auto* mine = Attach(*body->GetOwner(), new CObjectComponent_ExplosiveMine(Named("mine")));
    EXPECT_TRUE(mine->IsArmed());
    const CWeakPointer<CWorldObjectBase> object(body->GetOwner());
    Touch(*mine, *Car);
    EXPECT_EQ(Car->GetInstantaneousForces().size(), 1u);
    EXPECT_TRUE(Blasts().empty());
    CaptureStdoutOf([&] { TheWorld->ProcessObjectsToBeDeleted(); });
    EXPECT_FALSE(object);
}

TEST_F(ExplosiveMineTest, ReadsAndWritesItsEffects)
{
    CObjectComponent_ExplosiveMine* mine = Mine(true);
    ASSERT_NE(mine->GetExplosionEffect(), nullptr);
    ASSERT_NE(mine->GetExplosionSound(), nullptr);
    CXmlElement element(CString("object"));
    mine->WriteToXML(element, true);
    const std::string text = ToText(element);
    // The searched text stops after the path, so further attributes on the element would not break
    // the check.
    EXPECT_NE(text.find("<ExplosionEffect resource=\"fx/blast.ptx\""), std::string::npos) << text;
    EXPECT_NE(text.find("<AudioEffect resource=\"bang.sfx\""), std::string::npos) << text;

    // This is a second read into the same mine. The child that is present replaces the effect with
    // none, while the sound, whose child is absent, stays as the first read left it.
    CaptureStdoutOf([&] { mine->ReadFromXML(*Parse("<c><ExplosionEffect resource=''/></c>")); });
    EXPECT_EQ(mine->GetExplosionEffect(), nullptr);
    EXPECT_NE(mine->GetExplosionSound(), nullptr) << "a child left out keeps its value";
}
