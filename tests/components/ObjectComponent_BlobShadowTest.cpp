// Blob shadows: the footprint under the owner handed to the receivers the game's manager finds there, taken back on
// every move, at deactivation and at destruction; the heightmap shadow overlay as such a receiver.

#include "PhysicsBodySupport.h"

#include "framework/components/ObjectComponent_BlobShadow.h"
#include "framework/components/ObjectComponent_BlobShadow2.h"
#include "framework/components/ObjectComponent_GraphicPlane.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/components/ObjectComponent_HeightmapShadowOverlay.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Writes down every call as "<name> add x0,y0-x1,y1", "<name> remove" or "<name> refresh".
class CRecordingShadowReceiver : public CObjectComponentBase, public CInterface_BlobShadowReceiver
{
public:
    CRecordingShadowReceiver(const char* name, std::vector<std::string>& log)
        : CObjectComponentBase(CIndexedString(CString(name), CIndexedString::NoNumber)), Name(name), Log(log)
    {
    }
    void AddShadow(CObjectComponent_BlobShadow& shadow) override
    {
        const C3DBox& box = shadow.GetFootprint();
        char text[128];
        std::snprintf(text, sizeof(text), "%s add %g,%g-%g,%g z%g", Name.c_str(), box.Min.X, box.Min.Y, box.Max.X,
                      box.Max.Y, box.Max.Z - box.Min.Z);
        Log.push_back(text);
    }
    void RemoveShadow(CObjectComponent_BlobShadow&) override { Log.push_back(Name + " remove"); }
    void RefreshShadows() override { Log.push_back(Name + " refresh"); }

private:
    std::string Name;
    std::vector<std::string>& Log;
};

class BlobShadowTest : public PhysicsBodyTest
{
protected:
    CGameComponent_BlobShadowManager& Manager() { return *CObjectComponent_BlobShadow::GetGameManager(true); }
    // A registered receiver object outside the world (its bounds stay as given) with receiver components a and b.
    CWorldObject* Receiver(const C3DBox& bounds, bool two)
    {
        CWorldObject* object = NewObject("ground", false);
        Held.emplace_back(object);
        Attach(*object, new CRecordingShadowReceiver("a", Log));
        if (two)
            Attach(*object, new CRecordingShadowReceiver("b", Log));
        // Set after the components, whose arrival recomputes them.
        object->SetBounds(bounds);
        Manager().AddShadowReceiver(*object);
        return object;
    }
    CObjectComponent_BlobShadow* Shadow(const C3DVector& position, float radius = 10.0f)
    {
        CWorldObject* owner = NewObject("glider", false);
        owner->SetPosition(position);
        auto* shadow = new CObjectComponent_BlobShadow(CIndexedString(CString("shadow"), CIndexedString::NoNumber));
        shadow->SetRadius(radius);
        owner->AddObjectComponent(*shadow, true);
        TheWorld->AddObject(*owner, true);
        return shadow;
    }
    // A plane shape on the owner, receiving shadows or not; its drawable.
    CGraphicsObjectBase* Plane(CWorldObjectBase& owner, bool receives)
    {
        auto* plane = new CObjectComponent_GraphicPlane(CIndexedString(CString("plane"), CIndexedString::NoNumber));
        CaptureStdoutOf([&] {
            plane->ReadFromXML(*Parse(receives ? "<c><Flags ReceiveShadows='1'/></c>"
                                               : "<c><Flags ReceiveShadows='0'/></c>"));
        });
        owner.AddObjectComponent(*plane, true);
        return plane->GetGraphicsObject(0);
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(Log);
        return taken;
    }

    std::vector<std::string> Log;
    std::vector<CSmartPointer<CWorldObject>> Held;
};
using Lines = std::vector<std::string>;
} // namespace

TEST_F(BlobShadowTest, AShapeWithoutARadiusSetsTheDefaultAndTheRadiusIsWrittenBack)
{
    struct Case
    {
        const char* Xml;
        float Radius;
    };
    const Case cases[] = {{"<c><Shape/></c>", 100.0f}, {"<c><Shape radius='7.5'/></c>", 7.5f}, {"<c/>", 3.0f}};
    for (const Case& c : cases)
    {
        CSmartPointer<CObjectComponent_BlobShadow> shadow(
            new CObjectComponent_BlobShadow(CIndexedString(CString("s"), CIndexedString::NoNumber)));
        // The template's value, as a component made from one would have it.
        shadow->SetRadius(3.0f);
        CaptureStdoutOf([&] { shadow->ReadFromXML(*Parse(c.Xml)); });
        EXPECT_EQ(shadow->GetRadius(), c.Radius) << c.Xml;
        CXmlElement written(CString("c"));
        shadow->WriteToXML(written, true);
        CSmartPointer<CObjectComponent_BlobShadow> read(
            new CObjectComponent_BlobShadow(CIndexedString(CString("r"), CIndexedString::NoNumber)));
        CaptureStdoutOf([&] { read->ReadFromXML(written); });
        EXPECT_EQ(read->GetRadius(), c.Radius) << ToText(written);
    }
}

