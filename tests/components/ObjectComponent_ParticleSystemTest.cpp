// The particle system component: its instance of the resource, emitters, destroy-when-finished, placement and XML.

#include "framework/components/ObjectComponent_ParticleSystem.h"

#include "ComponentWorldSupport.h"
#include "framework/graphics/Particles/ParticleUtil.h"
#include "support/MathConstants.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Turns +X onto +Y, which the placement test below uses to tell a rotated offset from an unrotated
// one.
const CQuaternion AboutZ(0.0f, 0.0f, Half, Half); // 90 degrees

// The first emitter has a limited life and the second none. An EmissionRate of 0 keeps particles
// out of it, so the tests about finishing depend on lifetimes and stops alone.
const char* const TwoEmitters = "<object class='CResourceObject_ParticleSystem'>"
                                "<object class='CParticleEmitterDefinition' Lifetime='0.5' EmissionRate='0'/>"
                                "<object class='CParticleEmitterDefinition' EmissionRate='0'/>"
                                "</object>";

// Load turns XML text into a resource through the resource manager, and NewSystem makes a
// component that can run an instance of it. Time passes only when a test calls Update on the
// component.
class ParticleSystemTest : public ComponentWorldTest
{
protected:
    // Writes the text to the test folder and then asks the manager for it by the same relative
    // name. The result is null if nothing could be loaded or if the object is of another class,
    // since dynamic_cast passes null through.
    CResourceObject_ParticleSystem* Load(const char* name, const char* text)
    {
        Folder.WriteFile(name, text);
        CResourceObject* loaded = nullptr;
        CaptureStdoutOf([&] {
            loaded = CResourceObject::ResourceManager.GetResource(CFile(name), Class_CResourceObject_ParticleSystem,
                                                                  true);
        });
        return dynamic_cast<CResourceObject_ParticleSystem*>(loaded);
    }
    // The component returned belongs to no object yet. A test either attaches it to an owner or
    // deletes it itself. With an empty string nothing is read at all, which leaves the component
    // as constructed.
    CObjectComponent_ParticleSystem* NewSystem(const std::string& xml = "")
    {
        auto* component =
            new CObjectComponent_ParticleSystem(Class_CObjectComponent_ParticleSystem.GetUniqueObjectName());
        if (!xml.empty())
            CaptureStdoutOf([&] {
                component->ReadFromXML(*Parse("<object class='CObjectComponent_ParticleSystem'>" + xml + "</object>"));
            });
        return component;
    }
};
} // namespace

TEST_F(ParticleSystemTest, TheResourceReadsAndWritesItsEmitterDefinitions)
{
    CResourceObject_ParticleSystem* system = Load("fx/sparks.ptx", TwoEmitters);
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->GetNumEmitters(), 2);
    EXPECT_EQ(system->GetEmitter(0)->Lifetime, 0.5f);
    // A definition without a Lifetime reads as -1, the value for an emitter that does not end by
    // itself.
    EXPECT_EQ(system->GetEmitter(1)->Lifetime, -1.0f);
    // An index past the end or below zero gives null instead of reaching outside the list.
    EXPECT_EQ(system->GetEmitter(2), nullptr);
    EXPECT_EQ(system->GetEmitter(-1), nullptr);

    // Saved under a new name because the manager already holds sparks.ptx. Reading copy.ptx
    // therefore has to go through the written file.
    ASSERT_TRUE(system->WriteToFile(CFile("fx/copy.ptx")));
    // An empty file yields no resource, so the caller gets null and not a system without emitters.
    CResourceObject_ParticleSystem* copy = Load("fx/copy2.ptx", "");
    EXPECT_EQ(copy, nullptr);
    CResourceObject* reread = nullptr;
    CaptureStdoutOf([&] {
        reread = CResourceObject::ResourceManager.GetResource(CFile("fx/copy.ptx"),
                                                              Class_CResourceObject_ParticleSystem, true);
    });
    auto* back = dynamic_cast<CResourceObject_ParticleSystem*>(reread);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetNumEmitters(), 2);
    EXPECT_EQ(back->GetEmitter(0)->Lifetime, 0.5f);

    // Children of other classes are skipped without taking a place.
    CResourceObject_ParticleSystem* mixed =
        Load("fx/mixed.ptx", "<object class='CResourceObject_ParticleSystem'><object class='CWorldObject'/>"
                             "<object class='NoSuchClass'/><object class='CParticleEmitterDefinition' "
                             "EmitterLifetime='2'/></object>");
    ASSERT_NE(mixed, nullptr);
    // Of the three children only the last is an emitter definition, and it gets index 0: the two
    // skipped ones leave no gap.
    ASSERT_EQ(mixed->GetNumEmitters(), 1);
    // The lifetime was given as "EmitterLifetime" here and as "Lifetime" above; both end up in the
    // same field.
    EXPECT_EQ(mixed->GetEmitter(0)->Lifetime, 2.0f);
}

