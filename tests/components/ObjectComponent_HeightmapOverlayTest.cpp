// Heightmap overlays: a keyed set of world boxes handed to a fragment drawable over the ground collider's heightmap,
// and the shadow overlay's material and shared disc texture.

#include "PhysicsBodySupport.h"

#include "framework/components/ObjectComponent_HeightmapOverlay.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/components/ObjectComponent_HeightmapShadowOverlay.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Texture.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
// Follows world boxes from an overlay's keyed set to the drawable that shows them on the ground.
// Attaching an overlay to an object in the world creates the drawable and binds it to the
// heightmap of the object's collider, whichever of the two comes first. AddFragment and
// RemoveFragment only change the set and mark it dirty; Update then rebuilds the drawable's list
// in the heightmap's own frame. The shadow overlay goes through the same steps and adds its
// material, a shared texture and a drawable with culling off.
class HeightmapOverlayTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        Heightmap = new CResourceObject_Heightmap(CString("valley"));
        // 4 samples 10 apart span 30 by 30 units, so with the ground at (100, 200) the boxes up to
        // (130, 230) just fit.
        Heightmap->Resize(4, 4);
        Heightmap->SetHorizontalScale(10.0f);
        Heightmap->SetVerticalScale(1.0f);
    }
    // The ground object at (100, 200, 0) with its collider on the heightmap.
    CObjectComponent_HeightmapPhysics* Ground()
    {
        auto* ground = Body<CObjectComponent_HeightmapPhysics>("<c/>", C3DVector(100, 200, 0), "ground");
        ground->SetHeightmapResource(Heightmap.Get());
        return ground;
    }
    // The overlay's type is a parameter so that the shadow overlay is named and attached in the
    // same way.
    template <class T = CObjectComponent_HeightmapOverlay> T* Overlay(CWorldObjectBase& owner)
    {
        return Attach(owner, new T(CIndexedString(CString("overlay"), CIndexedString::NoNumber)));
    }
    static C3DBox Box(float x0, float y0, float x1, float y1)
    {
        return C3DBox(C3DVector(x0, y0, 0), C3DVector(x1, y1, 0));
    }

    CSmartPointer<CResourceObject_Heightmap> Heightmap;
};
} // namespace

TEST_F(HeightmapOverlayTest, ActivationBindsTheCollidersHeightmapAndFragmentsFollowInAscendingKeyOrder)
{
    // The collider is there before the overlay, so the overlay's activation already finds a
    // heightmap to bind.
    CObjectComponent_HeightmapPhysics* ground = Ground();
    CObjectComponent_HeightmapOverlay* overlay = Overlay(*ground->GetOwner());
    CGraphicsObject_HeightmapFragment* drawable = overlay->GetFragmentDrawable();
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(overlay->GetGraphicsObject(0), drawable);
    EXPECT_EQ(overlay->GetHeightmap(), Heightmap.Get());
    EXPECT_EQ(drawable->GetHeightMap(), Heightmap.Get());
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*drawable));

    // Added out of key order; each box moves into the heightmap's frame.
    int keys[3];
    // A key is only an address; the ints are never read. Elements of one array are used because
    // their addresses are sure to ascend with the index, which makes the expected order certain.
    overlay->AddFragment(&keys[2], Box(120, 220, 130, 230));
    overlay->AddFragment(&keys[0], Box(100, 200, 110, 210));
    overlay->AddFragment(&keys[1], Box(110, 210, 120, 220));
    // Adding does not touch the drawable; the boxes reach it in the next update.
    EXPECT_TRUE(drawable->GetFragments().empty());
    overlay->Update(0.1f);
    EXPECT_FALSE(overlay->IsDirty());
    ASSERT_EQ(drawable->GetFragments().size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        // The owner's position is taken off: box 1 starts at (110, 210), less (100, 200), which
        // leaves (10, 10).
        EXPECT_EQ(drawable->GetFragments()[i].Box.Min, C3DVector(10.0f * i, 10.0f * i, 0)) << i;
        EXPECT_EQ(drawable->GetFragments()[i].Box.Max, C3DVector(10.0f * i + 10, 10.0f * i + 10, 0)) << i;
    }
}