TEST_F(BlobShadowTest, BothBlobShadowsAreGraphicShapesByClass)
{
    EXPECT_TRUE(Class_CObjectComponent_BlobShadow.IsA(Class_CObjectComponent_GraphicShape));
    EXPECT_TRUE(Class_CObjectComponent_BlobShadow2.IsA(Class_CObjectComponent_GraphicShape));
    EXPECT_FALSE(Class_CObjectComponent_BlobShadow2.IsA(Class_CObjectComponent_BlobShadow));
}

TEST_F(BlobShadowTest, ActivationPlacesTheShadowOnEveryReceiverComponentAndListsTheObjectOnce)
{
    // Spans two lookup cells, so the manager finds it twice under a footprint across the cell border.
    CWorldObject* ground = Receiver(C3DBox(C3DVector(9000, 0, 0), C3DVector(11000, 100, 10)), true);
    CObjectComponent_BlobShadow* shadow = Shadow(C3DVector(9995, 50, 7));
    EXPECT_EQ(Take(), Lines({"a add 9985,40-10005,60 z0", "b add 9985,40-10005,60 z0"}));
    ASSERT_EQ(shadow->GetReceivers().size(), 1u);
    EXPECT_EQ(shadow->GetReceivers()[0].Get(), ground);

    // Every move takes the shadow off first, so the receiver sees the new footprint.
    shadow->GetOwner()->SetPosition(C3DVector(9990, 60, 7));
    EXPECT_EQ(Take(), Lines({"a remove", "b remove", "a add 9980,50-10000,70 z0", "b add 9980,50-10000,70 z0"}));

    // Moved away from every receiver: removed, nothing placed.
    shadow->GetOwner()->SetPosition(C3DVector(50000, 50000, 0));
    EXPECT_EQ(Take(), Lines({"a remove", "b remove"}));
    EXPECT_TRUE(shadow->GetReceivers().empty());
}

TEST_F(BlobShadowTest, DeactivationTakesTheShadowOffAndTheNextMovePlacesItAgain)
{
    Receiver(C3DBox(C3DVector(0, 0, 0), C3DVector(100, 100, 10)), false);
    CObjectComponent_BlobShadow* shadow = Shadow(C3DVector(50, 50, 0));
    EXPECT_EQ(Take(), Lines({"a add 40,40-60,60 z0"}));
    shadow->Activate(false);
    EXPECT_EQ(Take(), Lines({"a remove"}));
    shadow->GetOwner()->SetPosition(C3DVector(51, 50, 0));
    EXPECT_EQ(Take(), Lines({"a remove", "a add 41,40-61,60 z0"}));
}

TEST_F(BlobShadowTest, ATinyRadiusPlacesNothing)
{
    Receiver(C3DBox(C3DVector(0, 0, 0), C3DVector(100, 100, 10)), false);
    for (float radius : {0.0001f, 0.0f, -5.0f})
    {
        CObjectComponent_BlobShadow* shadow = Shadow(C3DVector(50, 50, 0), radius);
        EXPECT_TRUE(Take().empty()) << radius;
        EXPECT_TRUE(shadow->GetReceivers().empty()) << radius;
    }
}

TEST_F(BlobShadowTest, AShadowDestroyedWhilePlacedIsTakenOffItsReceiversOnce)
{
    Receiver(C3DBox(C3DVector(0, 0, 0), C3DVector(100, 100, 10)), true);
    CSmartPointer<CWorldObject> owner(NewObject("glider", false));
    owner->SetPosition(C3DVector(50, 50, 0));
    for (bool deactivated : {false, true})
    {
        // Placed by its first move, which activates it; destroyed without a deactivation, or after one.
        CSmartPointer<CObjectComponent_BlobShadow> shadow(
            new CObjectComponent_BlobShadow(CIndexedString(CString("shadow"), CIndexedString::NoNumber)));
        shadow->SetOwner(owner.Get());
        shadow->OnOwnerMove();
        EXPECT_EQ(Take(), Lines({"a add -50,-50-150,150 z0", "b add -50,-50-150,150 z0"}));
        if (deactivated)
        {
            shadow->OnDeactivate();
            EXPECT_EQ(Take(), Lines({"a remove", "b remove"}));
        }
        shadow = nullptr;
        EXPECT_EQ(Take(), deactivated ? Lines() : Lines({"a remove", "b remove"})) << deactivated;
    }
}

