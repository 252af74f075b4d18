// Emitter definitions and the particle-system resource: reading and writing their XML, the module lists and the
// ownership of definitions.

#include "framework/graphics/Particles/ParticleEmitterDefinition.h"

#include "ParticleTestSupport.h"
#include "framework/core/ClassManager.h"
#include "framework/graphics/Particles/ParticleModule_Force.h"
#include "framework/graphics/Particles/ParticleModule_InitialPosition.h"
#include "framework/graphics/Particles/ParticleModule_InitialVelocity.h"
#include "framework/graphics/Particles/ParticleModule_Orbit.h"
#include "framework/graphics/Particles/ParticleModule_RotationByVelocity.h"
#include "framework/graphics/Particles/ParticleModule_RotationRateOverLife.h"
#include "framework/graphics/Particles/ParticleSystemData.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/graphics/ResourceObject_Material.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Two old-style tick modules whose conversion order a test reads; the second adds a current module.
static std::vector<std::string> Converted;

// Stands for a module class that is still readable but due for conversion. Its conversion only
// logs a letter, which lets a test see the order of the calls.
class CTestParticleModule_OldA : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestParticleModule_OldA(const CIndexedString& name) : CParticleModuleBase(name)
    {
        // Marks the module for the tick list, where the conversion order is observed.
        TickModule = 1;
        Deprecated = true;
    }
    void HandleDeprecation(CParticleEmitterDefinition*) override { Converted.push_back("A"); }
};

// Inherits the tick and deprecated marks from the base constructor and overrides only the
// conversion.
class CTestParticleModule_OldB : public CTestParticleModule_OldA
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestParticleModule_OldB(const CIndexedString& name) : CTestParticleModule_OldA(name) {}
    void HandleDeprecation(CParticleEmitterDefinition* definition) override
    {
        Converted.push_back("B");
        // This changes the tick list while the definition is converting its modules, so the walk
        // over that list has to cope with modules being added during it.
        definition->AddModule(Class_CParticleModule_Force);
    }
};

// The records have to exist before IMPLEMENT_OBJECT_CLASS uses them, and the second class names
// the first one's record as its parent. Registration is what lets the XML below refer to both
// classes by name.
DECLARE_OBJECT_CLASS_RECORD(CTestParticleModule_OldA)
DECLARE_OBJECT_CLASS_RECORD(CTestParticleModule_OldB)

IMPLEMENT_OBJECT_CLASS(CTestParticleModule_OldA, &Class_CParticleModuleBase)
IMPLEMENT_OBJECT_CLASS(CTestParticleModule_OldB, &Class_CTestParticleModule_OldA)

namespace
{
// Reads the XML into a fresh definition, so whatever the element leaves out shows its default.
// Output is captured because several tests feed unknown names on purpose.
std::unique_ptr<CParticleEmitterDefinition> Read(const std::string& xml)
{
    auto definition = std::make_unique<CParticleEmitterDefinition>(CIndexedString(CString("Emitter"), 0));
    CaptureStdoutOf([&] { definition->ReadFromXML(*ParseXml(xml)); });
    return definition;
}

// Reduces a module list to its class names, so one comparison checks both content and order.
std::vector<std::string> ClassesOf(const std::vector<CParticleModuleBase*>& modules)
{
    std::vector<std::string> names;
    for (const CParticleModuleBase* module : modules)
        names.push_back(module->GetClass().GetName().c_str());
    return names;
}

// The fallback text tells a missing attribute from one that was written empty.
std::string Attribute(const CXmlElement& element, const char* name)
{
    return element.getStringAttribute(name, CString("<none>")).c_str();
}
} // namespace