TEST_F(ParticleSystemTest, AnInstanceRunsOneEmitterPerDefinition)
{
    CResourceObject_ParticleSystem* system = Load("fx/sparks.ptx", TwoEmitters);
    ASSERT_NE(system, nullptr);
    CObjectComponent_ParticleSystem* component = NewSystem();
    // Setting the resource builds the instance and its drawable at once, even though the component
    // has no owner.
    component->SetResource(system);
    ASSERT_NE(component->GetInstance(), nullptr);
    EXPECT_EQ(component->GetInstance()->GetNumEmitters(), 2u);
    EXPECT_EQ(component->GetResource(), system);
    // The drawable made for the resource stands in entry 0.
    ASSERT_NE(component->GetParticleGraphicsObject(), nullptr);
    EXPECT_EQ(component->GetGraphicsObject(0), component->GetParticleGraphicsObject());
    EXPECT_EQ(component->GetParticleGraphicsObject()->GetResource(), component->GetInstance());

    // Null changes nothing.
    CParticleSystemData* instance = component->GetInstance();
    // The instance pointer is compared afterwards to show that the running effect was neither
    // dropped nor rebuilt.
    component->SetResource(nullptr);
    EXPECT_EQ(component->GetInstance(), instance);
    // It was never attached, so no owner will delete it.
    delete component;
}

TEST_F(ParticleSystemTest, StoppedEmittersMarkTheOwnerForDeletionOnceAllHaveFinished)
{
    CResourceObject_ParticleSystem* system = Load("fx/sparks.ptx", TwoEmitters);
    ASSERT_NE(system, nullptr);
    CWorldObject* owner = NewObject("Fire");
    CObjectComponent_ParticleSystem* component = Attach(*owner, NewSystem());
    component->SetResource(system);
    // Without this flag an effect that has ended would not be tied to the life of its owner.
    component->SetDestroyWhenFinished(true);

    component->Update(0.1f);
    EXPECT_FALSE(owner->IsToBeDeleted());
    // Stopping does not mark the owner by itself; that is left to the next Update, which finds all
    // emitters finished.
    component->StopEmitters();
    EXPECT_FALSE(owner->IsToBeDeleted());
    // Only 0.2 seconds have passed in total, less than the first emitter's 0.5, and the second has
    // no limit. The mark can therefore only come from the stop.
    component->Update(0.1f);
    EXPECT_TRUE(owner->IsToBeDeleted());
}

TEST_F(ParticleSystemTest, AnEmitterWhoseLifetimeRanOutFinishesWithoutAStop)
{
    CResourceObject_ParticleSystem* system =
        Load("fx/brief.ptx", "<object class='CResourceObject_ParticleSystem'>"
                             "<object class='CParticleEmitterDefinition' Lifetime='0.5' EmissionRate='0'/></object>");
    ASSERT_NE(system, nullptr);
    CWorldObject* owner = NewObject("Flash");
    CObjectComponent_ParticleSystem* component = Attach(*owner, NewSystem());
    component->SetResource(system);
    component->SetDestroyWhenFinished(true);

    // Paused time does not count against the lifetime.
    component->PauseEmitters(true);
    // One second is twice the lifetime of 0.5, so the owner would be marked here if paused time
    // counted.
    component->Update(1.0f);
    EXPECT_FALSE(owner->IsToBeDeleted());
    component->PauseEmitters(false);
    // 0.3 seconds of running time is still below 0.5. The next step brings it to 0.6, which ends
    // the emitter and marks the owner.
    component->Update(0.3f);
    EXPECT_FALSE(owner->IsToBeDeleted());
    component->Update(0.3f);
    // The owner is only marked; the object still exists and can be asked.
    EXPECT_TRUE(owner->IsToBeDeleted());
}

TEST_F(ParticleSystemTest, PausingSetsAndClearsEveryEmittersFlag)
{
    CResourceObject_ParticleSystem* system = Load("fx/sparks.ptx", TwoEmitters);
    ASSERT_NE(system, nullptr);
    CObjectComponent_ParticleSystem* component = NewSystem();
    component->PauseEmitters(true); // no instance: nothing
    component->StopEmitters();
    component->SetResource(system);
    // The flags sit on the emitters of the instance, so they are read there, and both are checked
    // because one call has to reach the whole list.
    CParticleSystemData* instance = component->GetInstance();
    component->PauseEmitters(true);
    EXPECT_TRUE(instance->GetEmitter(0)->IsPaused);
    EXPECT_TRUE(instance->GetEmitter(1)->IsPaused);
    component->PauseEmitters(false);
    EXPECT_FALSE(instance->GetEmitter(0)->IsPaused);
    EXPECT_FALSE(instance->GetEmitter(1)->IsPaused);
    delete component;
}