TEST_F(BlobShadowTest, AShadowOverlayIsAReceiverWhileActiveAndDrawsEachShadowOverItsFootprint)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap(new CResourceObject_Heightmap(CString("hills")));
    heightmap->Resize(8, 8);
    heightmap->SetHorizontalScale(100.0f);
    auto* collider = Body<CObjectComponent_HeightmapPhysics>("<c/>", C3DVector(), "ground");
    collider->SetHeightmapResource(heightmap.Get());
    CWorldObjectBase* ground = collider->GetOwner();
    auto* overlay = Attach(*ground, new CObjectComponent_HeightmapShadowOverlay(
                                        CIndexedString(CString("shadows"), CIndexedString::NoNumber)));
    // Activation made the manager and registered the owner by its freshly computed bounds.
    ASSERT_TRUE(Manager().HasShadowReceiver(*ground));

    CObjectComponent_BlobShadow* shadow = Shadow(C3DVector(300, 300, 50), 20.0f);
    ASSERT_EQ(overlay->GetFragments().count(shadow), 1u);
    EXPECT_EQ(overlay->GetFragments().at(shadow).Min, C3DVector(280, 280, 50));
    EXPECT_EQ(overlay->GetFragments().at(shadow).Max, C3DVector(320, 320, 50));
    overlay->RefreshShadows();
    ASSERT_EQ(overlay->GetFragmentDrawable()->GetFragments().size(), 1u);

    // The shadow follows its owner.
    shadow->GetOwner()->SetPosition(C3DVector(400, 300, 50));
    EXPECT_EQ(overlay->GetFragments().at(shadow).Min, C3DVector(380, 280, 50));

    // Destroyed, it leaves no fragment behind for a later shadow at its address to inherit.
    shadow->GetOwner()->RemoveObjectComponent(*shadow, true);
    EXPECT_TRUE(overlay->GetFragments().empty());

    overlay->Activate(false);
    EXPECT_FALSE(Manager().HasShadowReceiver(*ground));
}

TEST_F(BlobShadowTest, TheSelfDrawnShadowReRendersTheReceivingShapesBelowWithTheTextureCentredUnderTheOwner)
{
    // A solid slab below with a receiving and a non-receiving shape, and the glider with a body and shape of its own.
    auto* slab = Body<CObjectComponent_Physics>(Solid(C3DVector(-500, -500, -20), C3DVector(500, 500, 0)),
                                                C3DVector(), "slab");
    CGraphicsObjectBase* receiving = Plane(*slab->GetOwner(), true);
    Plane(*slab->GetOwner(), false);
    auto* body = Body<CObjectComponent_Physics>(BoxXml(C3DVector(10, 10, 10)), C3DVector(100, 50, 200), "glider");
    CWorldObjectBase* glider = body->GetOwner();
    Plane(*glider, true);
    ASSERT_NE(receiving, nullptr);

    CSmartPointer<CObjectComponent_BlobShadow2> shadow(
        new CObjectComponent_BlobShadow2(CIndexedString(CString("shadow"), CIndexedString::NoNumber)));
    EXPECT_FALSE(shadow->ReceivesShadows());
    CaptureStdoutOf([&] { shadow->ReadFromXML(*Parse("<c><Shape radius='50'/></c>")); });
    EXPECT_EQ(shadow->GetRadius(), 50.0f);
    EXPECT_EQ(shadow->CreateDefaultGraphicsObject(1), nullptr);
    glider->AddObjectComponent(*shadow, true);
    ASSERT_NE(shadow->GetReRenderer(), nullptr);
    ASSERT_NE(shadow->GetMaterial(0, 0), nullptr);

    glider->SetPosition(C3DVector(100, 50, 200));
    ASSERT_EQ(shadow->GetReRenderer()->GetGraphicsObjects().size(), 1u);
    EXPECT_EQ(shadow->GetReRenderer()->GetGraphicsObjects()[0].Get(), receiving);

    // The cube p - r .. p + r maps onto 0 .. 1.
    const CResourceObject_Material& material = *shadow->GetMaterial(0, 0);
    const CMatrix4& uv = material.GetUVMatrix(0, 0);
    const C3DVector p(100, 50, 200);
    for (const C3DVector& corner : {p - C3DVector(50, 50, 50), p + C3DVector(50, 50, 50)})
    {
        const float u = corner.X * uv.M[0][0] + uv.M[3][0], v = corner.Y * uv.M[1][1] + uv.M[3][1];
        const float w = corner.Z * uv.M[2][2] + uv.M[3][2];
        const float expected = corner.X < p.X ? 0.0f : 1.0f;
        EXPECT_NEAR(u, expected, 1e-6f);
        EXPECT_NEAR(v, expected, 1e-6f);
        EXPECT_NEAR(w, expected, 1e-6f);
    }
    EXPECT_EQ(uv.M[3][3], 1.0f);
    EXPECT_EQ(material.GetUVSource(0, 0), UVSOURCE_Position);
    EXPECT_EQ(material.GetUVCoordinateFrame(0, 0), UVFRAME_World);
    EXPECT_EQ(material.GetAddressModeU(0, 0), ADDRESS_Clamp);

    // The same objects in another order count as unchanged; a different set does not.
    std::vector<CGraphicsObjectBase*> same{receiving};
    EXPECT_FALSE(shadow->HasAffectedGraphicsObjectsChanged(same));
    std::vector<CGraphicsObjectBase*> more{shadow->GetReRenderer(), receiving};
    std::vector<CGraphicsObjectBase*> reversed{receiving, shadow->GetReRenderer()};
    EXPECT_TRUE(shadow->HasAffectedGraphicsObjectsChanged(more));
    EXPECT_EQ(more, (std::vector<CGraphicsObjectBase*>{std::min(more[0], more[1]), std::max(more[0], more[1])}));
    shadow->HasAffectedGraphicsObjectsChanged(reversed);
    EXPECT_EQ(reversed, more);

    // Moved away from the slab: nothing below.
    glider->SetPosition(C3DVector(5000, 5000, 200));
    EXPECT_TRUE(shadow->GetReRenderer()->GetGraphicsObjects().empty());
}

