// Terrain materials: what reading merges into the foliage list, the slope material's copy, the written form read back
// and the pick of a foliage type by density.

#include "GraphicsTestSupport.h"

#include "framework/core/ClassManager.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_TerrainMaterial.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/FileReaders/FileReader_TerrainMaterial.h"
#include "support/CheckReports.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Fixture for the terrain material tests, with helpers to create a material and to feed it XML.
// Read can be called repeatedly on one material, which is how the tests see what a later read
// merges, replaces or leaves alone.
class TerrainMaterial : public ResourceFileTest
{
protected:
    // Made as a ".tmat" file makes it: by class name.
    static CSmartPointer<CResourceObject_TerrainMaterial> Made()
    {
        // The cast is unchecked, so the name passed here must belong to the class that the pointer
        // is cast to.
        return static_cast<CResourceObject_TerrainMaterial*>(
            CClass::GetClassManager()->CreateClassFromName(CString("CResourceObject_TerrainMaterial")));
    }

    // Wraps the children in an object element and reads them into the existing material. It
    // returns whatever was printed, so an empty result means that the read raised no warning.
    static std::string Read(CResourceObject_TerrainMaterial& material, const std::string& children)
    {
        const auto root = ParseXml("<object class=\"CResourceObject_TerrainMaterial\">" + children + "</object>");
        return CaptureStdoutOf([&] { material.ReadFromXML(*root); });
    }
};

// The values of an entry that no element has touched. The tests also use them to recognise entries
// that were added just to fill a gap in the list.
void ExpectDefaults(const CResourceObject_TerrainMaterial::CFoliageData& entry)
{
    EXPECT_FLOAT_EQ(entry.Height, 90.0f);
    EXPECT_FLOAT_EQ(entry.Width, 60.0f);
    EXPECT_FLOAT_EQ(entry.Density, 1.0f);
    EXPECT_TRUE(entry.Enabled);
    EXPECT_FALSE(entry.Material);
}
} // namespace

TEST_F(TerrainMaterial, TheFactoryGivesOneDefaultFoliageTypeAndTheNamedConstructorNone)
{
    CSmartPointer<CResourceObject_TerrainMaterial> made = Made();
    ASSERT_TRUE(made);
    ASSERT_EQ(made->GetFoliageTypes().size(), 1u);
    ExpectDefaults(made->GetFoliageTypes()[0]);
    EXPECT_FLOAT_EQ(made->GetTextureTileSize(), 80.0f);
    // The default entry has Enabled set, yet HasFoliage is false. The flag in the entry is
    // therefore not enough; in these tests it turns true once an enabled element has been read.
    EXPECT_FALSE(made->HasFoliage());

    CSmartPointer<CResourceObject_TerrainMaterial> named = new CResourceObject_TerrainMaterial(CString("named"));
    EXPECT_TRUE(named->GetFoliageTypes().empty());
    EXPECT_FLOAT_EQ(named->GetTextureTileSize(), 80.0f);
}

TEST_F(TerrainMaterial, OnlyEnabledFoliageIsReadAndAHigherIndexLengthensTheList)
{
    CSmartPointer<CResourceObject_TerrainMaterial> material = Made();
    // Without "enabled" the element is skipped whole.
    EXPECT_EQ(Read(*material, "<Foliage index=\"2\" height=\"5\"/><Foliage enabled=\"false\" index=\"0\" width=\"3\"/>"),
              "");
    EXPECT_FALSE(material->HasFoliage());
    ASSERT_EQ(material->GetFoliageTypes().size(), 1u);
    ExpectDefaults(material->GetFoliageTypes()[0]);
    // Skipped elements leave the change counter alone, so listeners to it see no difference.
    EXPECT_EQ(material->GetChangeCount(), 0);

    // The element and attribute names are in another case than above and are still recognised.
    // Index 3 on a list of one makes four entries, with 1 and 2 filled by defaults.
    Read(*material, "<FOLIAGE Enabled=\"true\" index=\"3\" height=\"12\" width=\"7\" density=\"0.25\"/>");
    EXPECT_TRUE(material->HasFoliage());
    const auto& types = material->GetFoliageTypes();
    ASSERT_EQ(types.size(), 4u);
    ExpectDefaults(types[1]);
    ExpectDefaults(types[2]);
    EXPECT_FLOAT_EQ(types[3].Height, 12.0f);
    EXPECT_FLOAT_EQ(types[3].Width, 7.0f);
    EXPECT_FLOAT_EQ(types[3].Density, 0.25f);
    // One element counts as one change, however many entries it added to the list.
    EXPECT_EQ(material->GetChangeCount(), 1);
}

