// Terrain resources: new points, painting with and without normalising and its weight-sum report, the change counter,
// interpolated weights at the edges, resizing, colours outside the grid and the material list.

#include "GraphicsTestSupport.h"

#include "framework/graphics/ResourceObject_Terrain.h"
#include "framework/graphics/ResourceObject_TerrainMaterial.h"
#include "support/CheckReports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using CPoint = CResourceObject_Terrain::CTerrainPoint;

// Counts matches that do not overlap, since each search starts behind the previous match. what
// must not be empty: the search would then find the same place again and the loop would not end.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Reads one point's slots and compares them in order, weights exactly. For a position outside the
// grid the expected lists are empty.
void ExpectPoint(const CResourceObject_Terrain& terrain, unsigned int x, unsigned int y,
                 const std::vector<unsigned int>& indices, const std::vector<float>& weights)
{
    std::vector<unsigned int> readIndices;
    std::vector<float> readWeights;
    terrain.GetMaterialsAtPosition(x, y, readIndices, readWeights);
    EXPECT_EQ(readIndices, indices) << x << "," << y;
    EXPECT_EQ(readWeights, weights) << x << "," << y;
}
} // namespace

TEST(TerrainResource, ANewGridHasOneEmptyWhiteSlotPerPointAndNoChanges)
{
    CResourceObject_Terrain terrain("t", 3, 2);
    EXPECT_EQ(terrain.GetWidth(), 3u);
    EXPECT_EQ(terrain.GetHeight(), 2u);
    EXPECT_EQ(terrain.GetLayersPerPoint(), 1u);
    EXPECT_EQ(terrain.GetChangeCount(), 0);
    // No material is in the list yet, although the points below already name index 0. That index
    // comes with weight 0, so it stands for an empty slot.
    EXPECT_EQ(terrain.GetNumMaterials(), 0u);
    for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 0; x < 3; ++x)
        {
            ExpectPoint(terrain, x, y, {0}, {0.0f});
            const CColor& color = terrain.GetColor(x, y);
            EXPECT_EQ(std::vector<float>({color.r, color.g, color.b, color.a}), std::vector<float>({1, 1, 1, 1}));
        }
    // With a width of 3 the columns run from 0 to 2, so x = 3 is the first one outside.
    ExpectPoint(terrain, 3, 0, {}, {});
}

TEST(TerrainResource, FillingAppendsTheMaterialOnceCountsEveryPointAndReportsASumThatMissesOne)
{
    CSmartPointer<CResourceObject_TerrainMaterial> m = new CResourceObject_TerrainMaterial(CString("m"));
    CResourceObject_Terrain terrain("t", 3, 2);
    EXPECT_EQ(CaptureStdoutOf([&] { terrain.FillMaterial(1.0f, *m); }), "");
    EXPECT_EQ(terrain.GetNumMaterials(), 1u);
    EXPECT_EQ(terrain.GetMaterialIndex(*m), 0);
    // A fill counts one change per point, and 3 x 2 points make 6. The material added to the list
    // on the way is not counted on top.
    EXPECT_EQ(terrain.GetChangeCount(), 6);
    ExpectPoint(terrain, 2, 1, {0}, {1.0f});

    // Every point has one slot, so its weight sum is 0.5 and misses 1 by far more than the
    // tolerance of 0.001. That gives one report for each of the six points.
    const std::string log = CaptureStdoutOf([&] { terrain.FillMaterial(0.5f, *m); });
    EXPECT_EQ(Count(WithoutCheckDetails(log), "Assert!\n"), 6) << log;
    // Each report names the failed check and where it is.
    EXPECT_EQ(Count(log, "Assert! fabs(total_weight-1.f)<0.001f failed at library/src/framework/graphics/"
                         "ResourceObject_Terrain:"),
              6)
        << log;
    EXPECT_EQ(terrain.GetNumMaterials(), 1u);
    EXPECT_EQ(terrain.GetChangeCount(), 12);
    // The report does not stop the change: the weight of 0.5 is stored all the same.
    ExpectPoint(terrain, 1, 1, {0}, {0.5f});
    // Weights are clamped before they are set.
    CaptureStdoutOf([&] { terrain.ApplyMaterialAtPosition(0, 0, 7.0f, *m); });
    ExpectPoint(terrain, 0, 0, {0}, {1.0f});
}

