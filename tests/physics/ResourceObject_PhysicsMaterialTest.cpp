// Physics materials: their surface values from XML, the impact particle slots, and the "pmat" round trip.

#include "framework/physics/ResourceObject_PhysicsMaterial.h"

#include "components/ComponentWorldSupport.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/io/FileReaders/FileReader_PhysicsMaterial.h"

#include <string>

namespace
{
// Checks how a physics material is filled from XML and written out again. Read hands an element's
// children straight to ReadFromXML, so defaults, slots and curves are tested without a material
// file, while the last test goes through the resource manager and the pmat reader and writer. The
// particle files made in SetUp are what the impact slots refer to, and Particles asks the manager
// for them again so that a slot can be compared by pointer.
class PhysicsMaterialTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        // Both files hold a bare particle system, since the tests ask only which resource a slot
        // points to and never what is in it.
        Folder.WriteFile("fx/dust.ptx", "<object class='CResourceObject_ParticleSystem'/>");
        Folder.WriteFile("fx/sparks.ptx", "<object class='CResourceObject_ParticleSystem'/>");
    }

    // Wraps the children in the object element and reads them into a new material. What the read
    // prints is captured either way, but reaches the caller only when log is given.
    CSmartPointer<CResourceObject_PhysicsMaterial> Read(const std::string& children, std::string* log = nullptr)
    {
        CSmartPointer<CResourceObject_PhysicsMaterial> material(new CResourceObject_PhysicsMaterial());
        const std::string out = CaptureStdoutOf([&] {
            material->ReadFromXML(*Parse("<object class='CResourceObject_PhysicsMaterial'>" + children + "</object>"));
        });
        if (log)
            *log = out;
        return material;
    }
    // The lookup goes through the shared resource manager, so a path already loaded by a material
    // is expected to give the same object. The cast gives null for a resource of another class as
    // well as for none.
    static CResourceObject_ParticleSystem* Particles(const char* path)
    {
        return dynamic_cast<CResourceObject_ParticleSystem*>(CResourceObject::ResourceManager.GetResource(
            CFile(path), Class_CResourceObject_ParticleSystem, false));
    }
};
} // namespace

TEST_F(PhysicsMaterialTest, WithoutPropertiesTheMaterialHasNoTypeFullTractionAndHalfASecondOfParticles)
{
    // The element has no children, so the checks below see the values that stand when the XML
    // gives nothing.
    CSmartPointer<CResourceObject_PhysicsMaterial> material = Read("");
    EXPECT_EQ(material->MaterialType.GetString(), CString(""));
    EXPECT_FLOAT_EQ(material->Traction, 1.0f);
    EXPECT_FLOAT_EQ(material->MinDuration, 0.5f);
    EXPECT_TRUE(material->ImpactParticles.empty());
    EXPECT_TRUE(material->DecelerationCurve.Keyframes.empty());

    // The factory's material is as plain, named after the object base's counter like every resource.
    CSmartPointer<CObjectBase> made(Class_CResourceObject_PhysicsMaterial.GetFactory()());
    auto* fresh = dynamic_cast<CResourceObject_PhysicsMaterial*>(made.Get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh->Traction, 1.0f);
    EXPECT_EQ(fresh->GetName().GetBaseString(), CString("CObjectBase"));

    // Both spellings of the tag are read, in document order. The second element replaces the type
    // but has no Traction, and the 0.25 from the first stays instead of going back to 1.
    material = Read("<properties MaterialType='Ice_2' Traction='0.25'/><Properties MaterialType='Mud'/>");
    EXPECT_EQ(material->MaterialType.GetString(), CString("Mud"));
    EXPECT_FLOAT_EQ(material->Traction, 0.25f);
}