TEST_F(TerrainMaterial, ANegativeOrHugeFoliageIndexIsIgnoredWithALine)
{
    CSmartPointer<CResourceObject_TerrainMaterial> material = Made();
    // One index below the range and one at the top of a 32-bit signed integer, where the list size
    // it asks for (index + 1) would no longer fit that type.
    for (const char* index : {"-1", "2147483647"})
    {
        const std::string log = Read(*material, std::string("<Foliage enabled=\"1\" index=\"") + index + "\"/>");
        EXPECT_NE(log.find("WARNING: terrain material "), std::string::npos) << log;
        EXPECT_NE(log.find(std::string("foliage index ") + index + " ignored"), std::string::npos) << log;
    }
    // The list keeps its single factory entry, so a refused index neither adds an entry nor
    // switches foliage on.
    EXPECT_EQ(material->GetFoliageTypes().size(), 1u);
    EXPECT_FALSE(material->HasFoliage());
}

TEST_F(TerrainMaterial, ReadingAnEntryAgainWithoutAMaterialDropsItsMaterialAndKeepsItsMesh)
{
    CSmartPointer<CResourceObject_TerrainMaterial> material = Made();
    Read(*material, "<Foliage enabled=\"true\" index=\"0\"><Material/><Mesh resource=\"\"/></Foliage>");
    auto& entry = material->GetFoliageTypes()[0];
    EXPECT_TRUE(entry.Material);
    // An element with two children brings the count to 3. The childless one read further down adds
    // just 1, giving 4.
    EXPECT_EQ(material->GetChangeCount(), 3);
    // A mesh set by hand gives a known pointer, so the test can tell that the second read kept
    // this very object.
    CSmartPointer<CResourceObject_SegmentedMesh> mesh = new CResourceObject_SegmentedMesh(CString("grass"));
    entry.Mesh = mesh;

    Read(*material, "<Foliage enabled=\"true\" index=\"0\" density=\"2\"/>");
    // The second element has no Material child, and that clears the material. The mesh, also not
    // mentioned, stays: the two children are not treated alike.
    EXPECT_FALSE(material->GetFoliageTypes()[0].Material);
    EXPECT_EQ(material->GetFoliageTypes()[0].Mesh.Get(), mesh.Get());
    EXPECT_FLOAT_EQ(material->GetFoliageTypes()[0].Density, 2.0f);
    EXPECT_EQ(material->GetChangeCount(), 4);
}

TEST_F(TerrainMaterial, TheSlopeMaterialIsACopyOfItsBaseOverriddenByTheElement)
{
    CSmartPointer<CResourceObject_TerrainMaterial> material = Made();
    Read(*material, "<SlopeMaterial resource=\"\"/><Material/>");
    ASSERT_NE(material->GetSlopeMaterial(), nullptr);
    // Being a separate object matters because the element's overrides are applied to it. On the
    // shared default material they would reach everything that uses it.
    EXPECT_NE(material->GetSlopeMaterial(), CSceneGraph::GetDefaultMaterial());
    ASSERT_NE(material->GetMaterial(), nullptr);

    // A base that cannot be had falls back to the default material, copied too.
    Read(*material, "<SlopeMaterial resource=\"resources/missing.mat\"/>");
    EXPECT_NE(material->GetSlopeMaterial(), nullptr);
    EXPECT_NE(material->GetSlopeMaterial(), CSceneGraph::GetDefaultMaterial());
}