TEST(TerrainResource, APointsSlotsTakeAWeightByMaterialElseTheLightestGivesWay)
{
    CPoint point;
    point.MaterialIndices = {2};
    point.Weights = {0.9f};
    // With a single slot the old material gives way whatever its weight, here 0.9 against 0.3. The
    // false leaves the weights as they are, without sharing out the rest.
    point.SetMaterialWeight(5, 0.3f, false);
    EXPECT_EQ(point.MaterialIndices, std::vector<unsigned int>{5});
    EXPECT_EQ(point.Weights, std::vector<float>{0.3f});

    // Two slots: the lightest takes a new material, the first of equal ones; weights of 2 or more never count.
    point.MaterialIndices = {1, 2, 3};
    point.Weights = {0.5f, 0.25f, 0.25f};
    // The lightest weight, 0.25, is held by slots 1 and 2. The first of them is taken, so 7
    // replaces material 2 and material 3 stays.
    point.SetMaterialWeight(7, 0.5f, false);
    EXPECT_EQ(point.MaterialIndices, (std::vector<unsigned int>{1, 7, 3}));
    // No weight here is below 2, so the search finds no lightest slot and the new material lands
    // in slot 0, although slot 2 has the smallest value.
    point.Weights = {2.5f, 3.0f, 2.0f};
    point.SetMaterialWeight(8, 0.1f, false);
    EXPECT_EQ(point.MaterialIndices, (std::vector<unsigned int>{8, 7, 3}));

    // Normalising shares the rest among the others in their proportions.
    point.MaterialIndices = {1, 2, 3};
    point.Weights = {0.2f, 0.2f, 0.6f};
    // Raising material 1 to 0.6 leaves 0.4 for the others. They held 0.2 and 0.6, together 0.8, so
    // both are halved to 0.1 and 0.3. The sum is 1 again, hence no report.
    EXPECT_EQ(CaptureStdoutOf([&] { point.SetMaterialWeight(1, 0.6f, true); }), "");
    EXPECT_NEAR(point.Weights[1], 0.1f, 1e-6f);
    EXPECT_NEAR(point.Weights[2], 0.3f, 1e-6f);
    EXPECT_EQ(point.GetStrongestMaterial(), 1u);
    point.Weights = {0.3f, 0.3f, 0.3f};
    // With equal weights the first slot wins.
    EXPECT_EQ(point.GetStrongestMaterial(), 1u);
    EXPECT_FLOAT_EQ(point.GetMaterialWeight(3), 0.3f);
    // A material that is in none of the slots has weight 0, the same answer as for one painted
    // with 0.
    EXPECT_FLOAT_EQ(point.GetMaterialWeight(4), 0.0f);
}

