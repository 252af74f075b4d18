// Lens blobs and the lens-flare component: the blob pool, the random draws in their order, the squares drawn, blob
// types from XML; the flare component's drawable.

#include "framework/components/ObjectComponent_LensBlob.h"
#include "framework/components/ObjectComponent_LensFlare.h"

#include "ComponentWorldSupport.h"
#include "QuadReading.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "support/LogLines.h"
#include "support/ScriptedRandom.h"

#include <string>
#include <vector>

namespace
{
class LensBlobTest : public ComponentWorldTest
{
protected:
    // Builds the component through its class's factory and reads the given child elements, if
    // there are any. The caller owns the result: a test either attaches it to an object or deletes
    // it at its end.
    CObjectComponent_LensBlob* NewBlobs(const std::string& children = "")
    {
        auto* blobs = dynamic_cast<CObjectComponent_LensBlob*>(Class_CObjectComponent_LensBlob.GetFactory()());
        if (!children.empty())
            CaptureStdoutOf([&] { blobs->ReadFromXML(*Parse("<object>" + children + "</object>")); });
        return blobs;
    }
    CResourceObject_Material* NewMaterial()
    {
        // The fixture keeps a reference for the whole test, so the bare pointer handed out stays
        // valid even when no blob uses the material.
        Owned.push_back(new CResourceObject_Material(Class_CResourceObject_Material.GetUniqueObjectName()));
        // A pass for the blob to switch its culling off in.
        Owned.back()->SetDiffuseColor(CColor(1.0f, 1.0f, 1.0f, 1.0f), 0);
        return Owned.back().Get();
    }
    std::string MaterialFile(const char* name)
    {
        return Folder.WriteFile(name, "<object class='CResourceObject_Material'/>");
    }

    std::vector<CSmartPointer<CResourceObject_Material>> Owned;
    CScriptedRandom Random;
};
} // namespace

TEST_F(LensBlobTest, TheRandomFractionsAreDrawnLifeXYThenSize)
{
    Random.Script({100, 200, 300, 400});
    CObjectComponent_LensBlob* blobs = NewBlobs();
    // The arguments are material, lifetime, size and jitter. The scripted draws are consumed in
    // that order of life, X, Y and size, so swapping two of them in the component would change the
    // values below.
    blobs->AddBlob(NewMaterial(), 2.0f, 20.0f, 0.5f);
    const CObjectComponent_LensBlob::CBlob& blob = blobs->GetBlob(0);
    // The draw adds up to half the lifetime: 100 / 32767 is about 0.00305, so a lifetime of 2
    // becomes about 2.00305.
    EXPECT_FLOAT_EQ(blob.Life, 2.0f + 100.0f / 32767.0f * 2.0f * 0.5f);
    EXPECT_EQ(blob.Remaining, blob.Life);
    EXPECT_FLOAT_EQ(blob.X, 200.0f / 32767.0f);
    EXPECT_FLOAT_EQ(blob.Y, 300.0f / 32767.0f);
    // Sizes count in units of a 480 by 320 screen, and the draw adds up to one more size. 20 / 480
    // is about 0.0417, and 400 / 32767 raises it to about 0.0422.
    EXPECT_FLOAT_EQ(blob.HalfWidth, 20.0f / 480.0f * (1.0f + 400.0f / 32767.0f));
    EXPECT_FLOAT_EQ(blob.HalfHeight, 20.0f / 320.0f * (1.0f + 400.0f / 32767.0f));
    EXPECT_EQ(blob.Jitter, 0.5f);
    // Four draws and no more: the jitter is stored as given and costs none when a blob is added.
    EXPECT_EQ(Random.Draws(), 4u);
    delete blobs;
}

