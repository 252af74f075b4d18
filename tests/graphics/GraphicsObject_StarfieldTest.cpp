// Star fields: the five built-in layers, the random stars and their colours, the quads built for stars and glows,
// the scene atoms, duplicates, and the star-field resource's layers.

#include "framework/graphics/GraphicsObject_Starfield.h"

#include "GraphicsTestSupport.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Starfield.h"
#include "framework/graphics/SceneAtom.h"
#include "support/ScriptedRandom.h"

#include <cmath>
#include <memory>

namespace
{
using CStarfieldLayer = CResourceObject_Starfield::CStarfieldLayer;

// Creates star fields with their console output captured, and reads single vertices back out of
// the float buffers.
class StarfieldTest : public ResourceFileTest
{
protected:
    std::unique_ptr<CGraphicsObject_Starfield> NewStarfield()
    {
        std::unique_ptr<CGraphicsObject_Starfield> starfield;
        CaptureStdoutOf([&] {
            // The pointer is declared outside the lambda because the capture helper runs the
            // construction and the object has to survive it.
            starfield.reset(new CGraphicsObject_Starfield(Class_CGraphicsObjectBase.GetUniqueObjectName()));
        });
        return starfield;
    }
    static C3DVector VertexPosition(const CVertexBuffer& buffer, unsigned int i)
    {
        return CVertexBuffer::ConstIterator(buffer, i).Position();
    }
    static C2DVector VertexUV(const CVertexBuffer& buffer, unsigned int i)
    {
        // The pointer refers to the vertex's own texture coordinates, so the two floats are copied
        // out before returning.
        const float* st = CVertexBuffer::ConstIterator(buffer, i).TexCoord<float>(0);
        return C2DVector(st[0], st[1]);
    }
    static CColor VertexColor(const CVertexBuffer& buffer, unsigned int i)
    {
        const float* c = CVertexBuffer::ConstIterator(buffer, i).Color<float>();
        return CColor(c[0], c[1], c[2], c[3]);
    }
};
} // namespace

// Each layer has one material slot but two atoms, one for its stars and one for its glows.
TEST_F(StarfieldTest, ANewDrawableHasFiveLayersFiveMaterialsAndTenAtoms)
{
    const auto starfield = NewStarfield();
    EXPECT_FALSE(starfield->CullingEnabled);
    EXPECT_EQ(starfield->GetPriorityGroup().GetString(), CString("PRIORITY_GROUP_WORLD"));
    const std::vector<CGraphicsObject_Starfield::CStarLayer>& layers = starfield->GetLayers();
    ASSERT_EQ(layers.size(), 5u);
    // Stars per layer, from the dense background down to the single planet in layer 4.
    const size_t counts[5] = {2000, 100, 20, 2, 1};
    ASSERT_EQ(starfield->GetNumMaterials(), 5u);
    for (unsigned int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(layers[i].Positions.size(), counts[i]);
        EXPECT_EQ(layers[i].Colors.size(), counts[i]);
        ASSERT_NE(layers[i].Material.Get(), nullptr);
        EXPECT_EQ(starfield->GetMaterial(i), layers[i].Material.Get());
        // Glow size grows by 0.2 a layer, from 0.25 in layer 0 to 1.05 in layer 4.
        EXPECT_NEAR(layers[i].GlowSize, 0.25f + 0.2f * i, 1e-6f);
    }
    std::vector<CSmartPointer<CSceneAtom>> atoms;
    starfield->GenerateSceneAtoms(atoms);
    ASSERT_EQ(atoms.size(), 10u);
    for (unsigned int a = 0; a < 10; ++a)
    {
        // An atom's index encodes its work: index / 2 is the layer, and an odd index means glows.
        // Index 4 is the stars of layer 2 and index 5 its glows. BuildBuffers relies on the same
        // scheme.
        EXPECT_EQ(atoms[a]->GetIndex(), a);
        // Every glow draws with layer 0's material.
        EXPECT_EQ(atoms[a]->GetMaterial(), layers[a % 2 ? 0 : a / 2].Material.Get());
    }
}

