// Sky boxes: the faces built from the component's first six materials and its height, their winding, batching and
// XML, and the world object that keeps the box at the origin.

#include "framework/components/ObjectComponent_SkyBox.h"

#include "ComponentWorldSupport.h"
#include "QuadReading.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SkyBox.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Fixture for the sky box tests. Materials makes distinct materials and keeps them alive,
// NewSkyBox puts them on a component, and List gets the quads' drawable once the component is
// attached. Tests find a face by the material it was drawn with.
class SkyBoxTest : public ComponentWorldTest
{
protected:
    // Six materials of their own unless told otherwise; null entries stay empty.
    CObjectComponent_SkyBox* NewSkyBox(const std::vector<CResourceObject_Material*>& materials,
                                       const std::string& xml = "")
    {
        // The materials are set before the optional read and before any attaching, so the first
        // build of the faces already sees them. Here xml holds attributes for the object tag, not
        // child elements.
        auto* sky = new CObjectComponent_SkyBox(Class_CObjectComponent_SkyBox.GetUniqueObjectName());
        for (unsigned int i = 0; i < materials.size(); ++i)
            sky->SetMaterial(i, materials[i], 0);
        if (!xml.empty())
            CaptureStdoutOf([&] { sky->ReadFromXML(*Parse("<object class='CObjectComponent_SkyBox' " + xml + "/>")); });
        return sky;
    }
    std::vector<CResourceObject_Material*> Materials(unsigned int count)
    {
        std::vector<CResourceObject_Material*> out;
        for (unsigned int i = 0; i < count; ++i)
        {
            // Each material gets a unique name and a reference in Owned. The raw pointers handed
            // out therefore stay valid for the whole test, whether or not a component uses them.
            Owned.push_back(new CResourceObject_Material(Class_CResourceObject_Material.GetUniqueObjectName()));
            out.push_back(Owned.back().Get());
        }
        return out;
    }
    static CGraphicsObject_PrimitiveList& List(const CObjectComponent_SkyBox& sky)
    {
        // Usable only after Attach, since an unattached sky box has no drawable and the reference
        // would be taken from a null pointer.
        auto* list = dynamic_cast<CGraphicsObject_PrimitiveList*>(sky.GetGraphicsObject(0));
        EXPECT_NE(list, nullptr);
        return *list;
    }
    static C3DVector Centre(const CReadQuad& quad)
    {
        // The mean of the four corners, which is the middle of a rectangular face.
        return (quad.Positions[0] + quad.Positions[1] + quad.Positions[2] + quad.Positions[3]) * 0.25f;
    }

    std::vector<CSmartPointer<CResourceObject_Material>> Owned;
};
} // namespace

TEST_F(SkyBoxTest, TheHeightCutsTheSidesFromBelowAndKeepsTheBottomOnlyFromPointNineNine)
{
    struct
    {
        float Height;
        size_t Quads;
        // The sides hang from the top at 0.5, so the lowest z is 0.5 - Height: 0.98 gives -0.48.
        // Six quads are four sides, top and bottom; below 0.99 the bottom is dropped and five
        // remain.
        float LowestZ;
    } cases[] = {{1.0f, 6, -0.5f}, {0.5f, 5, 0.0f}, {0.99f, 6, -0.49f}, {0.98f, 5, -0.48f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Height);
        const std::vector<CResourceObject_Material*> materials = Materials(6);
        CObjectComponent_SkyBox* sky = Attach(*NewObject("Sky"), NewSkyBox(materials));
        ASSERT_EQ(sky->GetBoxHeight(), 1.0f);
        // The height is changed on an attached component, so this also checks that a read rebuilds
        // the faces in the existing drawable.
        CaptureStdoutOf([&] { sky->ReadFromXML(*Parse("<object BoxHeight='" + std::to_string(c.Height) + "'/>")); });
        EXPECT_EQ(CountQuads(List(*sky)), c.Quads);
        for (unsigned int side = 0; side < 4; ++side)
        {
            const std::vector<CReadQuad> quads = ReadQuads(List(*sky), materials[side]);
            ASSERT_EQ(quads.size(), 1u);
            // The starting values lie outside the box, whose corners run from -0.5 to 0.5, so the
            // first corner replaces both.
            float lowest = 1.0f, highest = -1.0f, maxV = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                lowest = std::min(lowest, quads[0].Positions[k].Z);
                highest = std::max(highest, quads[0].Positions[k].Z);
                maxV = std::max(maxV, quads[0].UVs[k].Y);
            }
            EXPECT_NEAR(lowest, c.LowestZ, 1e-6f);
            EXPECT_NEAR(highest, 0.5f, 1e-6f);
            // The image is cut with the side, not squeezed.
            EXPECT_NEAR(maxV, c.Height, 1e-6f);
        }
        // Material 4 belongs to the bottom and 5 to the top. The top stays at z 0.5 whatever the
        // height is.
        EXPECT_EQ(ReadQuads(List(*sky), materials[4]).size(), c.Quads == 6 ? 1u : 0u);
        ASSERT_EQ(ReadQuads(List(*sky), materials[5]).size(), 1u);
        EXPECT_NEAR(Centre(ReadQuads(List(*sky), materials[5])[0]).Z, 0.5f, 1e-6f);
    }
}

