// Projected mesh shadows: the source's mesh flattened along the first directional light onto a plane under the
// source, handed to the drawable as its world transform.

#include "framework/components/ObjectComponent_ProjectedMeshShadow.h"

#include "ComponentWorldSupport.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/GraphicsObject_Light.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "support/VectorNear.h"

#include <string>

namespace
{
// A single triangle with a texture coordinate and a normal, so the triangle count can tell that
// this mesh was loaded.
const char* const Triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\ng a\nf 1/1/1 2/1/1 3/1/1\n";

class ProjectedMeshShadowTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Folder.WriteFile("body.obj", Triangle);
        Owner = NewObject("Glider");
        // The owner's height of 50 enters each expected matrix: the height of the source above the
        // shadow plane is 50 plus the source's own z less the shadow height.
        Owner->SetPosition(C3DVector(100, 200, 50));
    }

    // Returns the component it was given, so that making and reading it can be one expression.
    template <class T> T* Read(T* component, const std::string& xml)
    {
        CaptureStdoutOf([&] { component->ReadFromXML(*Parse(xml)); });
        return component;
    }
    // The name has to be "Body", because the shadows find their source by it. The position is
    // relative to the owner.
    CObjectComponent_SkeletalMesh* AddBody(const C3DVector& position)
    {
        auto* body = Read(new CObjectComponent_SkeletalMesh(CIndexedString("Body", CIndexedString::NoNumber)),
                          "<object class='CObjectComponent_SkeletalMesh'><Mesh Resource='body.obj'/></object>");
        body->SetPosition(position);
        return Attach(*Owner, body);
    }
    // The name is made unique because one test puts two shadows on the same owner.
    CObjectComponent_ProjectedMeshShadow* AddShadow(const std::string& attributes)
    {
        auto* shadow = new CObjectComponent_ProjectedMeshShadow(
            Class_CObjectComponent_ProjectedMeshShadow.GetUniqueObjectName());
        Read(shadow, "<object class='CObjectComponent_ProjectedMeshShadow' " + attributes + "/>");
        return Attach(*Owner, shadow);
    }
    // Leaves the light type at its default, which counts as directional. The order of the calls
    // matters, since the first such light wins.
    void AddDirectionalLight(const C3DVector& direction)
    {
        auto* light = new CGraphicsObject_Light(CIndexedString("Sun", CIndexedString::NoNumber));
        light->Direction = direction;
        Graph().AddLight(*light);
    }
    static void ExpectRow(const CMatrix4& m, int row, float a, float b, float c, float d)
    {
        EXPECT_NEAR(m.M[row][0], a, 1e-4f) << "row " << row;
        EXPECT_NEAR(m.M[row][1], b, 1e-4f) << "row " << row;
        EXPECT_NEAR(m.M[row][2], c, 1e-4f) << "row " << row;
        EXPECT_NEAR(m.M[row][3], d, 1e-4f) << "row " << row;
    }

    CWorldObject* Owner = nullptr;
};
} // namespace