// A shadow crossing onto a piece of ground it never lay on, beside one resting there, and moving there every frame
// takes no heap block.
TEST_F(HeightmapOverlayTest, TheFirstFragmentOnFreshGroundAndItsMovesTakeNoBlock)
{
    CObjectComponent_HeightmapOverlay* overlay = Overlay(*Ground()->GetOwner());
    ASSERT_NE(overlay->GetFragmentDrawable(), nullptr);
    // One shadow lies there still; another arrives and moves on it.
    int resting = 0, key = 0;
    // Counting starts after the setup, so the blocks for the world, collider and overlay are left
    // out. From here on, the set and the drawable's list have to manage with the room they already
    // have.
    const size_t before = AllocationCounter::Count();
    overlay->AddFragment(&resting, Box(120, 220, 125, 225));
    for (int frame = 0; frame < 10; ++frame)
    {
        // The removal has to come first, since adding a key that is present keeps its old box. In
        // frame 0 the key is still unknown and the call does nothing.
        overlay->RemoveFragment(&key);
        overlay->AddFragment(&key, Box(100.0f + frame, 200, 110.0f + frame, 210));
        overlay->Update(0.1f);
    }
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    EXPECT_EQ(overlay->GetFragmentDrawable()->GetFragments().size(), 2u);
}

TEST_F(HeightmapOverlayTest, APresentKeyKeepsItsBoxYetTheNextUpdateRebuildsWhileAnUnknownKeyChangesNothing)
{
    CObjectComponent_HeightmapOverlay* overlay = Overlay(*Ground()->GetOwner());
    CGraphicsObject_HeightmapFragment* drawable = overlay->GetFragmentDrawable();
    int key = 0, unknown = 0;
    overlay->AddFragment(&key, Box(100, 200, 110, 210));
    overlay->Update(0.1f);
    // Emptying the drawable behind the overlay's back leaves the overlay's own set alone, so
    // fragments that return can only come from a rebuild.
    drawable->ClearFragments();

    overlay->AddFragment(&key, Box(120, 220, 130, 230));
    EXPECT_TRUE(overlay->IsDirty());
    overlay->Update(0.1f);
    ASSERT_EQ(drawable->GetFragments().size(), 1u);
    // (0, 0) is the first box's corner in the heightmap's frame; had the second box been taken, it
    // would be (20, 20).
    EXPECT_EQ(drawable->GetFragments()[0].Box.Min, C3DVector(0, 0, 0));

    drawable->ClearFragments();
    overlay->RemoveFragment(&unknown);
    EXPECT_FALSE(overlay->IsDirty());
    overlay->Update(0.1f);
    // Still empty although the set holds a key: an update with nothing changed must not refill the
    // list.
    EXPECT_TRUE(drawable->GetFragments().empty());

    overlay->RemoveFragment(&key);
    EXPECT_TRUE(overlay->IsDirty());
    overlay->Update(0.1f);
    // The rebuild ran with the key gone; a key left in the set would have brought its box back.
    EXPECT_TRUE(drawable->GetFragments().empty());
    EXPECT_TRUE(overlay->GetFragments().empty());
}

TEST_F(HeightmapOverlayTest, WithoutADrawableTheSetStaysChangedAndAColliderJoiningLaterBinds)
{
    // Outside any world: no activation, so no drawable.
    CWorldObject* loose = NewObject("loose", false);
    CObjectComponent_HeightmapOverlay* overlay = Overlay(*loose);
    int key = 0;
    overlay->AddFragment(&key, Box(0, 0, 10, 10));
    overlay->Update(0.1f);
    // The change stays pending, because clearing the mark here would lose the box for a drawable
    // made later.
    EXPECT_TRUE(overlay->IsDirty());
    delete loose;

    // In the world, the collider arriving after the overlay.
    CWorldObject* ground = NewObject("ground");
    ground->SetPosition(C3DVector(100, 200, 0));
    CObjectComponent_HeightmapOverlay* late = Overlay(*ground);
    EXPECT_EQ(late->GetHeightmap(), nullptr);
    auto* collider = new CObjectComponent_HeightmapPhysics(CIndexedString(CString("physics"), CIndexedString::NoNumber));
    CaptureStdoutOf([&] { collider->ReadFromXML(*Parse("<c/>")); });
    // The heightmap goes in before the collider joins, so it is there to be read when the overlay
    // learns of the new component.
    collider->SetHeightmapResource(Heightmap.Get());
    Attach(*ground, collider);
    EXPECT_EQ(late->GetHeightmap(), Heightmap.Get());
    EXPECT_EQ(late->GetFragmentDrawable()->GetHeightMap(), Heightmap.Get());
}