TEST_F(SkyBoxTest, EveryFaceWindsCounterClockwiseSeenFromTheCentreInTheBackgroundGroup)
{
    const std::vector<CResourceObject_Material*> materials = Materials(6);
    CObjectComponent_SkyBox* sky = Attach(*NewObject("Sky"), NewSkyBox(materials));
    CGraphicsObject_PrimitiveList& list = List(*sky);
    EXPECT_EQ(list.GetPriorityGroup().GetString(), CString("PRIORITY_GROUP_BACKGROUND"));
    EXPECT_FALSE(list.CullingEnabled);
    EXPECT_FALSE(list.ClearAfterRender);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(list));
    // The order is the contract between material index and face: -y, -x, +y, +x, bottom, top. The
    // box has an edge of 1 and is centred on the origin.
    const C3DVector expectedCentres[6] = {C3DVector(0, -0.5f, 0), C3DVector(-0.5f, 0, 0), C3DVector(0, 0.5f, 0),
                                          C3DVector(0.5f, 0, 0),  C3DVector(0, 0, -0.5f), C3DVector(0, 0, 0.5f)};
    for (unsigned int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const std::vector<CReadQuad> quads = ReadQuads(list, materials[face]);
        ASSERT_EQ(quads.size(), 1u);
        const CReadQuad& q = quads[0];
        const C3DVector centre = Centre(q);
        EXPECT_NEAR((centre - expectedCentres[face]).GetMagnitude(), 0.0f, 1e-6f);
        // Both triangles of the split (0 1 2, 0 2 3) face the box's centre.
        const C3DVector normals[2] = {(q.Positions[1] - q.Positions[0]) ^ (q.Positions[2] - q.Positions[0]),
                                      (q.Positions[2] - q.Positions[0]) ^ (q.Positions[3] - q.Positions[0])};
        // Here ^ is the cross product and | the dot product. For face 0, with its centre at (0,
        // -0.5, 0), the vector to the origin is (0, 0.5, 0), so both normals need a positive y.
        for (const C3DVector& normal : normals)
            EXPECT_GT(normal | (C3DVector(0, 0, 0) - centre), 0.0f);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(q.Colors[k].r, 1.0f);
            EXPECT_EQ(q.Colors[k].a, 1.0f);
        }
    }
}

TEST_F(SkyBoxTest, FacesOfOneMaterialShareOneBatchAndOnlyTheFirstSixMaterialsCount)
{
    const std::vector<CResourceObject_Material*> one = Materials(1);
    // The same pointer stands in all six slots. Batches go by material, so one batch holds all six
    // quads.
    CObjectComponent_SkyBox* same = Attach(*NewObject("Same"), NewSkyBox(std::vector<CResourceObject_Material*>(6, one[0])));
    EXPECT_EQ(List(*same).GetPrimitiveLists().size(), 1u);
    EXPECT_EQ(ReadQuads(List(*same), one[0]).size(), 6u);

    const std::vector<CResourceObject_Material*> seven = Materials(7);
    CObjectComponent_SkyBox* many = Attach(*NewObject("Many"), NewSkyBox(seven));
    EXPECT_EQ(List(*many).GetPrimitiveLists().size(), 6u);
    // The seventh material is accepted by the component but has no face to go on.
    EXPECT_EQ(ReadQuads(List(*many), seven[6]).size(), 0u);
}