TEST(ParticleEmitterDefinition, AnEmptyElementGivesTheDefaults)
{
    // Neither attributes nor children are given, so the values below come from the constructor and
    // from whatever the reader does when it finds nothing.
    auto definition = Read("<object class='CParticleEmitterDefinition'/>");
    EXPECT_EQ(definition->EmitterType, CParticleEmitterDefinition::EMITTER_Sprite);
    EXPECT_EQ(definition->MaxParticles, 10);
    EXPECT_EQ(definition->StartupDelay, 0.0f);
    EXPECT_EQ(definition->WarmupTime, 0.0f);
    EXPECT_EQ(definition->Lifetime, -1.0f);
    EXPECT_EQ(definition->EmissionRate, 5.0f);
    EXPECT_EQ(definition->BurstInterval, 0.0f);
    EXPECT_TRUE(definition->Enabled);
    EXPECT_TRUE(definition->DepthSortedEmitter);
    EXPECT_FALSE(definition->DepthSortedParticles);
    EXPECT_FALSE(definition->IsWorldSpace);
    EXPECT_FALSE(definition->DisableBoundingBox);
    EXPECT_FALSE(definition->HasRotation);
    EXPECT_FALSE(definition->HasRotationByVelocity);
    EXPECT_EQ(definition->BillboardFacing, C3DVector(0, 0, 0));
    EXPECT_EQ(definition->VTilingFactor, 1.0f);
    EXPECT_EQ(definition->TilingMethod, CParticleEmitterDefinition::TILING_Age);
    EXPECT_EQ(definition->GetMaterial(), nullptr);
    EXPECT_TRUE(definition->GetSetupModuleList().empty());
    EXPECT_TRUE(definition->GetTickModuleList().empty());
}

TEST(ParticleEmitterDefinition, NamesOutsideTheTablesSelectTheFirstEntryAndLaterNamesWin)
{
    // Trail is not a known emitter type, and the tiling name age does not match Age because the
    // case differs. Both select the first entry of their table. For tiling that is WorldSpace,
    // which is not the default of an untouched definition.
    auto trail = Read("<object EmitterType='Trail' Lifetime='3' EmitterLifetime='7' DepthSortedParticles='0' "
                      "DepthSorted='1'><RibbonUVTiling TilingMethod='age' VTilingFactor='4'/></object>");
    EXPECT_EQ(trail->EmitterType, CParticleEmitterDefinition::EMITTER_Sprite);
    EXPECT_EQ(trail->TilingMethod, CParticleEmitterDefinition::TILING_WorldSpace);
    EXPECT_EQ(trail->VTilingFactor, 4.0f);
    // Lifetime and EmitterLifetime set the same field, as do DepthSortedParticles and DepthSorted.
    // The value from the second name replaces the first, so 7 stands and not 3.
    EXPECT_EQ(trail->Lifetime, 7.0f);
    EXPECT_TRUE(trail->DepthSortedParticles);

    // A tiling element without a factor sets it back to 1; a missing method keeps the one there was.
    auto ribbon = Read("<object EmitterType='Ribbon'><RibbonUVTiling TilingMethod='WorldSpace' VTilingFactor='4'/>"
                       "<RibbonUVTiling/><BillboardFacing Z='2'/></object>");
    EXPECT_EQ(ribbon->EmitterType, CParticleEmitterDefinition::EMITTER_Ribbon);
    EXPECT_EQ(ribbon->TilingMethod, CParticleEmitterDefinition::TILING_WorldSpace);
    // The first tiling element set 4 and the empty second one put it back to 1, while the method
    // from the first survived. Reading several of these elements is therefore not a plain merge.
    EXPECT_EQ(ribbon->VTilingFactor, 1.0f);
    // Loading keeps the facing as read; only an explicit PostSerialize makes it a unit vector.
    EXPECT_EQ(ribbon->BillboardFacing, C3DVector(0, 0, 2));
    ribbon->PostSerialize();
    EXPECT_EQ(ribbon->BillboardFacing, C3DVector(0, 0, 1));
    // A vector this short has no dependable direction. PostSerialize turns it into zero, the value
    // that also stands for facing the camera.
    ribbon->BillboardFacing = C3DVector(0, 0, 0.00001f);
    ribbon->PostSerialize();
    EXPECT_EQ(ribbon->BillboardFacing, C3DVector(0, 0, 0));
}

