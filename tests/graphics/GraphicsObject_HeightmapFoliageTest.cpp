// The foliage drawable: a fragment drawable carrying the foliage map that draws nothing, and the jitter tables it
// shares with the foliage overlay.

#include "DrawableTestSupport.h"

#include "framework/graphics/GraphicsObject_HeightmapFoliage.h"
#include "framework/graphics/ResourceObject_Heightmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// Pins down where the foliage drawable departs from the heightmap fragment drawable it derives
// from. One case constructs two instances to see that the static tables are filled by the time the
// first exists and left alone by the second. The other gives both kinds of drawable the same
// heightmap and box, draws each through the fixture's DrawAtom, compares the renderer's counters
// and then duplicates the foliage one.
class HeightmapFoliageDrawable : public DrawableTest
{
};
} // namespace

TEST(HeightmapFoliageTables, ScalesAndOffsetsAreFilledOnceWithinTheirRanges)
{
    CGraphicsObject_HeightmapFoliage first(CIndexedString(CString("first"), CIndexedString::NoNumber));
    ASSERT_TRUE(CGraphicsObject_HeightmapFoliage::DoneRandomNumbers);
    const float* scales = CGraphicsObject_HeightmapFoliage::RandomScales;
    const float* offsets = CGraphicsObject_HeightmapFoliage::RandomOffsets;
    const unsigned int n = CGraphicsObject_HeightmapFoliage::NumRandomNumbers;
    EXPECT_EQ(n, 100u);
    EXPECT_TRUE(std::all_of(scales, scales + n, [](float s) { return s >= 0.75f && s <= 1.25f; }));
    EXPECT_TRUE(std::all_of(offsets, offsets + n, [](float o) { return o >= -0.25f && o <= 0.25f; }));
    // A real copy is needed: scales points into the static table, so comparing through it later
    // would compare the table with itself.
    const std::vector<float> before(scales, scales + n);
    CGraphicsObject_HeightmapFoliage second(CIndexedString(CString("second"), CIndexedString::NoNumber));
    EXPECT_EQ(std::vector<float>(scales, scales + n), before);
}

TEST_F(HeightmapFoliageDrawable, ItDrawsNothingWhereAFragmentDrawableDrawsAndCopiesCarryTheMap)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = new CResourceObject_Heightmap(CString("h"));
    heightmap->Resize(4, 4);
    heightmap->SetHorizontalScale(10.0f);
    heightmap->SetVerticalScale(1.0f);
    CSmartPointer<CResourceObject_Texture> map = new CResourceObject_Texture(CString("map"), 4, 4, PF_RGB888);
    // With cells of 10 this box reaches into two cells of one row, so there is a strip to draw and
    // foliage's zero cannot come from an empty fragment.
    const C3DBox box(C3DVector(5, 5, 0), C3DVector(15, 9, 0));

    CGraphicsObject_HeightmapFragment fragments(CIndexedString(CString("fragments"), CIndexedString::NoNumber));
    CGraphicsObject_HeightmapFoliage foliage(CIndexedString(CString("foliage"), CIndexedString::NoNumber));
    // The cast gives both list entries the same pointer type, which the braced list needs.
    for (CGraphicsObject_HeightmapFragment* drawable :
         {&fragments, static_cast<CGraphicsObject_HeightmapFragment*>(&foliage)})
    {
        drawable->SetHeightMap(heightmap.Get());
        drawable->AddFragment(box);
    }
    foliage.SetFoliageMap(map.Get());
    CClientRenderer::ResetRenderStats();
    DrawAtom(fragments, nullptr);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 1u);
    // The counters are static and add up, so without this reset the fragment's draw would still
    // show in foliage's result.
    CClientRenderer::ResetRenderStats();
    DrawAtom(foliage, nullptr);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 0u);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[1], 0u);

    // Duplicate hands ownership to the caller through a base pointer; the cast below only checks
    // that the foliage type survived.
    std::unique_ptr<CGraphicsObjectBase> copy(foliage.Duplicate());
    auto* copied = dynamic_cast<CGraphicsObject_HeightmapFoliage*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetFoliageMap(), map.Get());
    EXPECT_EQ(copied->GetHeightMap(), heightmap.Get());
    ASSERT_EQ(copied->GetFragments().size(), 1u);
    EXPECT_EQ(copied->GetFragmentBounds().Max, C3DVector(15, 9, 0));
}