TEST_F(LensBlobTest, LifeAndSizeStayInTheirRangesForTheExtremeDraws)
{
    // 32767 wraps to 0, 32766 is the largest fraction; negative draws are taken unsigned.
    for (int draw : {0, 32766, 32767, 65533, 2147483647, -1})
    {
        // Names the draw in any failure message. The remainder by 32767 turns 65533 into 32766 and
        // 2147483647 into 1. Taken unsigned, -1 is 4294967295 and leaves 3; a signed remainder
        // would be negative and push the life below 1.
        SCOPED_TRACE(draw);
        Random.Script({draw});
        CObjectComponent_LensBlob* blobs = NewBlobs();
        blobs->AddBlob(NewMaterial(), 1.0f, 20.0f, 0.0f);
        const CObjectComponent_LensBlob::CBlob& blob = blobs->GetBlob(0);
        EXPECT_GE(blob.Life, 1.0f);
        EXPECT_LT(blob.Life, 1.5f);
        // Twice the half width is 40 / 480 at the smallest draw. The factor stays below 2, so 80 /
        // 480 is not reached.
        EXPECT_GE(2.0f * blob.HalfWidth, 40.0f / 480.0f);
        EXPECT_LT(2.0f * blob.HalfWidth, 80.0f / 480.0f);
        EXPECT_GE(2.0f * blob.HalfHeight, 40.0f / 320.0f);
        EXPECT_LT(2.0f * blob.HalfHeight, 80.0f / 320.0f);
        EXPECT_GE(blob.X, 0.0f);
        EXPECT_LT(blob.X, 1.0f);
        delete blobs;
    }
}

TEST_F(LensBlobTest, ATwentyFirstBlobIsDroppedAndTheLowestFreeSlotIsTakenNext)
{
    CObjectComponent_LensBlob* blobs = NewBlobs();
    CResourceObject_Material* material = NewMaterial();
    // Fills all twenty slots. Numbers 5 and 9 get a short life, so they will be the two that run
    // out later.
    for (unsigned int i = 0; i < 20; ++i)
        blobs->AddBlob(material, i == 5 || i == 9 ? 0.1f : 10.0f, 20.0f, 0.0f);
    CResourceObject_Material* late = NewMaterial();
    // Checked first, so that finding culling off later can be put down to AddBlob.
    ASSERT_TRUE(late->IsBackfaceCullingEnabled(0));
    blobs->AddBlob(late, 10.0f, 20.0f, 0.0f);
    for (unsigned int i = 0; i < 20; ++i)
        EXPECT_EQ(blobs->GetBlob(i).Material.Get(), material);
    // The material is changed even though its blob found no room.
    EXPECT_FALSE(late->IsBackfaceCullingEnabled(0));

    // A lifetime of 0.1 can be stretched to at most 0.15, so 0.2 ends both short blobs whatever
    // was drawn, while those of 10 live on.
    blobs->UpdateBlobs(0.2f);
    EXPECT_LE(blobs->GetBlob(5).Remaining, 0.0f);
    blobs->AddBlob(late, 10.0f, 20.0f, 0.0f);
    EXPECT_EQ(blobs->GetBlob(5).Material.Get(), late);
    // Slot 9 is free as well but keeps its old material. A slot counts as free by its remaining
    // life, not by an empty material.
    EXPECT_EQ(blobs->GetBlob(9).Material.Get(), material);
    EXPECT_LE(blobs->GetBlob(9).Remaining, 0.0f);
    delete blobs;
}

TEST_F(LensBlobTest, LiveBlobsDrawFadingSquaresOnTheScreenThatFlickerByTheirJitter)
{
    // Attached to an object here, so unlike in the tests above the component is not deleted by
    // hand.
    CObjectComponent_LensBlob* blobs = Attach(*NewObject("Car"), NewBlobs());
    CGraphicsObject_PrimitiveList* list = blobs->GetDrawable();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetPriorityGroup().GetString(), CString("PRIORITY_GROUP_UI"));
    EXPECT_FALSE(list->CullingEnabled);
    CResourceObject_Material* steady = NewMaterial();
    CResourceObject_Material* shaky = NewMaterial();
    // Zero for life and size gives a life of exactly 1 and a half width of exactly 24 / 480 =
    // 0.05. The two middle draws put the centre just short of the middle of the screen. Both blobs
    // get the same script, so they differ in jitter alone.
    Random.Script({0, 16383, 16383, 0});
    blobs->AddBlob(steady, 1.0f, 24.0f, 0.0f);
    Random.Script({0, 16383, 16383, 0});
    blobs->AddBlob(shaky, 1.0f, 24.0f, 1.0f);
    // This draw is for the flicker, which is drawn anew on update and not when the blob is added.
    Random.Script({32766});
    blobs->Update(0.25f);

    // The two blobs lie on the same spot, so their squares are told apart by material.
    const std::vector<CReadQuad> still = ReadQuads(*list, steady);
    ASSERT_EQ(still.size(), 1u);
    const float x = 16383.0f / 32767.0f, w = 24.0f / 480.0f, h = 24.0f / 320.0f;
    EXPECT_FLOAT_EQ(still[0].Positions[0].X, x - w);
    EXPECT_FLOAT_EQ(still[0].Positions[0].Y, x - h);
    EXPECT_FLOAT_EQ(still[0].Positions[2].X, x + w);
    EXPECT_EQ(still[0].Positions[0].Z, -0.1f);
    EXPECT_EQ(still[0].UVs[1], C2DVector(0, 1));
    // Life 1, a quarter gone.
    EXPECT_FLOAT_EQ(still[0].Colors[0].a, 0.75f);
    const std::vector<CReadQuad> flicker = ReadQuads(*list, shaky);
    ASSERT_EQ(flicker.size(), 1u);
    // With a jitter of 1 the largest draw nearly doubles the square, from 0.1 to about 0.2 in
    // width. A jitter of 0 leaves the steady one at its size.
    const float f = 1.0f + 32766.0f / 32767.0f;
    EXPECT_FLOAT_EQ(flicker[0].Positions[2].X - flicker[0].Positions[0].X, 2.0f * w * f);
    EXPECT_FLOAT_EQ(flicker[0].Positions[2].Y - flicker[0].Positions[0].Y, 2.0f * h * f);

    // Blobs stay on the screen wherever the owner goes, and are gone once their life is over.
    blobs->GetOwner()->SetPosition(C3DVector(100, 0, 0));
    // 0.25 and 1.0 together exceed the life of 1, so both blobs are over and the list holds no
    // squares.
    blobs->Update(1.0f);
    EXPECT_EQ(CountQuads(*list), 0u);
}