TEST(ParticleEmitterDefinition, AnEmptyMaterialPathClearsTheMaterialAndNoElementKeepsIt)
{
    CParticleEmitterDefinition definition(CIndexedString(CString("Emitter"), 0));
    // The test holds its own pointer, so the material stays alive for the comparison whatever the
    // definition does with it.
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("fx/dust.mat"));
    definition.SetMaterial(material.Get());
    definition.ReadFromXML(*ParseXml("<object MaxParticles='3'/>"));
    EXPECT_EQ(definition.GetMaterial(), material.Get());
    // An element with an empty path is an explicit request for no material, unlike the read before
    // it, which had no Material element at all.
    definition.ReadFromXML(*ParseXml("<object><Material resource=''/></object>"));
    EXPECT_EQ(definition.GetMaterial(), nullptr);
}

TEST(ParticleEmitterDefinition, WrittenElementsFollowTheEmitterType)
{
    // An emitter type and whether the tiling and facing elements are expected in its output.
    // Ribbons use both, sprites only the facing, and the other two types neither.
    struct Case
    {
        const char* Type;
        bool Tiling;
        bool Facing;
    };
    for (const Case& c : {Case{"Sprite", false, true}, Case{"Ribbon", true, true}, Case{"Mesh", false, false},
                          Case{"SubEmitter", false, false}})
    {
        // Sorting is requested through the name DepthSorted, so the checks below can show that it
        // comes out under the name DepthSortedParticles only.
        auto definition = Read(std::string("<object EmitterType='") + c.Type + "' DepthSorted='1' Enabled='0'/>");
        CXmlElement written(CString("object"));
        definition->WriteToXML(written, false);
        EXPECT_EQ(Attribute(written, "EmitterType"), c.Type);
        EXPECT_EQ(Attribute(written, "DepthSortedParticles"), "1") << c.Type;
        EXPECT_EQ(Attribute(written, "Enabled"), "0") << c.Type;
        // The limit was not given in the XML, so defaults are written out too.
        EXPECT_EQ(Attribute(written, "MaxParticles"), "10") << c.Type;
        EXPECT_EQ(Attribute(written, "DepthSorted"), "<none>") << c.Type;
        EXPECT_EQ(written.getChildByName("RibbonUVTiling") != nullptr, c.Tiling) << c.Type;
        EXPECT_EQ(written.getChildByName("BillboardFacing") != nullptr, c.Facing) << c.Type;
        // The Material element is present although no material was set. Together with the rule
        // that an empty path clears the material, this lets a saved file reset one.
        ASSERT_NE(written.getChildByName("Material"), nullptr) << c.Type;

        // What was written reads back the same.
        auto back = Read("<object/>");
        back->ReadFromXML(written);
        EXPECT_EQ(back->EmitterType, definition->EmitterType);
        EXPECT_TRUE(back->DepthSortedParticles);
        EXPECT_FALSE(back->Enabled);
    }
}

TEST(ParticleEmitterDefinition, ModuleListsHoldOneModuleOfEachClassInTheirFixedOrder)
{
    // The elements are out of order on purpose and include a repeated class, an unknown one, a
    // class that is no module, one without a class name and the module base itself. The last four
    // add nothing to the lists.
    auto definition = Read("<object>"
                           "<object class='CParticleModule_InitialVelocity'/>"
                           "<object class='CParticleModule_Orbit'/>"
                           "<object class='CParticleModule_InitialPosition'/>"
                           "<object class='CParticleModule_Force'/>"
                           "<object class='CParticleModule_InitialVelocity' name='again'/>"
                           "<object class='NoSuchModule'/><object class='CWorldObject'/><object/>"
                           "<object class='CParticleModuleBase'/>"
                           "</object>");
    // Velocity stands before Position in the XML but after it in the list. The same goes for Orbit
    // and Force: the order comes from the module classes and not from the file, so modules run the
    // same way however the file was arranged.
    EXPECT_EQ(ClassesOf(definition->GetSetupModuleList()),
              (std::vector<std::string>{"CParticleModule_InitialPosition", "CParticleModule_InitialVelocity"}));
    EXPECT_EQ(ClassesOf(definition->GetTickModuleList()),
              (std::vector<std::string>{"CParticleModule_Force", "CParticleModule_Orbit"}));
    // The second element was read into the module already listed.
    EXPECT_EQ(std::string(definition->FindModule(Class_CParticleModule_InitialVelocity)->GetName().GetString().c_str()),
              "again");
    // Adding a class that is already listed returns the existing module, so settings made on it
    // earlier are kept.
    EXPECT_EQ(definition->AddModule(CString("CParticleModule_Force")), definition->FindModule(CString("CParticleModule_Force")));
    // The class exists but is no particle module, so nothing is made and the caller gets null.
    // Code that adds modules by name has to check for that.
    EXPECT_EQ(definition->AddModule(CString("CWorldObject")), nullptr);
    // The search matches the exact class. Asking for the common base does not return one of the
    // derived modules.
    EXPECT_EQ(definition->FindModule(Class_CParticleModuleBase), nullptr);

    // Deleting keeps the order of the rest.
    definition->DeleteModule(CString("CParticleModule_InitialPosition"));
    // A name that matches nothing is ignored and leaves the list as it was.
    definition->DeleteModule(CString("NoSuchModule"));
    EXPECT_EQ(ClassesOf(definition->GetSetupModuleList()), (std::vector<std::string>{"CParticleModule_InitialVelocity"}));
}