// These stars come from unscripted draws, so only the ranges that hold for every draw can be
// checked.
TEST_F(StarfieldTest, StarColoursStayInTheirModesRangesAndThePlanetLiesOnTheHorizon)
{
    const auto starfield = NewStarfield();
    const std::vector<CGraphicsObject_Starfield::CStarLayer>& layers = starfield->GetLayers();
    for (const CColor& c : layers[0].Colors)
    {
        // Layer 0 fades from white towards blue: blue loses at most 0.375, leaving 0.625, while
        // red and green fall together.
        EXPECT_GE(c.b, 0.625f);
        EXPECT_EQ(c.r, c.g);
        EXPECT_EQ(c.a, 1.0f);
    }
    for (unsigned int i = 1; i < 5; ++i)
        for (const CColor& c : layers[i].Colors)
        {
            // The other layers stay close to white, with no channel below 0.8.
            EXPECT_GE(std::min(c.r, std::min(c.g, c.b)), 0.8f);
            EXPECT_LE(std::max(c.r, std::max(c.g, c.b)), 1.0f);
        }
    for (const C3DVector& p : layers[4].Positions)
    {
        // A Z of zero leaves the direction on the unit circle in the XY plane.
        EXPECT_EQ(p.Z, 0.0f);
        EXPECT_NEAR(p.X * p.X + p.Y * p.Y, 1.0f, 1e-5f);
    }
    for (const C3DVector& p : layers[0].Positions)
        EXPECT_NEAR(p.GetMagnitude(), 1.0f, 1e-5f);
}

// The order and number of draws are part of the contract: an extra or swapped draw would change
// every star after it.
TEST_F(StarfieldTest, AStarDrawsXYZThenItsColourWithinEachModesBounds)
{
    // Feeds the generator chosen values, so each colour can be worked out by hand.
    CScriptedRandom random;
    struct
    {
        unsigned int Mode;
        std::vector<int> Draws;
        CColor Color;
        size_t Taken;
    } cases[] = {
        {0, {32766, 0, 16383}, CColor(1, 1, 1, 1), 3},
        {1, {32766, 0, 16383, 32766}, CColor(0.25f + 0.75f / 32767, 0.25f + 0.75f / 32767, 0.625f + 0.375f / 32767, 1), 4},
        {1, {32766, 0, 16383, 0}, CColor(1, 1, 1, 1), 4},
        // The mixed mode: one plain draw picks grey, yellowish or bluish.
        {2, {32766, 0, 16383, 4, 32766}, CColor(0.9f + 0.1f / 32767, 0.9f + 0.1f / 32767, 0.9f + 0.1f / 32767, 1), 5},
        {7, {32766, 0, 16383, 5, 0}, CColor(1, 1, 0.8f, 1), 5},
        {2, {32766, 0, 16383, 6, 0}, CColor(0.8f, 0.8f, 1, 1), 5},
        {2, {32766, 0, 16383, 7, 32766}, CColor(1.0f - 0.2f / 32767, 1.0f - 0.2f / 32767, 1, 1), 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Mode);
        random.Script(c.Draws);
        C3DVector direction;
        CColor color;
        CStarfieldLayer::GenerateStar(0.5f, c.Mode, direction, color);
        // The count starts again with each script, so it covers this one star only.
        EXPECT_EQ(random.Draws(), c.Taken);
        // x from the first draw, y from the second, z (band 0.5) from the third.
        const float x = 32766.0f / 32767 - 0.5f, y = -0.5f, z = 0.5f * (16383.0f / 32767 - 0.5f);
        const float length = std::sqrt(x * x + y * y + z * z);
        EXPECT_NEAR(direction.X, x / length, 1e-6f);
        EXPECT_NEAR(direction.Y, y / length, 1e-6f);
        EXPECT_NEAR(direction.Z, z / length, 1e-6f);
        EXPECT_NEAR(color.r, c.Color.r, 1e-6f);
        EXPECT_NEAR(color.g, c.Color.g, 1e-6f);
        EXPECT_NEAR(color.b, c.Color.b, 1e-6f);
        EXPECT_EQ(color.a, 1.0f);
    }
    // Draws that nearly cancel give no direction.
    random.Script({16383});
    // Starts away from zero, so the check proves that the function wrote the zero vector and did
    // not just leave the argument alone.
    C3DVector direction(1, 1, 1);
    CColor color;
    CStarfieldLayer::GenerateStar(1.0f, 0, direction, color);
    EXPECT_EQ(direction, C3DVector(0, 0, 0));
    // So do band widths from data too wide for the length.
    random.Script({0, 0, 32766});
    direction = C3DVector(1, 1, 1);
    // Z is about 5e29 here, and its square, 2.5e59, is beyond the range of a float.
    CStarfieldLayer::GenerateStar(1e30f, 0, direction, color);
    EXPECT_EQ(direction, C3DVector(0, 0, 0));
}