TEST_F(PhysicsMaterialTest, ImpactParticlesFillTheirSlotsAndTheLastMinimumDurationHoldsForAll)
{
    std::string log;
    CSmartPointer<CResourceObject_PhysicsMaterial> material =
        Read("<ImpactParticles index='3' resource='fx/sparks.ptx' min_duration='2'/>"
             "<ImpactParticles index='-1' resource='fx/dust.ptx' min_duration='9'/>",
             &log);
    // Index 3 alone makes the list 3 + 1 = 4 long, with slots 0 to 2 left empty. The entry with
    // index -1 adds nothing.
    ASSERT_EQ(material->ImpactParticles.size(), 4u);
    EXPECT_EQ(material->GetImpactParticles(3), Particles("fx/sparks.ptx"));
    // The comparison above would also hold if slot and lookup were both null, so this shows that
    // the particles were really loaded.
    EXPECT_NE(material->GetImpactParticles(3), nullptr);
    // Slots 0 to 2 exist but are empty, 4 lies one past the end and -1 before the start. The
    // getter answers null in both situations, so a caller need not check the range first.
    for (int index : {0, 1, 2, 4, -1})
        EXPECT_EQ(material->GetImpactParticles(index), nullptr) << index;
    // A negative index names no slot and is ignored whole.
    EXPECT_FLOAT_EQ(material->MinDuration, 2.0f);
    EXPECT_NE(log.find("WARNING: physics material  skips impact particles with index -1"), std::string::npos) << log;

    // A later entry replaces the slot, an empty resource empties it, and its duration is the material's.
    material = Read("<ImpactParticles index='1' resource='fx/sparks.ptx' min_duration='3'/>"
                    "<ImpactParticles index='0' resource='fx/dust.ptx' min_duration='4'/>"
                    "<ImpactParticles index='1' resource='' min_duration='5'/>");
    // The indices arrive as 1, 0, 1, and the size follows the highest of them, 1 + 1 = 2, not the
    // number of entries.
    ASSERT_EQ(material->ImpactParticles.size(), 2u);
    EXPECT_EQ(material->GetImpactParticles(0), Particles("fx/dust.ptx"));
    EXPECT_EQ(material->GetImpactParticles(1), nullptr);
    // The durations arrive as 3, 4 and 5. The last one wins even though its entry emptied a slot.
    EXPECT_FLOAT_EQ(material->MinDuration, 5.0f);

    CXmlElement written(CString("object"));
    material->WriteToXML(written, true);
    // Counts the entries and is at the same time the index expected next, so slots must be written
    // from 0 upwards without a gap, empty ones included.
    int entries = 0;
    for (const CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
    {
        if (!child->hasTagName("ImpactParticles"))
            continue;
        EXPECT_EQ(child->getIntAttribute("index", -1), entries);
        // Each entry repeats the material's single duration, so whichever is read last gives 5
        // again. The fallback of 0 makes a missing attribute fail.
        EXPECT_FLOAT_EQ(child->getFloatAttribute("min_duration", 0), 5.0f);
        ++entries;
    }
    EXPECT_EQ(entries, 2);
    // The empty slot is written as the non-existent file's path.
    CXmlElement nothing(CString("probe"));
    // Writing the path through the same attribute call yields the expected text without spelling
    // it out here.
    nothing.setAttribute(CString("resource"), CFile::NonExistant);
    const CXmlElement* empty = written.getChildElement(2);
    // The tag is checked before the resource is compared, because the child is picked by its
    // position alone.
    ASSERT_TRUE(empty->hasTagName("ImpactParticles"));
    EXPECT_EQ(empty->getStringAttribute("resource", CString("unset")),
              nothing.getStringAttribute("resource", CString("unset")));
}

TEST_F(PhysicsMaterialTest, ASecondDecelerationCurveReplacesTheFirst)
{
    CSmartPointer<CResourceObject_PhysicsMaterial> material =
        Read("<DecelerationCurve><object Index='0' Time='0' Value='1'/><object Index='1' Time='1' Value='2'/>"
             "</DecelerationCurve>"
             "<DecelerationCurve><object Index='0' Time='500' Value='300'/></DecelerationCurve>");
    // Had the second curve been appended there would be three keys, and had it been merged by
    // index the first curve's key at time 1 would have remained.
    ASSERT_EQ(material->DecelerationCurve.Keyframes.size(), 1u);
    EXPECT_FLOAT_EQ(material->DecelerationCurve.Keyframes[0].Time, 500.0f);
    // 900 lies past the only key, at 500, and the curve holds that key's value there.
    EXPECT_FLOAT_EQ(material->DecelerationCurve.GetValue(900), 300.0f);
}

TEST_F(PhysicsMaterialTest, AMaterialRoundTripsThroughThePmatReaderAndWriter)
{
    // The keys sit inside an Array element here, while the curve test above puts them directly
    // under DecelerationCurve, and both forms are read. Only index 1 is given, so that slot 0 has
    // to survive the round trip as an empty one.
    Folder.WriteFile("surfaces/gravel.pmat",
                     "<object class='CResourceObject_PhysicsMaterial'>"
                     "<properties MaterialType='Gravel' Traction='0.75'/>"
                     "<ImpactParticles index='1' resource='fx/sparks.ptx' min_duration='1.5'/>"
                     "<DecelerationCurve><Array class='f32'>"
                     "<object Index='0' class='f32' Time='0' Value='0'/>"
                     "<object Index='1' class='f32' Time='1000' Value='400'/></Array></DecelerationCurve>"
                     "</object>");
    CSmartPointer<CResourceObject_PhysicsMaterial> material;
    CaptureStdoutOf([&] {
        material = dynamic_cast<CResourceObject_PhysicsMaterial*>(CResourceObject::ResourceManager.GetResource(
            CFile("surfaces/gravel.pmat"), Class_CResourceObject_PhysicsMaterial, false));
    });
    ASSERT_NE(material.Get(), nullptr);
    EXPECT_EQ(material->MaterialType.GetString(), CString("Gravel"));
    EXPECT_FLOAT_EQ(material->Traction, 0.75f);
    ASSERT_EQ(material->ImpactParticles.size(), 2u);
    EXPECT_EQ(material->GetImpactParticles(1), Particles("fx/sparks.ptx"));
    // 500 is halfway between the keys (0, 0) and (1000, 400), so linear interpolation gives 400 *
    // 500 / 1000 = 200.
    EXPECT_FLOAT_EQ(material->DecelerationCurve.GetValue(500), 200.0f);

    ASSERT_TRUE(CFileReader_PhysicsMaterial::WriteFile(CFile("surfaces/copy.pmat"), *material));
    std::unique_ptr<CResourceObject> copy;
    // The reader is called directly, not through the resource manager, so the written file itself
    // is parsed. The object it returns is owned by the unique_ptr.
    CaptureStdoutOf([&] { copy.reset(CFileReader_PhysicsMaterial().ReadFile(CFile("surfaces/copy.pmat"))); });
    auto* reread = dynamic_cast<CResourceObject_PhysicsMaterial*>(copy.get());
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->MaterialType.GetString(), CString("Gravel"));
    EXPECT_FLOAT_EQ(reread->Traction, 0.75f);
    EXPECT_FLOAT_EQ(reread->MinDuration, 1.5f);
    ASSERT_EQ(reread->ImpactParticles.size(), 2u);
    // Slot 0 was written as an entry with the non-existent file's path and must read back as null,
    // with the sparks still at index 1.
    EXPECT_EQ(reread->GetImpactParticles(0), nullptr);
    EXPECT_EQ(reread->GetImpactParticles(1), Particles("fx/sparks.ptx"));
    ASSERT_EQ(reread->DecelerationCurve.Keyframes.size(), 2u);
    EXPECT_FLOAT_EQ(reread->DecelerationCurve.GetValue(500), 200.0f);
}