TEST(ParticleEmitterDefinition, RotationFlagsAreSetOnAddAndRecomputedOnDelete)
{
    CParticleEmitterDefinition definition(CIndexedString(CString("Emitter"), 0));
    definition.AddModule(Class_CParticleModule_RotationRateOverLife);
    EXPECT_TRUE(definition.HasRotation);
    EXPECT_FALSE(definition.HasRotationByVelocity);
    definition.AddModule(Class_CParticleModule_RotationByVelocity);
    // The velocity module sets both flags, since it is a rotation as well.
    EXPECT_TRUE(definition.HasRotation);
    EXPECT_TRUE(definition.HasRotationByVelocity);
    definition.DeleteModule(Class_CParticleModule_RotationByVelocity);
    // The rate module is still listed, so HasRotation has to survive. Simply clearing the flags of
    // the deleted module would have lost it, which is why they are worked out again from what
    // remains.
    EXPECT_TRUE(definition.HasRotation);
    EXPECT_FALSE(definition.HasRotationByVelocity);
    definition.DeleteModule(Class_CParticleModule_RotationRateOverLife);
    EXPECT_FALSE(definition.HasRotation);
}

TEST(ParticleEmitterDefinition, DeprecatedModulesAreConvertedFromTheBackDroppedAndNeverWritten)
{
    // The log is a static vector shared between tests, so earlier entries are removed first.
    Converted.clear();
    auto definition = Read("<object><object class='CTestParticleModule_OldA'/><object class='CTestParticleModule_OldB'/>"
                           "<object class='CParticleModule_PositionOverTime'/>"
                           "<object class='CParticleModule_ColorOverLifeSimple'/></object>");
    // OldA stands before OldB in the file, so B before A shows the walk from the back. That
    // direction keeps the positions still to be visited valid when a converted module is dropped.
    EXPECT_EQ(Converted, (std::vector<std::string>{"B", "A"}));
    // The two old modules of the engine leave a ColorOverLife, an InitialPosition and a Force behind.
    EXPECT_EQ(ClassesOf(definition->GetTickModuleList()),
              (std::vector<std::string>{"CParticleModule_ColorOverLife", "CParticleModule_Force"}));

    CXmlElement written(CString("object"));
    definition->WriteToXML(written, false);
    std::vector<std::string> classes;
    for (const CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
        if (child->hasTagName("object"))
            classes.push_back(Attribute(*child, "class"));
    // Setup modules are written before tick modules, each group in list order, and the four
    // deprecated classes are gone.
    EXPECT_EQ(classes, (std::vector<std::string>{"CParticleModule_InitialPosition", "CParticleModule_ColorOverLife",
                                                 "CParticleModule_Force"}));
}

TEST(ParticleEmitterDefinition, EveryModuleClassNamesItsListPropertyAndFriendlyName)
{
    // What a module class has to report about itself: its list, the property it works on, the name
    // shown to people and whether it is converted on loading.
    struct Case
    {
        const char* Class;
        int Tick;
        const char* Property;
        const char* Friendly;
        bool Deprecated;
    };
    // Names are spelled out instead of taken from the classes, because saved files refer to
    // modules by class name and a renamed class would no longer be found. A new module class needs
    // a row here.
    const Case cases[] = {
        {"CParticleModule_InitialAge", 0, "Age", "Initial Age", false},
        {"CParticleModule_InitialPosition", 0, "Position", "Initial Position", false},
        {"CParticleModule_InitialVelocity", 0, "Velocity", "Initial Velocity", false},
        {"CParticleModule_ConstantSize", 0, "Size", "Constant Size", false},
        {"CParticleModule_ConstantColor", 0, "Color", "Constant Color", false},
        {"CParticleModule_ConstantRotation", 0, "Rotation", "Constant Rotation", false},
        {"CParticleModule_PositionOverTime", 1, "Position", "Position Over Time", true},
        {"CParticleModule_ColorOverLifeSimple", 1, "Color", "Color Over Life - Simple", true},
        {"CParticleModule_SizeOverLife", 1, "Size", "Size Over Life", false},
        {"CParticleModule_ColorOverLife", 1, "Color", "Color Over Life", false},
        {"CParticleModule_RotationOverLife", 1, "Rotation", "Rotation Over Life", false},
        {"CParticleModule_RotationRateOverLife", 1, "Rotation", "Rotation Rate Over Life", false},
        {"CParticleModule_RotationByVelocity", 1, "Rotation", "Rotation By Velocity", false},
        {"CParticleModule_Orbit", 1, "Position", "Orbit", false},
        {"CParticleModule_Force", 1, "Velocity", "Force", false},
        {"CParticleModule_Bounce", 1, "Velocity", "Bounce", false},
        {"CParticleModule_Flipbook", 1, "UV", "Flipbook", false},
    };
    for (const Case& c : cases)
    {
        // The class is created by name through the class manager, so a class that was not
        // registered fails here. The caller owns the result, hence the unique_ptr around the base
        // pointer.
        std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(CString(c.Class)));
        auto* module = dynamic_cast<CParticleModuleBase*>(made.get());
        ASSERT_NE(module, nullptr) << c.Class;
        EXPECT_EQ(module->TickModule, c.Tick) << c.Class;
        EXPECT_EQ(std::string(module->PropertyName.c_str()), c.Property) << c.Class;
        EXPECT_EQ(std::string(module->GetFriendlyName().c_str()), c.Friendly) << c.Class;
        EXPECT_EQ(module->Deprecated, c.Deprecated) << c.Class;
    }
    // The base is registered but its factory makes nothing, so an element naming it adds no
    // module.
    EXPECT_EQ(CClass::GetClassManager()->GetClassFromName(CString("CParticleModuleBase"))->GetFactory()(), nullptr);
}