TEST_F(TerrainMaterial, WrittenAndReadBackDisabledEntriesAreDroppedAndEnabledOnesGetAnEmptyMaterial)
{
    CSmartPointer<CResourceObject_TerrainMaterial> material = Made();
    Read(*material, "<Foliage enabled=\"true\" index=\"1\" height=\"40\"/>");
    // Entry 0 is switched off and given a density other than the default 1. If the writer stored
    // it anyway, the 5 would show up in ExpectDefaults after reading back.
    material->GetFoliageTypes()[0].Enabled = false;
    material->GetFoliageTypes()[0].Density = 5.0f;
    ASSERT_TRUE(material->WriteToFile(CFile("resources/t/written.tmat")));

    CFileReader_TerrainMaterial reader;
    CSmartPointer<CResourceObject_TerrainMaterial> back;
    // Reading may print, and the text is of no interest here, so it is swallowed.
    CaptureStdoutOf([&] {
        back = static_cast<CResourceObject_TerrainMaterial*>(reader.ReadFile(CFile("resources/t/written.tmat")));
    });
    ASSERT_TRUE(back);
    // The disabled entry 0 stays the factory's default; entry 1 comes back enabled with an empty material of its own.
    ASSERT_EQ(back->GetFoliageTypes().size(), 2u);
    ExpectDefaults(back->GetFoliageTypes()[0]);
    EXPECT_FLOAT_EQ(back->GetFoliageTypes()[1].Height, 40.0f);
    EXPECT_TRUE(back->GetFoliageTypes()[1].Material);
    EXPECT_TRUE(back->HasFoliage());
    // Written without a material: the empty "Material" child still makes one.
    EXPECT_NE(back->GetMaterial(), nullptr);
}

TEST_F(TerrainMaterial, ARandomFoliageTypeIsPickedByDensity)
{
    CSmartPointer<CResourceObject_TerrainMaterial> material = new CResourceObject_TerrainMaterial(CString("m"));
    // An empty list also gives 0. The result is thus not proof that an entry exists, and the list
    // size has to be checked before indexing with it.
    EXPECT_EQ(material->GetRandomFoliageType(0.5f), 0u);
    // Both new entries start with the default density 1. Raising the second to 3 gives a total of
    // 4, so entry 0 takes the first quarter of the range and entry 1 the rest.
    material->GetFoliageTypes().resize(2);
    material->GetFoliageTypes()[1].Density = 3.0f;
    // r is scaled by the total: 0.2 gives 0.8, below the 1 of entry 0, while 0.26 gives 1.04 and
    // reaches entry 1. Values outside 0 to 1, and 1 itself, fall back to entry 0 and not to the
    // last entry.
    const struct
    {
        float R;
        unsigned int Index;
    } cases[] = {{0.5f, 1}, {1.0f, 0}, {0.0f, 0}, {0.2f, 0}, {0.26f, 1}, {-4.0f, 0}, {9.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(material->GetRandomFoliageType(c.R), c.Index) << c.R;
    // The first entry with a density above 0 takes r = 0.
    material->GetFoliageTypes()[0].Density = 0.0f;
    // Entry 0 covers no part of the range now, so even r = 0 must pass over it.
    EXPECT_EQ(material->GetRandomFoliageType(0.0f), 1u);
}

TEST_F(TerrainMaterial, AFoliageMaterialPastTheListIsReportedAndNull)
{
    CSmartPointer<CResourceObject_TerrainMaterial> material = Made();
    Read(*material, "<Foliage enabled=\"true\" index=\"0\"><Material/></Foliage>");
    EXPECT_EQ(material->GetFoliageMaterial(0), material->GetFoliageTypes()[0].Material.Get());
    // Starts as a real pointer, so that the null seen below can only come from the call.
    CResourceObject_Material* past = material->GetFoliageTypes()[0].Material.Get();
    // The list has one entry, which makes 1 the first index past it.
    const std::string log = CaptureStdoutOf([&] { past = material->GetFoliageMaterial(1); });
    EXPECT_EQ(past, nullptr);
    EXPECT_EQ(WithoutCheckDetails(log), "Assert!\n");
}