TEST_F(LensBlobTest, BlobTypesByNameMergeAndAddBlobsFromTheirMaterials)
{
    const std::string a = MaterialFile("a.mat"), b = MaterialFile("b.mat");
    // Mud appears twice. The second element adds a lifetime and a material without resetting the
    // size and jitter of the first, and the materials land at their indices, not in reading order.
    CObjectComponent_LensBlob* blobs = NewBlobs("<BlobType name='mud' size='30' jitter='0.2'><Material resource='" + a +
                                                "' index='1'/></BlobType><BlobType name='dust'/>"
                                                "<BlobType name='mud' lifetime='3'><Material resource='" + b +
                                                "' index='0'/></BlobType>");
    EXPECT_EQ(blobs->GetBlobTypes().size(), 2u);
    const CObjectComponent_LensBlob::CBlobType* mud = blobs->GetBlobDefintion(CIndexedString("mud", CIndexedString::NoNumber));
    ASSERT_NE(mud, nullptr);
    EXPECT_EQ(mud->Size, 30.0f);
    EXPECT_EQ(mud->Jitter, 0.2f);
    EXPECT_EQ(mud->Lifetime, 3.0f);
    ASSERT_EQ(mud->Materials.size(), 2u);
    ASSERT_NE(mud->Materials[0].Get(), nullptr);
    ASSERT_NE(mud->Materials[1].Get(), nullptr);
    const CObjectComponent_LensBlob::CBlobType* dust = blobs->GetBlobDefintion(CIndexedString("dust", CIndexedString::NoNumber));
    ASSERT_NE(dust, nullptr);
    // Dust gives no values, so these are the defaults of a blob type.
    EXPECT_EQ(dust->Lifetime, 1.0f);
    EXPECT_EQ(dust->Size, 20.0f);

    // The draw picks the slot: 3 % 2 is slot 1.
    Random.Script({3, 0, 0, 0, 0});
    blobs->AddBlob(CIndexedString("mud", CIndexedString::NoNumber));
    EXPECT_EQ(blobs->GetBlob(0).Material.Get(), mud->Materials[1].Get());
    // The first draw went to the choice of material, and the next one, 0, is the life's, so the
    // lifetime of 3 is not stretched.
    EXPECT_EQ(blobs->GetBlob(0).Life, 3.0f);
    // Unknown types and types without materials add nothing.
    blobs->AddBlob(CIndexedString("dust", CIndexedString::NoNumber));
    blobs->AddBlob(CIndexedString("ice", CIndexedString::NoNumber));
    // Slot 1 would have been the next one used, so its spent life shows that neither call added a
    // blob.
    EXPECT_LE(blobs->GetBlob(1).Remaining, 0.0f);
    delete blobs;
}