TEST(ParticleSystemResource, SetEmitterGrowsWithEmptyEntriesThatAreNotWritten)
{
    CResourceObject_ParticleSystem system(CString("fx/grow.ptx"));
    auto* definition = new CParticleEmitterDefinition(CIndexedString(CString("Emitter"), 0));
    // Writing to index 3 of an empty resource makes four entries, with 0 to 2 left empty. Code
    // that walks the entries has to expect null.
    system.SetEmitter(3, definition);
    EXPECT_EQ(system.GetNumEmitters(), 4);
    EXPECT_EQ(system.GetEmitter(0), nullptr);
    EXPECT_EQ(system.GetEmitter(3), definition);
    // An index outside the range, on either side, yields null just like an empty entry, so a null
    // result alone does not tell the two apart.
    EXPECT_EQ(system.GetEmitter(4), nullptr);
    EXPECT_EQ(system.GetEmitter(-1), nullptr);
    CXmlElement written(CString("object"));
    system.WriteToXML(written, false);
    int emitters = 0;
    for (const CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
        emitters += child->hasTagName("object") ? 1 : 0;
    // The three empty entries are left out of the file. The definition at index 3 would therefore
    // come back at index 0 after saving and loading.
    EXPECT_EQ(emitters, 1);

    // Negative indices are reported and change nothing; inserting past the end fills with empty entries.
    const std::string log = CaptureStdoutOf([&] {
        system.SetEmitter(-1, nullptr);
        system.InsertEmitter(-2, nullptr);
    });
    EXPECT_EQ(CountOccurrences(log, "Negative particle emitter index"), 2u);
    EXPECT_EQ(system.GetNumEmitters(), 4);
    auto* inserted = new CParticleEmitterDefinition(CIndexedString(CString("Emitter"), 1));
    // Four entries exist, so 4 and 5 are filled with empty ones and the new definition lands at 6,
    // which makes seven.
    system.InsertEmitter(6, inserted);
    EXPECT_EQ(system.GetNumEmitters(), 7);
    EXPECT_EQ(system.GetEmitter(6), inserted);
    system.InsertEmitter(0, nullptr);
    // Inserting at the front moved the first definition from index 3 to 4 and brought the count to
    // eight.
    EXPECT_EQ(system.GetEmitter(4), definition);
    EXPECT_EQ(CountOccurrences(CaptureStdoutOf([&] { system.AddEmitter(nullptr); }), "new_emitter"), 1u);
    // The null passed to AddEmitter was reported but still took a place, hence nine entries.
    EXPECT_EQ(system.GetNumEmitters(), 9);
}

TEST(ParticleSystemResource, DeletingADefinitionDestroysItWhoeverHoldsItAndItsEmitterSeesNone)
{
    CResourceObject_ParticleSystem system(CString("fx/owned.ptx"));
    auto* first = new CParticleEmitterDefinition(CIndexedString(CString("Emitter"), 0));
    first->EmissionRate = 0.0f;
    system.AddEmitter(first);
    auto* second = new CParticleEmitterDefinition(CIndexedString(CString("Emitter"), 1));
    second->EmissionRate = 0.0f;
    system.AddEmitter(second);
    // An extra holder, there to show that it cannot keep the definition alive once the resource
    // deletes it.
    CSmartPointer<CParticleEmitterDefinition> held = first;
    CSmartPointer<CParticleSystemData> instance = new CParticleSystemData(system);
    ASSERT_EQ(instance->GetNumEmitters(), 2u);

    // The definition is destroyed although held still points to it, and the smart pointers to it
    // read null afterwards. The raw pointer first is dangling from here on.
    system.DeleteEmitter(0);
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_EQ(instance->GetEmitter(0)->GetDefinition(), nullptr);
    // The second definition is now entry 0 of the resource, while the instance keeps it at emitter
    // 1. The indices of the two no longer agree.
    EXPECT_EQ(system.GetNumEmitters(), 1);
    // An emitter without definition neither runs nor finishes.
    EXPECT_EQ(instance->Update(0.1f), 0u);
    EXPECT_FALSE(instance->GetEmitter(0)->IsFinished());

    // Letting go only removes the entry.
    CSmartPointer<CParticleEmitterDefinition> kept = second;
    system.RemoveEmitter(0);
    EXPECT_EQ(system.GetNumEmitters(), 0);
    EXPECT_EQ(kept.Get(), second);
    // Unlike deletion, removal leaves the definition intact, and the running emitter goes on using
    // it.
    EXPECT_EQ(instance->GetEmitter(1)->GetDefinition(), second);
}

TEST(ParticleSystemResource, ReadingReusesEntriesOfTheSameClassAndSkipsOtherClasses)
{
    CResourceObject_ParticleSystem system(CString("fx/read.ptx"));
    auto* reused = new CParticleEmitterDefinition(CIndexedString(CString("Emitter"), 0));
    system.AddEmitter(reused);
    CaptureStdoutOf([&] {
        // The element of another class is skipped without using up an entry, so the first matching
        // element is read into entry 0 and the second makes a new entry.
        system.ReadFromXML(*ParseXml("<object class='CResourceObject_ParticleSystem'>"
                                     "<object class='CWorldObject'/>"
                                     "<object class='CParticleEmitterDefinition' MaxParticles='4'/>"
                                     "<object class='CParticleEmitterDefinition' Enabled='0'/></object>"));
    });
    ASSERT_EQ(system.GetNumEmitters(), 2);
    // The same object is still there with its new limit of 4, so pointers that running emitters
    // hold to it stay good when the file is read again.
    EXPECT_EQ(system.GetEmitter(0), reused);
    EXPECT_EQ(reused->MaxParticles, 4);
    // A disabled definition gets no emitter.
    EXPECT_EQ(CParticleSystemData(system).GetNumEmitters(), 1u);
}