// Goes through all ten atom indices in order, so each layer is built first for its stars and then
// for its glows.
TEST_F(StarfieldTest, StarAndGlowQuadsSitInsideTheSphereFacingItsCentre)
{
    const auto starfield = NewStarfield();
    const std::vector<CGraphicsObject_Starfield::CStarLayer>& layers = starfield->GetLayers();
    const C2DVector Corners[4] = {C2DVector(0, 0), C2DVector(0, 1), C2DVector(1, 1), C2DVector(1, 0)};
    for (unsigned int index = 0; index < 10; ++index)
    {
        SCOPED_TRACE(index);
        starfield->BuildBuffers(index);
        const CGraphicsObject_Starfield::CStarLayer& layer = layers[index / 2];
        const bool glows = index % 2 != 0;
        const CVertexBuffer& filled = glows ? layer.GlowVertices : layer.StarVertices;
        const CVertexBuffer& other = glows ? layer.StarVertices : layer.GlowVertices;
        const unsigned int n = static_cast<unsigned int>(layer.Positions.size());
        ASSERT_EQ(filled.GetSize(), 4 * n);
        // A layer holds one kind of quad at a time: building the glows empties the star vertices
        // filled one step earlier. Both kinds share the layer's index buffer.
        EXPECT_EQ(other.GetSize(), 0u);
        // Each star takes four vertices and two triangles. The largest layer needs 4 * 2000 = 8000
        // vertices, which 16-bit indices can address.
        ASSERT_EQ(layer.Indices.GetSize(), 6 * n);
        // Samples at most ten stars a layer: 2000 stars give a step of 201, and a single star a
        // step of 1.
        for (unsigned int k = 0; k < n; k += 1 + n / 10)
        {
            const C3DVector& p = layer.Positions[k];
            const uint16_t* i = layer.Indices.GetIndexPtr(6 * k);
            ASSERT_EQ(i[0], 4 * k);
            const C3DVector a = VertexPosition(filled, i[0]), b = VertexPosition(filled, i[1]),
                            c = VertexPosition(filled, i[2]);
            // Counter-clockwise seen from the centre: the normal points back at it.
            EXPECT_LT(((b - a) ^ (c - a)) | p, 0.0f);
            const C3DVector centre = (VertexPosition(filled, 4 * k) + VertexPosition(filled, 4 * k + 1) +
                                      VertexPosition(filled, 4 * k + 2) + VertexPosition(filled, 4 * k + 3)) *
                                     0.25f;
            const float half = layer.StarSize * 0.5f;
            // The quad's centre is drawn in from the unit sphere to sqrt(1 - half * half); with a
            // half size of 0.5 that would be about 0.866. Glows use the star size here too, so
            // they lie at the same distance as their star.
            EXPECT_NEAR((centre - p * std::sqrt(1.0f - half * half)).GetMagnitude(), 0.0f, 1e-5f);
            const CColor color = VertexColor(filled, 4 * k);
            const float g = layer.GlowStrength;
            if (glows)
            {
                // Glows are scaled by the layer's strength and lose a further 30 percent of red,
                // which shifts them towards blue. Stars keep their own colour unscaled.
                EXPECT_NEAR(color.r, 0.7f * g * layer.Colors[k].r, 1e-6f);
                EXPECT_NEAR(color.b, g * layer.Colors[k].b, 1e-6f);
            }
            else
                EXPECT_EQ(color.g, layer.Colors[k].g);
            for (unsigned int v = 0; v < 4; ++v)
            {
                const C2DVector uv = VertexUV(filled, 4 * k + v);
                // The stars of layer 0 sample just the middle of the texture at all four corners;
                // their glows, index 1, use the full texture.
                if (index == 0)
                    EXPECT_EQ(uv, C2DVector(0.5f, 0.5f));
                else
                    EXPECT_EQ(uv, Corners[v]);
            }
        }
        if (index == 9)
        {
            // The planet's own channels are at least 0.8, so a black glow means that its layer has
            // a glow strength of zero.
            const CColor planetGlow = VertexColor(filled, 0);
            EXPECT_EQ(planetGlow.r, 0.0f);
            EXPECT_EQ(planetGlow.g, 0.0f);
            EXPECT_EQ(planetGlow.b, 0.0f);
            EXPECT_EQ(planetGlow.a, 1.0f);
        }
    }
}

