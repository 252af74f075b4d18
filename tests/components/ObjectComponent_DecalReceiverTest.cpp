// Decal receivers: the surface triangles under each decal's square that face it, copied with the decal's texture
// coordinates into one mesh.

#include "framework/components/ObjectComponent_DecalReceiver.h"

#include "ComponentWorldSupport.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"
#include "framework/physics/ResourceObject_CollisionMesh.h"
#include "support/VectorNear.h"

#include <string>

namespace
{
class DecalReceiverTest : public ComponentWorldTest
{
protected:
    CObjectComponent_DecalReceiver* NewReceiver(const std::string& xml = "")
    {
        auto* receiver = new CObjectComponent_DecalReceiver(Class_CObjectComponent_DecalReceiver.GetUniqueObjectName());
        Log += CaptureStdoutOf([&] {
            receiver->ReadFromXML(*Parse("<object class='CObjectComponent_DecalReceiver'>" + xml + "</object>"));
        });
        return receiver;
    }
    static CDecalInfo Decal(unsigned char rotation, unsigned char material = 0)
    {
        CDecalInfo decal;
        decal.Normal = C3DVector(0, 0, 1);
        decal.Size = 1.0f;
        decal.Rotation = rotation;
        decal.MaterialIndex = material;
        return decal;
    }
    static CResourceObject_DecalData* Data(std::vector<CDecalInfo> decals)
    {
        auto* data = new CResourceObject_DecalData(CString("marks"));
        data->GetDecals() = std::move(decals);
        return data;
    }
    // Sub-mesh 0 of level 0 read back as a plain mesh.
    static CSmartPointer<CResourceObject_RawTriangleMesh> ReadBack(const CObjectComponent_DecalReceiver& receiver)
    {
        const CResourceObject_SegmentedMesh* mesh = receiver.GetMeshResource(0);
        const CResourceObject_TriangleMesh* subMesh = mesh ? mesh->GetSubMesh(0) : nullptr;
        return subMesh ? new CResourceObject_RawTriangleMesh(*subMesh) : nullptr;
    }
    static std::string DebugLine(const CObjectComponent_DecalReceiver& receiver)
    {
        std::vector<CString> lines;
        receiver.GetDebugText(lines);
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? std::string() : lines.back().c_str();
    }

    std::string Log;
};

// Flat ground facing up under a decal at the origin with half-width 1 (u = 0.5 - x / 2, w = 0.5 - y / 2), and the
// triangles each test turns away.
CSmartPointer<CResourceObject_CollisionMesh> Surface()
{
    CSmartPointer<CResourceObject_CollisionMesh> surface = new CResourceObject_CollisionMesh(CString("surface"));
    surface->SetData({
        // Kept: under the square, facing up.
        CTriangle(C3DVector(-0.5f, -0.5f, 0), C3DVector(0.5f, -0.5f, 0), C3DVector(0, 0.5f, 0)),
        // Facing away.
        CTriangle(C3DVector(-0.5f, -0.5f, 0), C3DVector(0, 0.5f, 0), C3DVector(0.5f, -0.5f, 0)),
        // Upright: exactly perpendicular to the decal.
        CTriangle(C3DVector(0, 0, 0), C3DVector(0.5f, 0, 0), C3DVector(0, 0, 0.5f)),
        // Every corner beyond one edge (u below 0).
        CTriangle(C3DVector(1.2f, 0, 0), C3DVector(1.8f, 0, 0), C3DVector(1.5f, 0.5f, 0)),
        // One corner beyond the u edge, two beyond the w edge: kept though it misses the square.
        CTriangle(C3DVector(1.5f, 0.9f, 0), C3DVector(1.5f, 1.5f, 0), C3DVector(0.9f, 1.5f, 0)),
        // Out of the decal's box: never looked at.
        CTriangle(C3DVector(50, 50, 0), C3DVector(51, 50, 0), C3DVector(50, 51, 0)),
    });
    return surface;
}
} // namespace

TEST_F(DecalReceiverTest, AnUpFacingDecalUsesTheFallbackTangentAndAFullTurnEqualsNone)
{
    struct Case
    {
        C3DVector Normal;
        unsigned char Rotation;
        C3DVector Tangent;
        C3DVector Bitangent;
    };
    const Case cases[] = {
        {C3DVector(0, 0, 1), 0, C3DVector(-1, 0, 0), C3DVector(0, -1, 0)},
        {C3DVector(0, 0, 1), 255, C3DVector(-1, 0, 0), C3DVector(0, -1, 0)},
        {C3DVector(1, 0, 0), 0, C3DVector(0, -1, 0), C3DVector(0, 0, -1)},
    };
    for (const Case& c : cases)
    {
        CDecalInfo decal = Decal(c.Rotation);
        decal.Normal = c.Normal;
        C3DVector tangent, bitangent;
        CObjectComponent_DecalReceiver::GetDecalTangents(decal, tangent, bitangent);
        ExpectNear(tangent, c.Tangent);
        ExpectNear(bitangent, c.Bitangent);
    }
}