TEST_F(ProjectedMeshShadowTest, WithoutADirectionalLightTheLightComesDiagonallyFromAbove)
{
    CObjectComponent_SkeletalMesh* body = AddBody(C3DVector(0, 0, 5));
    CObjectComponent_ProjectedMeshShadow* shadow = AddShadow("source_mesh='Body'");
    ASSERT_EQ(shadow->GetSourceMeshComponent(), body);
    ASSERT_NE(body->GetMeshResource(0), nullptr);
    EXPECT_EQ(body->GetMeshResource(0)->GetNumTriangles(), 1u);
    // The shadow draws the same mesh resource as its source, not a copy.
    EXPECT_EQ(shadow->GetMeshResource(0), body->GetMeshResource(0));
    EXPECT_EQ(shadow->GetClass().GetParent(), &Class_CObjectComponent_SkeletalMesh);

    // The first update places the transform by the component's old position and then moves it to the source.
    shadow->Update(0.1f);
    shadow->Update(0.1f);
    const float a = 0.57735f; // 1 / sqrt(3)
    // The height of the source above the plane, which lies at 0 here.
    const float z0 = 50.0f + 5.0f;
    const CMatrix4& m = shadow->GetProjection();
    // With the light at L = (a, a, a), a point (x, y, z) relative to the source becomes (ax - az -
    // z0a, ay - az - z0a, -z0a) with w = a. Divided by w that is (x - z - z0, y - z - z0, -z0), so
    // the source's origin lands at (-55, -55, -55), on the plane 55 below it.
    ExpectRow(m, 0, a, 0, 0, 0);
    ExpectRow(m, 1, 0, a, 0, 0);
    ExpectRow(m, 2, -a, -a, 0, 0);
    ExpectRow(m, 3, -z0 * a, -z0 * a, -z0 * a, a);

    // The drawable reads the projection placed at the owner; the component sits at the source.
    CGraphicsObjectBase* drawable = shadow->GetGraphicsObject(0);
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->CustomTransform, &shadow->GetShadowTransform());
    EXPECT_EQ(shadow->GetPosition(), C3DVector(0, 0, 5));
    EXPECT_EQ(shadow->GetScale(), C3DVector(1, 1, 1));
    CMatrix4 world;
    // The owner at (100, 200, 50) plus the source's offset (0, 0, 5).
    world.SetTranslation(C3DVector(100, 200, 55));
    // The point is multiplied from the left, so the projection comes first and the placing in the
    // world second.
    const CMatrix4 expected = m * world;
    for (int i = 0; i < 4; ++i)
        ExpectRow(shadow->GetShadowTransform(), i, expected.M[i][0], expected.M[i][1], expected.M[i][2],
                  expected.M[i][3]);
    // A point of the mesh lands on the world plane at the shadow height (0) once divided by w.
    const float x = 1, y = 0, z = 0;
    const CMatrix4& s = shadow->GetShadowTransform();
    // For the point (1, 0, 0) the height is -55a from the projection plus 55 times w, where w = a,
    // which makes 0.
    const float pz = x * s.M[0][2] + y * s.M[1][2] + z * s.M[2][2] + s.M[3][2];
    const float pw = x * s.M[0][3] + y * s.M[1][3] + z * s.M[2][3] + s.M[3][3];
    EXPECT_NEAR(pz / pw, 0.0f, 1e-3f);
}

// Each entry of the projection is a multiple of a component of the light direction, so a zero
// direction has to give zeros and not the invalid numbers of a division by its length.
TEST_F(ProjectedMeshShadowTest, AZeroLightDirectionGivesAZeroProjection)
{
    AddDirectionalLight(C3DVector(0, 0, 0));
    AddBody(C3DVector());
    CObjectComponent_ProjectedMeshShadow* shadow = AddShadow("source_mesh='Body'");
    shadow->Update(0.1f);
    for (int i = 0; i < 4; ++i)
    {
        ExpectRow(shadow->GetProjection(), i, 0, 0, 0, 0);
        ExpectRow(shadow->GetShadowTransform(), i, 0, 0, 0, 0);
    }
}

TEST_F(ProjectedMeshShadowTest, TheFirstDirectionalLightIsUsedNegatedAndNormalised)
{
    auto* point = new CGraphicsObject_Light(CIndexedString("Lamp", CIndexedString::NoNumber));
    // Added first and with a direction of its own, so the test would notice if the type of the
    // light were not looked at.
    point->LightType = CGraphicsObject_Light::LightType_Point;
    point->Direction = C3DVector(1, 0, 0);
    Graph().AddLight(*point);
    // The length of 4 shows the normalising; without it the entries below would be four times as
    // large.
    AddDirectionalLight(C3DVector(0, 0, -4));
    AddDirectionalLight(C3DVector(1, 0, 0));
    AddBody(C3DVector());
    CObjectComponent_ProjectedMeshShadow* shadow = AddShadow("source_mesh='Body'");
    shadow->Update(0.1f);
    // L = (0, 0, 1): straight down, d = 1, the third row loses z.
    ExpectRow(shadow->GetProjection(), 2, 0, 0, 0, 0);
    // The source sits at the owner's origin, so its height above the plane is 50.
    ExpectRow(shadow->GetProjection(), 3, 0, 0, -50, 1);
}