TEST_F(StarfieldTest, ADuplicateShowsTheSameSkyAndAMaterialSetFromOutsideIsOnlyKept)
{
    const auto starfield = NewStarfield();
    // Index 2 is the stars of layer 1. Building them first shows whether a duplicate takes over
    // filled buffers.
    starfield->BuildBuffers(2);
    std::unique_ptr<CGraphicsObjectBase> copy;
    CaptureStdoutOf([&] { copy.reset(starfield->Duplicate()); });
    auto* duplicate = dynamic_cast<CGraphicsObject_Starfield*>(copy.get());
    ASSERT_NE(duplicate, nullptr);
    for (unsigned int i = 0; i < 5; ++i)
    {
        const CGraphicsObject_Starfield::CStarLayer &a = starfield->GetLayers()[i], &b = duplicate->GetLayers()[i];
        ASSERT_EQ(a.Positions.size(), b.Positions.size());
        for (size_t k = 0; k < a.Positions.size(); ++k)
        {
            // Positions are random, so equal ones can only mean that the stars were copied and not
            // drawn anew.
            EXPECT_EQ(a.Positions[k], b.Positions[k]);
            EXPECT_EQ(a.Colors[k].b, b.Colors[k].b);
        }
        // Materials are shared by pointer, not cloned, and the duplicate's material slots are
        // filled to match.
        EXPECT_EQ(a.Material.Get(), b.Material.Get());
        EXPECT_EQ(duplicate->GetMaterial(i), a.Material.Get());
    }
    // Layer 1 has 100 stars of four vertices each, copied without a BuildBuffers call on the
    // duplicate.
    EXPECT_EQ(duplicate->GetLayers()[1].StarVertices.GetSize(), 400u);

    CSmartPointer<CResourceObject_Material> outside = new CResourceObject_Material(CString("outside"));
    CResourceObject_Material* own = starfield->GetLayers()[1].Material.Get();
    // A slot and its layer can differ from here on: the slot reports the outside material, while
    // atoms are still made with the layer's own.
    starfield->SetMaterial(outside.Get(), 1);
    EXPECT_EQ(starfield->GetMaterial(1), outside.Get());
    EXPECT_EQ(starfield->GetLayers()[1].Material.Get(), own);
    std::vector<CSmartPointer<CSceneAtom>> atoms;
    starfield->GenerateSceneAtoms(atoms);
    // Atom 2 draws the stars of layer 1, the layer whose slot was just changed.
    EXPECT_EQ(atoms[2]->GetMaterial(), own);
}

TEST_F(StarfieldTest, ResourceLayersGrowTheListAndReplaceTheirSlot)
{
    CSmartPointer<CResourceObject_Starfield> resource = new CResourceObject_Starfield(CString("sky"));
    auto* first = new CStarfieldLayer;
    // Setting slot 3 of an empty list grows it to four entries. The skipped slots are null, so
    // code that walks the layers has to check for that.
    resource->SetLayer(3, first);
    ASSERT_EQ(resource->GetLayers().size(), 4u);
    EXPECT_EQ(resource->GetLayers()[0], nullptr);
    EXPECT_EQ(resource->GetLayers()[2], nullptr);
    EXPECT_EQ(resource->GetLayers()[3], first);
    // Puts the same pointer into the slot that already holds it, a case that a replacement
    // destroying the old layer first would get wrong.
    resource->SetLayer(3, first);
    auto* second = new CStarfieldLayer;
    // `first` is not touched again once another layer has taken its slot.
    resource->SetLayer(3, second);
    EXPECT_EQ(resource->GetLayers()[3], second);

    // A band width of zero multiplies Z to exactly zero, so the comparison below needs no
    // tolerance.
    second->BandWidth = 0.0f;
    // Makes 50 stars in mode 0, filling positions and colours in step; that mode is plain white,
    // hence the green of exactly 1.
    second->GenerateElements(50, 0);
    ASSERT_EQ(second->Elements.size(), 50u);
    ASSERT_EQ(second->Colors.size(), 50u);
    for (size_t i = 0; i < 50; ++i)
    {
        EXPECT_EQ(second->Elements[i].Z, 0.0f);
        EXPECT_EQ(second->Colors[i].g, 1.0f);
    }
}