TEST(TerrainResource, InterpolatedWeightsRepeatTheLastColumnAndReadTheFirstForNegativePositions)
{
    CResourceObject_Terrain terrain("t", 3, 2);
    // Gives material 0 a different weight at each point: 0.1, 0.4, 0.7 in the first row and 0.15,
    // 0.45, 0.75 in the second. Any mix-up of columns or rows changes the result.
    for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 0; x < 3; ++x)
            terrain.SetMaterialWeightAtPosition(x, y, 0.1f + 0.3f * x + 0.05f * y, 0);
    // At (0.5, 0) the result is halfway between 0.1 and 0.4, which is 0.25; at (0.5, 0.5) it is
    // the mean of 0.25 and 0.3. Past the last column but below the width, 2.5 repeats 0.7. From x
    // = 3 or y = 2 on the position is outside and gives 0.
    const struct
    {
        float X, Y, Weight;
    } cases[] = {
        {2.5f, 0.0f, 0.7f},  {-3.0f, 0.0f, 0.1f}, {0.5f, 0.0f, 0.25f}, {0.5f, 0.5f, 0.275f},
        {2.0f, 1.5f, 0.75f}, {3.0f, 0.0f, 0.0f},  {0.0f, 2.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(terrain.GetInterpolatedValue(0, c.X, c.Y), c.Weight, 1e-6f) << c.X << "," << c.Y;
    EXPECT_FLOAT_EQ(terrain.GetInterpolatedValue(4, 1.0f, 1.0f), 0.0f);
}

TEST(TerrainResource, ResizingKeepsPointsAtTheirPlaceAndARefusedSizeEmptiesTheGrid)
{
    CResourceObject_Terrain terrain("t", 3, 2);
    // Marks the last point of the grid. Counted row by row it is number 5 at width 3 but number 6
    // at width 4, so a resize must place points by x and y, not by their running number.
    terrain.SetMaterialWeightAtPosition(2, 1, 0.5f, 4);
    terrain.SetColor(1, 1, CColor(0.5f, 0.0f, 0.0f, 1.0f));
    const int changes = terrain.GetChangeCount();
    terrain.Resize(4, 3);
    EXPECT_EQ(terrain.GetChangeCount(), changes + 1);
    ExpectPoint(terrain, 2, 1, {4}, {0.5f});
    ExpectPoint(terrain, 3, 2, {0}, {0.0f});
    EXPECT_FLOAT_EQ(terrain.GetColor(1, 1).r, 0.5f);
    terrain.Resize(3, 2);
    ExpectPoint(terrain, 2, 1, {4}, {0.5f});
    // Shrinking drops the marked point, so its position reads as outside the grid afterwards.
    terrain.Resize(1, 1);
    ExpectPoint(terrain, 0, 0, {0}, {0.0f});
    ExpectPoint(terrain, 2, 1, {}, {});

    // The product of the two sides is 2 to the power of 32, which wraps to 0 in 32 bits. The size
    // is refused and the grid ends up with no points at all.
    terrain.Resize(0x10000u, 0x10000u);
    EXPECT_EQ(terrain.GetWidth(), 0u);
    EXPECT_EQ(terrain.GetHeight(), 0u);
    // Four calls to Resize were made since the count was taken, and the refused one counts as
    // well.
    EXPECT_EQ(terrain.GetChangeCount(), changes + 4);
}

TEST(TerrainResource, OutsideTheGridColoursReadClearAndSettersCountNothing)
{
    CSmartPointer<CResourceObject_TerrainMaterial> m = new CResourceObject_TerrainMaterial(CString("m"));
    CResourceObject_Terrain terrain("t", 2, 2);
    // The three calls each aim just or well outside the 2 x 2 grid: by column, by row and by both.
    terrain.SetColor(2, 0, CColor(1, 0, 0, 1));
    terrain.SetMaterialWeightAtPosition(0, 2, 1.0f, 0);
    terrain.ApplyMaterialAtPosition(5, 5, 1.0f, *m);
    EXPECT_EQ(terrain.GetChangeCount(), 0);
    // ApplyMaterialAtPosition must look at the position before it adds the material; otherwise a
    // miss would still lengthen the list.
    EXPECT_EQ(terrain.GetNumMaterials(), 0u);
    const CColor& outside = terrain.GetColor(2, 0);
    // Outside reads as transparent black, which differs from the opaque white of a new point.
    EXPECT_EQ(std::vector<float>({outside.r, outside.g, outside.b, outside.a}), std::vector<float>({0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(terrain.GetValue(0u, 2, 0), 0.0f);
    EXPECT_EQ(terrain.GetStrongestMaterial(2, 0), nullptr);
    terrain.SetColor(1, 1, CColor(0, 1, 0, 1));
    EXPECT_EQ(terrain.GetChangeCount(), 1);
}

TEST(TerrainResource, TheMaterialListAppendsTwiceFindsTheFirstAndSetsByIndex)
{
    CSmartPointer<CResourceObject_TerrainMaterial> m = new CResourceObject_TerrainMaterial(CString("m"));
    CSmartPointer<CResourceObject_TerrainMaterial> n = new CResourceObject_TerrainMaterial(CString("n"));
    CResourceObject_Terrain terrain("t", 1, 1);
    EXPECT_EQ(terrain.GetMaterialIndex(*m), -1);
    EXPECT_EQ(terrain.AddMaterial(*m), 0);
    // AddMaterial does not search for an earlier entry, unlike painting, which reuses the one it
    // finds. The lookup then returns the first of the two.
    EXPECT_EQ(terrain.AddMaterial(*m), 1);
    EXPECT_EQ(terrain.GetMaterialIndex(*m), 0);
    // Adding materials leaves the change counter at 0, whereas both calls of SetMaterial below are
    // counted.
    EXPECT_EQ(terrain.GetChangeCount(), 0);
    EXPECT_FLOAT_EQ(terrain.GetValue(*n, 0, 0), 0.0f);

    // Inside a longer list the entry is replaced; past it the list grows with empty entries.
    terrain.SetMaterial(0, *n);
    EXPECT_EQ(terrain.GetMaterial(0), n.Get());
    EXPECT_EQ(terrain.GetNumMaterials(), 2u);
    // Index 3 on a list of two makes four entries. Entry 2 is the gap, which is why a null must be
    // expected even inside the list.
    terrain.SetMaterial(3, *m);
    EXPECT_EQ(terrain.GetNumMaterials(), 4u);
    EXPECT_EQ(terrain.GetMaterial(2), nullptr);
    EXPECT_EQ(terrain.GetMaterial(9), nullptr);
    EXPECT_EQ(terrain.GetChangeCount(), 2);

    // A strongest material index past the list gives none.
    terrain.SetMaterialWeightAtPosition(0, 0, 1.0f, 7);
    // A point accepts any index as its material, here 7 in a list of four, so the check has to
    // happen when the material is looked up.
    EXPECT_EQ(terrain.GetStrongestMaterial(0, 0), nullptr);
    terrain.SetMaterialWeightAtPosition(0, 0, 1.0f, 3);
    EXPECT_EQ(terrain.GetStrongestMaterial(0, 0), m.Get());
    EXPECT_FLOAT_EQ(terrain.GetValue(*m, 0, 0), 0.0f); // the first entry of m is 1, the point holds 3
}