TEST_F(ProjectedMeshShadowTest, ShadowHeightMovesOnlyThePlaneAndTheUpdatePlacesTheComponentBackAtTheSource)
{
    AddBody(C3DVector(0, 0, 5));
    CObjectComponent_ProjectedMeshShadow* shadow = AddShadow("source_mesh='Body' shadow_height='2'");
    shadow->SetShadowHeight(2);
    // The source's z of 5 plus the shadow height of 2; the next update puts the component back at
    // 5.
    EXPECT_EQ(shadow->GetPosition(), C3DVector(0, 0, 7));
    shadow->Update(0.1f);
    // A copy, because the next update overwrites the matrix that GetProjection refers to.
    const CMatrix4 before = shadow->GetProjection();
    EXPECT_EQ(shadow->GetPosition(), C3DVector(0, 0, 5));

    shadow->SetShadowHeight(10);
    shadow->Update(0.1f);
    const CMatrix4& after = shadow->GetProjection();
    // The shadow height enters only through the height above the plane, which stands in the last
    // row alone.
    for (int i = 0; i < 3; ++i)
        ExpectRow(after, i, before.M[i][0], before.M[i][1], before.M[i][2], before.M[i][3]);
    // The plane is now at 10, so 45 remain.
    const float a = 0.57735f, z0 = 50.0f + 5.0f - 10.0f;
    ExpectRow(after, 3, -z0 * a, -z0 * a, -z0 * a, a);
    EXPECT_EQ(shadow->GetPosition(), C3DVector(0, 0, 5));

    CXmlElement written(CString("object"));
    shadow->WriteToXML(written, true);
    const std::string text = ToText(written);
    EXPECT_NE(text.find("source_mesh=\"Body\""), std::string::npos) << text;
    // The closing quote is left out so that decimals may follow the 10.
    EXPECT_NE(text.find("shadow_height=\"10"), std::string::npos) << text;
}

TEST_F(ProjectedMeshShadowTest, ASourceThatIsNoSkeletalMeshOrIsMissingLeavesTheSourceNull)
{
    // The right name on the wrong class: the component is there to be found, but it is no skeletal
    // mesh and so cannot be the source.
    Attach(*Owner, new CObjectComponent_GraphicShape(CIndexedString("Body", CIndexedString::NoNumber)));
    CObjectComponent_ProjectedMeshShadow* shadow = AddShadow("source_mesh='Body'");
    EXPECT_EQ(shadow->GetSourceMeshComponent(), nullptr);
    shadow->Update(0.1f);
    // Without a source no projection is made, and the drawable is not pointed at one.
    EXPECT_EQ(shadow->GetGraphicsObject(0)->CustomTransform, nullptr);

    CObjectComponent_ProjectedMeshShadow* unnamed = AddShadow("");
    EXPECT_EQ(unnamed->GetSourceMeshComponent(), nullptr);
}

TEST_F(ProjectedMeshShadowTest, AnElementWithoutASourceStopsTheProjectionAndTheDrawableKeepsTheLastTransform)
{
    AddBody(C3DVector());
    CObjectComponent_ProjectedMeshShadow* shadow = AddShadow("source_mesh='Body'");
    shadow->Update(0.1f);
    // A copy, since the check at the end compares it with the live matrix.
    const CMatrix4 last = shadow->GetShadowTransform();
    // Reading an element without the attribute clears the source that the first read had set.
    Read(shadow, "<object class='CObjectComponent_ProjectedMeshShadow'/>");
    EXPECT_EQ(shadow->GetSourceMeshComponent(), nullptr);
    // The owner is moved so that a projection made anew would show in the last row, which holds
    // the translation.
    Owner->SetPosition(C3DVector(0, 0, 0));
    shadow->Update(0.1f);
    EXPECT_EQ(shadow->GetGraphicsObject(0)->CustomTransform, &shadow->GetShadowTransform());
    ExpectRow(shadow->GetShadowTransform(), 3, last.M[3][0], last.M[3][1], last.M[3][2], last.M[3][3]);
}

// The drawable holds a plain pointer to a matrix inside the component, so the component has to
// take it back before it goes.
TEST_F(ProjectedMeshShadowTest, ADrawableThatOutlivesTheComponentNoLongerReadsItsMatrix)
{
    AddBody(C3DVector());
    CObjectComponent_ProjectedMeshShadow* shadow = AddShadow("source_mesh='Body'");
    shadow->Update(0.1f);
    // Keeps the drawable alive past the removal, so that its pointer can still be read.
    CSmartPointer<CGraphicsObjectBase> drawable = shadow->GetGraphicsObject(0);
    ASSERT_NE(drawable->CustomTransform, nullptr);
    CaptureStdoutOf([&] { Owner->RemoveObjectComponent(*shadow, true); });
    EXPECT_EQ(drawable->CustomTransform, nullptr);
}