// Outside a game there is no manager to make: activation and moves place nothing, and stop.
// Ground the owner never reached before, under more receivers than ever, each already holding shadows at rest: the
// moves there take no block.
TEST_F(BlobShadowTest, AShadowMovingOntoMoreGroundThanEverBesideRestingShadowsTakesNoBlock)
{
    // Five shadow overlays, ground i reaching from x = 100 i to 1000; two shadows rest where all five overlap.
    std::vector<CObjectComponent_HeightmapShadowOverlay*> overlays;
    for (int i = 0; i < 5; ++i)
    {
        CWorldObject* ground = NewObject("ground", false);
        Held.emplace_back(ground);
        overlays.push_back(Attach(*ground, new CObjectComponent_HeightmapShadowOverlay(
                                                CIndexedString(CString("shadows"), CIndexedString::NoNumber))));
        ground->SetBounds(C3DBox(C3DVector(100.0f * i, 0, 0), C3DVector(1000, 100, 10)));
        Manager().RemoveShadowReceiver(*ground);
        Manager().AddShadowReceiver(*ground);
    }
    Shadow(C3DVector(950, 50, 0));
    Shadow(C3DVector(960, 50, 0));
    CObjectComponent_BlobShadow* moving = Shadow(C3DVector(50, 50, 0));
    ASSERT_EQ(moving->GetReceivers().size(), 1u);

    const size_t before = AllocationCounter::Count();
    for (float x = 150; x < 1000; x += 100)
        moving->GetOwner()->SetPosition(C3DVector(x, 50, 0));
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    EXPECT_EQ(moving->GetReceivers().size(), 5u);
    for (CObjectComponent_HeightmapShadowOverlay* overlay : overlays)
        EXPECT_EQ(overlay->GetFragments().size(), 3u);
}

TEST(BlobShadowWithoutAGame, ActivationAndMovesPlaceNothing)
{
    ASSERT_EQ(CGameFramework::Game.Get(), nullptr);
    CWorldObject owner(CIndexedString(CString("glider"), CIndexedString::NoNumber));
    auto* shadow = new CObjectComponent_BlobShadow(CIndexedString(CString("shadow"), CIndexedString::NoNumber));
    owner.AddObjectComponent(*shadow, true);
    shadow->OnActivate();
    owner.SetPosition(C3DVector(1, 2, 3));
    shadow->OnOwnerMove();
    EXPECT_TRUE(shadow->GetReceivers().empty());
}