TEST_F(DecalReceiverTest, OnlyFacingTrianglesThatAreNotWhollyBeyondOneEdgeAreCopiedAndRejectionsAreCounted)
{
    CObjectComponent_DecalReceiver* receiver = NewReceiver();
    receiver->SetDecalData(Data({Decal(0, 3)}));
    EXPECT_EQ(DebugLine(*receiver), "Decals: 1");
    const unsigned int rejectedBefore = GRejectedDecalTris;
    // A mesh given is only used: one nobody holds stays the caller's.
    CResourceObject_CollisionMesh unheld(CString("surface"));
    unheld.SetData(Surface()->GetTriangles());
    receiver->GenerateDecalMesh(&unheld);
    EXPECT_EQ(GRejectedDecalTris - rejectedBefore, 3u);
    EXPECT_EQ(DebugLine(*receiver), "Decals: 1 tris: 2");

    const CResourceObject_SegmentedMesh* mesh = receiver->GetMeshResource(0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNumSubMeshes(), 1u);
    EXPECT_EQ(mesh->GetSubMesh(0)->GetMaterialIndex(0), 3u);
    CSmartPointer<CResourceObject_RawTriangleMesh> raw = ReadBack(*receiver);
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(raw->GetNumTriangles(), 2u);
    ASSERT_EQ(raw->UVSets.size(), 1u);
    // The kept triangle under the square carries u = 0.5 - x / 2, w = 0.5 - y / 2 at each corner.
    bool foundCentre = false;
    for (unsigned corner = 0; corner < 6; ++corner)
    {
        const C3DVector p = raw->GetCornerPosition(corner);
        const C2DVector uv = raw->GetCornerUV(0, corner);
        EXPECT_NEAR(uv.X, 0.5f - p.X / 2, 1e-5f);
        EXPECT_NEAR(uv.Y, 0.5f - p.Y / 2, 1e-5f);
        foundCentre = foundCentre || (p.X == 0 && p.Y == 0.5f);
    }
    EXPECT_TRUE(foundCentre);
}

TEST_F(DecalReceiverTest, DecalDataAndTheSurfaceComeFromDataAndAnotherSkeletalMeshAfterLoading)
{
    CResourceObject_DecalData written(CString("marks"));
    written.GetDecals() = {Decal(0), Decal(0)};
    ASSERT_TRUE(written.WriteToFile(CFile(CString("marks.dcl"))));
    Folder.WriteFile("ground.obj", "v -5 -5 0\nv 5 -5 0\nv 0 5 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n");

    CObjectComponent_DecalReceiver* receiver = NewReceiver("<DecalData Resource='marks.dcl'/><DecalData Resource=''/>"
                                                           "<DecalData Resource='missing.dcl'/>");
    ASSERT_NE(receiver->GetDecalData(), nullptr) << Log;
    EXPECT_EQ(receiver->GetDecalData()->GetDecals().size(), 2u);
    CXmlElement element(CString("object"));
    receiver->WriteToXML(element, true);
    EXPECT_NE(ToText(element).find("marks.dcl"), std::string::npos) << ToText(element);

    CWorldObject* owner = NewObject("Road");
    auto* ground = new CObjectComponent_SkeletalMesh(Class_CObjectComponent_SkeletalMesh.GetUniqueObjectName());
    CaptureStdoutOf([&] {
        ground->ReadFromXML(*Parse("<object class='CObjectComponent_SkeletalMesh'><Mesh Resource='ground.obj'/></object>"));
    });
    Attach(*owner, ground);
    Attach(*owner, receiver);
    CaptureStdoutOf([&] { receiver->PostSerialize(); });
    // One ground triangle under each of the two decals, copied twice.
    EXPECT_EQ(DebugLine(*receiver), "Decals: 2 tris: 2");
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*receiver->GetGraphicsObject(0)));
}

TEST_F(DecalReceiverTest, WithoutDataOrSurfaceTheMeshStaysAsItWas)
{
    CObjectComponent_DecalReceiver* receiver = Attach(*NewObject("Bare"), NewReceiver());
    EXPECT_EQ(DebugLine(*receiver), "Decals: ");
    receiver->GenerateDecalMesh(Surface().Get());
    EXPECT_EQ(receiver->GetMeshResource(0), nullptr);

    // Data, but no other skeletal mesh to lay it on.
    receiver->SetDecalData(Data({Decal(0)}));
    receiver->PostSerialize();
    EXPECT_EQ(receiver->GetMeshResource(0), nullptr);

    // A decal without extent maps nothing.
    CDecalInfo flat = Decal(0);
    flat.Size = 0.0f;
    receiver->SetDecalData(Data({flat}));
    receiver->GenerateDecalMesh(Surface().Get());
    EXPECT_EQ(DebugLine(*receiver), "Decals: 1 tris: 0");
}