TEST_F(LensBlobTest, AnEmptySlotAddsNoBlobAndOutOfRangeIndicesAreRefused)
{
    // Set up before the component reads its XML, because the warnings checked below are logged
    // during that read.
    CLogLines log;
    CObjectComponent_LensBlob* blobs = NewBlobs("<BlobType name='spray'><Material resource='' index='1'/>"
                                                "<Material resource='' index='2000000000'/>"
                                                "<Material resource='' index='-1'/></BlobType>");
    const CObjectComponent_LensBlob::CBlobType* spray = blobs->GetBlobDefintion(CIndexedString("spray", CIndexedString::NoNumber));
    ASSERT_NE(spray, nullptr);
    // Index 1 makes two slots. The other two indices are refused, since following 2000000000 would
    // ask for a list of that length.
    EXPECT_EQ(spray->Materials.size(), 2u);
    EXPECT_TRUE(log.Contains("WARNING: lens blob"));
    EXPECT_TRUE(log.Contains("index 2000000000"));
    EXPECT_TRUE(log.Contains("index -1"));
    // One draw per slot: slot 0 was never given a material and slot 1 has an empty resource.
    // Either choice must leave the pool untouched.
    for (int draw : {0, 1})
    {
        Random.Script({draw});
        blobs->AddBlob(CIndexedString("spray", CIndexedString::NoNumber));
        EXPECT_LE(blobs->GetBlob(0).Remaining, 0.0f);
    }
    delete blobs;
}

TEST_F(LensBlobTest, BlobTypesRoundTripWithTheirMaterialSlots)
{
    const std::string a = MaterialFile("a.mat");
    // Index 2 leaves slots 0 and 1 empty, and the gap has to survive writing: a writer that
    // numbered just the filled slots would bring the material back at 0.
    CObjectComponent_LensBlob* blobs = NewBlobs("<BlobType name='mud' size='12' lifetime='0.5' jitter='0.1'>"
                                                "<Material resource='" + a + "' index='2'/></BlobType>");
    CXmlElement written(CString("object"));
    blobs->WriteToXML(written, true);
    CObjectComponent_LensBlob* copy = NewBlobs();
    CaptureStdoutOf([&] { copy->ReadFromXML(written); });
    const CObjectComponent_LensBlob::CBlobType* mud = copy->GetBlobDefintion(CIndexedString("mud", CIndexedString::NoNumber));
    ASSERT_NE(mud, nullptr);
    EXPECT_EQ(mud->Size, 12.0f);
    EXPECT_EQ(mud->Lifetime, 0.5f);
    EXPECT_EQ(mud->Jitter, 0.1f);
    ASSERT_EQ(mud->Materials.size(), 3u);
    EXPECT_EQ(mud->Materials[0].Get(), nullptr);
    EXPECT_EQ(mud->Materials[1].Get(), nullptr);
    const CObjectComponent_LensBlob::CBlobType* original = blobs->GetBlobDefintion(CIndexedString("mud", CIndexedString::NoNumber));
    // Both components end up with the same material object, not two loaded copies of one file.
    EXPECT_EQ(mud->Materials[2].Get(), original->Materials[2].Get());
    EXPECT_NE(mud->Materials[2].Get(), nullptr);
    delete blobs;
    delete copy;
}

TEST_F(LensBlobTest, FlareAndBlobComponentsAreGraphicShapesNamedFromThatClass)
{
    CObjectComponent_LensBlob* blobs = NewBlobs();
    auto* flare = dynamic_cast<CObjectComponent_LensFlare*>(Class_CObjectComponent_LensFlare.GetFactory()());
    ASSERT_NE(flare, nullptr);
    // The casts give both pointers one common type, which the braced list needs.
    for (CObjectComponentBase* component : {static_cast<CObjectComponentBase*>(blobs), static_cast<CObjectComponentBase*>(flare)})
    {
        EXPECT_TRUE(component->GetClass().IsA(Class_CObjectComponent_GraphicShape));
        // The first 30 characters are the graphic shape's class name and its underscore, so the
        // unique name is formed from that class and not from the component's own.
        EXPECT_EQ(component->GetName().GetString().substr(0, 30), CString("CObjectComponent_GraphicShape_"));
    }
    Attach(*NewObject("Lantern"), flare);
    ASSERT_NE(flare->GetFlare(), nullptr);
    EXPECT_EQ(flare->GetGraphicsObject(0), flare->GetFlare());
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*flare->GetFlare()));
    flare->GetOwner()->SetPosition(C3DVector(3, 4, 5));
    // The flare moves as soon as its owner does; no update is run in between.
    EXPECT_EQ(flare->GetFlare()->Position, C3DVector(3, 4, 5));
    // The blobs were never attached, so they are deleted here, while the flare was handed to the
    // lantern.
    delete blobs;
}
