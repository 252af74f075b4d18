// Skeletal-mesh components: level 0's mesh read through the resource manager from "Mesh", drawn by a segmented-mesh
// drawable with the component's pose and the shape's materials.

#include "framework/components/ObjectComponent_SkeletalMesh.h"

#include "ComponentWorldSupport.h"
#include "framework/graphics/GraphicsObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/SkeletalMesh_Pose.h"

#include <string>

namespace
{
// Two parts, each a group with a bone of its own.
const char* const TwoParts = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\ng a\nf 1 2 3\ng b\nf 1 3 4\n";

class SkeletalMeshTest : public ComponentWorldTest
{
protected:
    CObjectComponent_SkeletalMesh* NewMeshComponent(const std::string& xml)
    {
        auto* component =
            new CObjectComponent_SkeletalMesh(Class_CObjectComponent_SkeletalMesh.GetUniqueObjectName());
        Log += CaptureStdoutOf([&] {
            component->ReadFromXML(*Parse("<object class='CObjectComponent_SkeletalMesh'>" + xml + "</object>"));
        });
        return component;
    }
    std::string Log;
};
} // namespace

TEST_F(SkeletalMeshTest, AMeshReadFromAnObjFileDrawsWithTheComponentsPoseAndMaterials)
{
    Folder.WriteFile("parts.obj", TwoParts);
    Folder.WriteFile("red.mat", "<object class='CResourceObject_Material'/>");
    CObjectComponent_SkeletalMesh* component = NewMeshComponent(
        "<Mesh Resource='parts.obj'/><object class='CResourceObject_Material' Index='0' resource='red.mat'/>");
    CResourceObject_SegmentedMesh* mesh = component->GetMeshResource(0);
    ASSERT_NE(mesh, nullptr) << Log;
    EXPECT_EQ(mesh->GetNumSubMeshes(), 2u);

    Attach(*NewObject("Cabin"), component);
    auto* drawable = dynamic_cast<CGraphicsObject_SegmentedMesh*>(component->GetGraphicsObject(0));
    ASSERT_NE(drawable, nullptr);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*drawable));
    ASSERT_NE(component->GetPose(), nullptr);
    EXPECT_EQ(component->GetPose()->GetNumBones(), 2);
    EXPECT_EQ(drawable->GetPose(), component->GetPose());
    EXPECT_EQ(drawable->GetDefaultPose(), component->GetPose());
    ASSERT_NE(drawable->GetMaterial(0), nullptr);
    EXPECT_NE(std::string(drawable->GetMaterial(0)->GetResourceName().c_str()).find("red"), std::string::npos);

    // Written back with its mesh's path.
    CXmlElement written(CString("object"));
    component->WriteToXML(written, true);
    EXPECT_NE(ToText(written).find("parts.obj"), std::string::npos) << ToText(written);
}

TEST_F(SkeletalMeshTest, ASecondMeshKeepsTheDrawableAndAPoseOfTheSameSize)
{
    Folder.WriteFile("one.obj", TwoParts);
    Folder.WriteFile("two.obj", TwoParts);
    Folder.WriteFile("single.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\ng a\nf 1 2 3\n");
    CObjectComponent_SkeletalMesh* component = Attach(*NewObject("Pine"), NewMeshComponent("<Mesh Resource='one.obj'/>"));
    CGraphicsObjectBase* drawable = component->GetGraphicsObject(0);
    const CSkeletalMesh_Pose* pose = component->GetPose();
    ASSERT_NE(pose, nullptr) << Log;

    CResourceObject_SegmentedMesh* two = nullptr;
    CResourceObject_SegmentedMesh* single = nullptr;
    CaptureStdoutOf([&] {
        two = dynamic_cast<CResourceObject_SegmentedMesh*>(CResourceObject::ResourceManager.GetResource(
            CFile("two.obj"), Class_CResourceObject_SegmentedMesh, true));
        single = dynamic_cast<CResourceObject_SegmentedMesh*>(CResourceObject::ResourceManager.GetResource(
            CFile("single.obj"), Class_CResourceObject_SegmentedMesh, true));
    });
    ASSERT_TRUE(two && single);
    component->SetMeshResource(*two, 0);
    EXPECT_EQ(component->GetGraphicsObject(0), drawable);
    EXPECT_EQ(component->GetPose(), pose);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*drawable));

    // Fewer bones: a new pose, which the drawable draws with.
    component->SetMeshResource(*single, 0);
    ASSERT_NE(component->GetPose(), nullptr);
    EXPECT_EQ(component->GetPose()->GetNumBones(), 1);
    EXPECT_EQ(static_cast<CGraphicsObject_SegmentedMesh*>(component->GetGraphicsObject(0))->GetPose(),
              component->GetPose());
}

TEST_F(SkeletalMeshTest, WithoutAMeshTheComponentShowsAnEmptySegmentedMeshDrawable)
{
    CObjectComponent_SkeletalMesh* component = Attach(*NewObject("Empty"), NewMeshComponent("<Mesh Resource=''/>"));
    EXPECT_EQ(component->GetMeshResource(0), nullptr);
    EXPECT_EQ(component->GetPose(), nullptr);
    CGraphicsObjectBase* drawable = component->GetGraphicsObject(0);
    ASSERT_NE(dynamic_cast<CGraphicsObject_SegmentedMesh*>(drawable), nullptr);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*drawable));
}

TEST_F(SkeletalMeshTest, ADrawableThatOutlivesItsComponentKeepsNoPoseOfIt)
{
    Folder.WriteFile("parts.obj", TwoParts);
    CSmartPointer<CGraphicsObjectBase> drawable;
    {
        CSmartPointer<CObjectComponent_SkeletalMesh> component = NewMeshComponent("<Mesh Resource='parts.obj'/>");
        drawable = component->GetGraphicsObject(0);
        ASSERT_NE(drawable, nullptr) << Log;
    }
    auto* segmented = static_cast<CGraphicsObject_SegmentedMesh*>(drawable.Get());
    EXPECT_EQ(segmented->GetPose(), nullptr);
    EXPECT_EQ(segmented->GetDefaultPose(), nullptr);
}