TEST_F(SkyBoxTest, AMissingOrEmptyMaterialLeavesItsFaceOut)
{
    std::vector<CResourceObject_Material*> materials = Materials(3);
    // Two ways of having no material are covered: slot 1 is set to null, and slots 3 to 5 are
    // never set. Each costs its own face only; the others keep their places.
    materials[1] = nullptr;
    CObjectComponent_SkyBox* sky = Attach(*NewObject("Sky"), NewSkyBox(materials));
    EXPECT_EQ(CountQuads(List(*sky)), 2u);
    EXPECT_EQ(ReadQuads(List(*sky), materials[0]).size(), 1u);
    EXPECT_EQ(ReadQuads(List(*sky), materials[2]).size(), 1u);

    // Without materials in the data only the base's default one is there: the side at y = -0.5.
    CObjectComponent_SkyBox* plain = Attach(*NewObject("Plain"), NewSkyBox({}));
    ASSERT_EQ(CountQuads(List(*plain)), 1u);
    // The default material is not one of the fixture's, so it has to be asked for from the
    // component.
    const std::vector<CReadQuad> quads = ReadQuads(List(*plain), plain->GetMaterial(0, 0));
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(Centre(quads[0]).Y, -0.5f, 1e-6f);
}

TEST_F(SkyBoxTest, XmlKeepsTheHeightWhenAbsentAndAlwaysWritesIt)
{
    // 0.75 has an exact binary form, so the comparisons below can use equality even after the
    // value has gone through text.
    CObjectComponent_SkyBox* sky = NewSkyBox(Materials(6), "BoxHeight='0.75'");
    // Nothing is built before the component has its drawable.
    EXPECT_EQ(sky->GetGraphicsObject(0), nullptr);
    CaptureStdoutOf([&] { sky->ReadFromXML(*Parse("<object/>")); });
    EXPECT_EQ(sky->GetBoxHeight(), 0.75f);

    CXmlElement written(CString("object"));
    sky->WriteToXML(written, true);
    // The fallback of -1 is no height the test uses, so a missing attribute can't pass for a
    // written one.
    EXPECT_EQ(written.getFloatAttribute("BoxHeight", -1.0f), 0.75f);
    CObjectComponent_SkyBox* fresh = NewSkyBox({});
    CaptureStdoutOf([&] { fresh->ReadFromXML(written); });
    EXPECT_EQ(fresh->GetBoxHeight(), 0.75f);
    CXmlElement defaults(CString("object"));
    CObjectComponent_SkyBox* unread = NewSkyBox({});
    unread->WriteToXML(defaults, false);
    EXPECT_EQ(defaults.getFloatAttribute("BoxHeight", -1.0f), 1.0f);
    // These three were never attached to an object, so the test has to delete them itself.
    delete sky;
    delete fresh;
    delete unread;
}

TEST_F(SkyBoxTest, ASkyBoxObjectIsBackAtTheOriginAfterItsUpdateWithItsRotationKept)
{
    CWorldObjectBase* sky = nullptr;
    CaptureStdoutOf([&] { sky = dynamic_cast<CWorldObjectBase*>(Class_CSkyBox.GetFactory()()); });
    ASSERT_NE(sky, nullptr);
    // 13 is the length of "CWorldObject_". The rest of the name varies, so only the prefix is
    // compared.
    EXPECT_EQ(sky->GetName().GetString().substr(0, 13), CString("CWorldObject_"));
    TheWorld->AddObject(*sky, true);
    const CQuaternion turned(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    sky->SetRotation(turned);
    // A position away from the origin is needed for the reset in Update to show. The rotation is
    // set as well, to prove that only the position is reset.
    sky->SetPosition(C3DVector(5.0f, -3.0f, 2.0f));
    sky->Update(0.1f);
    EXPECT_EQ(sky->GetPosition(), C3DVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(sky->GetRotation().Z, turned.Z);
    EXPECT_EQ(sky->GetRotation().W, turned.W);
}