TEST_F(HeightmapOverlayTest, TheShadowTextureIsOneSharedDiscFadingToBlack)
{
    CResourceObject_Texture* texture = CObjectComponent_HeightmapShadowOverlay::GetShadowTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(CObjectComponent_HeightmapShadowOverlay::GetShadowTexture(), texture);
    EXPECT_EQ(texture->GetResourceName(), CString("DefaultShadowTexture"));
    EXPECT_EQ(texture->GetFormat(), PF_RGB888);
    EXPECT_EQ(texture->GetWidth(), 64u);
    EXPECT_EQ(texture->GetHeight(), 64u);
    ASSERT_EQ(texture->GetNumMips(), 1u);
    const unsigned char* texels = texture->GetImageData()[0].Data;
    // Three bytes a texel, row after row; this reads the first of them.
    const auto texel = [&](int row, int column) { return texels[(row * 64 + column) * 3]; };
    EXPECT_EQ(texel(32, 32), 255);
    EXPECT_EQ(texel(32, 48), 255);
    // The disc is full up to 16 texels from the centre and falls to 0 at 32. At distance 24 half
    // is left: 255 * 0.5 = 127.5, cut to 127.
    EXPECT_EQ(texel(32, 56), 127);
    EXPECT_EQ(texels[(32 * 64 + 56) * 3 + 1], 127);
    EXPECT_EQ(texels[(32 * 64 + 56) * 3 + 2], 127);
    // Row 0 lies 32 or more texels from the centre in every column, so all of it is black.
    for (int column = 0; column < 64; ++column)
        EXPECT_EQ(texel(0, column), 0) << column;
}

TEST_F(HeightmapOverlayTest, TheShadowMaterialGoesOnlyIntoAnEmptySlotAndTheDrawableIsNeverCulled)
{
    // Slot 0 starts with a copy of the scene's default material, which stays.
    CObjectComponent_HeightmapShadowOverlay* kept =
        Overlay<CObjectComponent_HeightmapShadowOverlay>(*Ground()->GetOwner());
    CResourceObject_Material* initial = kept->GetMaterial(0, 0);
    ASSERT_NE(initial, nullptr);
    // The shadow material would have the disc here, so no texture shows that the slot was left as
    // it was.
    EXPECT_EQ(initial->GetTexture(0, 0), nullptr);
    ASSERT_NE(kept->GetFragmentDrawable(), nullptr);
    EXPECT_FALSE(kept->GetFragmentDrawable()->CullingEnabled);
    EXPECT_EQ(kept->GetFragmentDrawable()->GetHeightMap(), Heightmap.Get());

    // Emptied, on an object without a collider, the binding stops early and the shadow material fills the slot.
    CObjectComponent_HeightmapShadowOverlay* shadows =
        Overlay<CObjectComponent_HeightmapShadowOverlay>(*NewObject("bare"));
    // Attaching has already run the setup and left a material in the slot, so it is emptied here
    // and the setup is called again by hand.
    shadows->ClearMaterials();
    // Relative paths are looked up in lower case.
    Folder.WriteFile("resources/shaders/default_unlit_fogoff.shd", "<object class='CResourceObject_Shader'/>");
    CaptureStdoutOf([&] { shadows->InitHeightmapGraphicsObject(); });
    CResourceObject_Material* material = shadows->GetMaterial(0, 0);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetTexture(0, 0), CObjectComponent_HeightmapShadowOverlay::GetShadowTexture());
    EXPECT_EQ(material->GetDiffuseColor(0).r, 0.25f);
    EXPECT_EQ(material->GetDiffuseColor(0).a, 1.0f);
    // Clamping keeps the disc from repeating where coordinates leave 0 to 1.
    EXPECT_EQ(material->GetAddressModeU(0, 0), ADDRESS_Clamp);
    EXPECT_EQ(material->GetAddressModeV(0, 0), ADDRESS_Clamp);
    ASSERT_NE(material->GetShaderResource(0), nullptr);
    // Culling is off here as well, although the missing collider ended the binding early.
    EXPECT_FALSE(shadows->GetFragmentDrawable()->CullingEnabled);
}