TEST_F(ParticleSystemTest, ASecondParticleSystemElementReplacesTheFirstInstance)
{
    // One emitter here against two in the other file, so the emitter count below shows which
    // resource the instance was built from.
    ASSERT_NE(Load("fx/one.ptx", "<object class='CResourceObject_ParticleSystem'>"
                                 "<object class='CParticleEmitterDefinition'/></object>"),
              nullptr);
    CResourceObject_ParticleSystem* two = Load("fx/two.ptx", TwoEmitters);
    CObjectComponent_ParticleSystem* component =
        NewSystem("<ParticleSystem Resource='fx/one.ptx'/><ParticleSystem Resource='fx/two.ptx'/>"
                  "<DestroyWhenFinished enabled='true'/>");
    EXPECT_EQ(component->GetResource(), two);
    ASSERT_NE(component->GetInstance(), nullptr);
    EXPECT_EQ(component->GetInstance()->GetNumEmitters(), 2u);
    EXPECT_TRUE(component->GetDestroyWhenFinished());
    delete component;
}

TEST_F(ParticleSystemTest, ANullResourceWritesAnEmptyReferenceThatReadsBackAsNone)
{
    CObjectComponent_ParticleSystem* component = NewSystem();
    CXmlElement written(CString("object"));
    component->WriteToXML(written, false);
    const CXmlElement* element = written.getChildByName("ParticleSystem");
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->hasAttribute(CString("resource")));
    // The fallback "x" would come back if the attribute were missing, which tells an absent
    // attribute from one written empty.
    EXPECT_EQ(std::string(element->getStringAttribute("resource", "x").c_str()), "");
    // No material array: the resource brings the materials.
    EXPECT_EQ(written.getChildByName("Array"), nullptr);

    CObjectComponent_ParticleSystem* copy = NewSystem();
    // Reading an empty reference must leave both the resource and the instance null, without
    // building an empty instance.
    copy->ReadFromXML(written);
    EXPECT_EQ(copy->GetResource(), nullptr);
    EXPECT_EQ(copy->GetInstance(), nullptr);
    std::vector<CString> lines;
    copy->GetDebugText(lines);
    // Unlike the music player's text, which is checked by its last line, this one is expected to
    // be a single line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::string(lines[0].c_str()), "PartSys: None");
    delete component;
    delete copy;
}

TEST_F(ParticleSystemTest, TheInstanceFollowsTheOwnerWhileTheComponentReportsNoOffset)
{
    CResourceObject_ParticleSystem* system = Load("fx/sparks.ptx", TwoEmitters);
    ASSERT_NE(system, nullptr);
    CWorldObject* owner = NewObject("Torch");
    owner->SetPositionAndRotation(C3DVector(1, 2, 3), AboutZ);
    CObjectComponent_ParticleSystem* component = NewSystem("<RelativeTranslation x='1' y='0' z='0'/>");
    // The position passed in is ignored and reads back as zero; the offset comes from
    // RelativeTranslation alone.
    component->SetPosition(C3DVector(7, 7, 7));
    EXPECT_EQ(component->GetPosition(), C3DVector(0, 0, 0));
    // The resource is set before there is an owner, so the instance has to be moved into place
    // when the component is attached.
    component->SetResource(system);
    Attach(*owner, component);

    // The translation turns with the owner.
    const C3DVector origin = component->GetInstance()->GetWorldOrigin();
    // Compared with a tolerance because the rotation is computed in floating point.
    EXPECT_NEAR(origin.X, 1.0f, 1e-6f);
    EXPECT_NEAR(origin.Y, 3.0f, 1e-6f);
    EXPECT_NEAR(origin.Z, 3.0f, 1e-6f);
    // The emitters and the drawable keep origins of their own, so each has to follow the instance
    // exactly.
    EXPECT_EQ(component->GetInstance()->GetEmitter(1)->WorldOrigin, origin);
    EXPECT_EQ(component->GetParticleGraphicsObject()->Position, origin);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*component->GetParticleGraphicsObject()));
    EXPECT_EQ(component->GetInstance()->GetWorldRotation(), AboutZ);
}

TEST_F(ParticleSystemTest, TheUtilityMakesAnObjectThatGoesOnceTheEffectHasFinished)
{
    CResourceObject_ParticleSystem* system =
        Load("fx/puff.ptx", "<object class='CResourceObject_ParticleSystem'>"
                            "<object class='CParticleEmitterDefinition' Lifetime='0.1' EmissionRate='0'/></object>");
    ASSERT_NE(system, nullptr);
    // The object comes with its component and resource already set up, so the caller only has to
    // place it in a world.
    CWorldObjectBase* object = CParticleUtil::CreateParticleSystemWorldObject(*system);
    // Named from the world object base's record, never saved, and in no world until the caller adds it.
    EXPECT_EQ(std::string(object->GetName().GetBaseString().c_str()), "CWorldObjectBase");
    EXPECT_TRUE(object->IsTransient());
    EXPECT_EQ(object->GetWorld(), nullptr);
    TheWorld->AddObject(*object, true);
    // The lookup goes by class, so the cast needs no check of its own; a missing component gives
    // null, which the assertion below catches.
    auto* component = static_cast<CObjectComponent_ParticleSystem*>(
        object->GetObjectComponent(Class_CObjectComponent_ParticleSystem));
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->GetDestroyWhenFinished());
    // 0.2 seconds exceeds the lifetime of 0.1, so a single update ends the effect. The mark
    // follows without a stop because the utility has set the destroy flag.
    component->Update(0.2f);
    EXPECT_TRUE(object->IsToBeDeleted());
}
