// The skeletal mesh's companions: head look writing into the blend tree's single-bone node, the customizable avatar
// putting its head mesh on the body's "head" socket, and the debug renderer's own drawable.

#include "framework/components/ObjectComponent_CustomizableAvatar.h"
#include "framework/components/ObjectComponent_DebugRenderer.h"
#include "framework/components/ObjectComponent_HeadLook.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"

#include "ComponentWorldSupport.h"
#include "framework/graphics/Animation/AnimationSource_SingleBoneControl.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/math/EulerRotation.h"
#include "support/IndexedName.h"

#include <cmath>
#include <string>

namespace
{
const float Pi = 3.14159265f;
// OBJ text with two groups of one triangle each, sharing vertices 1 and 3; face indices count from
// 1. Group "b" is the bone that the socket in the avatar test names.
const char* const TwoParts = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\ng a\nf 1 2 3\ng b\nf 1 3 4\n";

// The dot product of two unit quaternions is 1 or -1 when they are the same rotation, hence the
// absolute value. The tolerance lets through a difference of about 1.6 degrees, since the cosine
// is of half the angle.
void ExpectSameRotation(const CQuaternion& a, const CQuaternion& b)
{
    // q and -q are one rotation.
    EXPECT_NEAR(std::fabs(a | b), 1.0f, 1e-4f) << a.GetAsString().c_str() << " vs " << b.GetAsString().c_str();
}

class CompanionsTest : public ComponentWorldTest
{
protected:
    // The component comes back unattached, and the caller hands it to Attach. The xml goes inside
    // the component's element as it stands, so it holds child elements, not attributes.
    CObjectComponent_SkeletalMesh* NewMesh(const char* name, const std::string& xml)
    {
        auto* component = new CObjectComponent_SkeletalMesh(Named(name));
        CaptureStdoutOf([&] {
            component->ReadFromXML(*Parse("<object class='CObjectComponent_SkeletalMesh'>" + xml + "</object>"));
        });
        return component;
    }
};
} // namespace

TEST_F(CompanionsTest, HeadLookWritesTheTargetsDirectionRelativeToTheOwnerInFull)
{
    CWorldObject* owner = NewObject("Looker");
    auto* look = Attach(*owner, new CObjectComponent_HeadLook(Class_CObjectComponent_HeadLook.GetUniqueObjectName()));
    CWorldObject* target = NewObject("Star");
    look->SetTarget(target);
    look->Update(0.1f); // no skeletal mesh: nothing to do

    CObjectComponent_SkeletalMesh* mesh = Attach(*owner, NewMesh("Body", ""));
    look->Update(0.1f); // no node
    // Head look finds its node by this name, so renaming it here would leave the rotation
    // untouched. The raw pointer is used only while the node is the tree's root.
    auto* node = new CAnimationSource_SingleBoneControl(Named("HeadLookAtNode"));
    mesh->GetAnimationBlendTree().SetRootNode(node);
    look->SetTarget(nullptr);
    look->Update(0.1f);
    // With the node in place but no target, nothing is turned.
    EXPECT_TRUE(node->GetRotation().IsIdentity());

    // Straight above: yaw 0, pitch -pi/2.
    look->SetTarget(target);
    owner->SetPosition(C3DVector(10, 10, 0));
    target->SetPosition(C3DVector(10, 10, 50));
    look->Update(0.1f);
    // The target is 50 straight up from the owner, which shows that looking up is a negative
    // pitch.
    ExpectSameRotation(node->GetRotation(), CQuaternion(CEulerRotation(0.0f, -Pi / 2, 0.0f)));

    // Owner turned a quarter left, target ahead along +x: the relative yaw -pi/2 lands in the roll slot.
    target->SetPosition(C3DVector(60, 10, 0));
    // The target's direction has yaw 0 in the world, and taking away the owner's pi/2 leaves
    // -pi/2. The owner's rotation must be set before the update that reads it.
    owner->SetRotation(CQuaternion(CEulerRotation(Pi / 2, 0.0f, 0.0f)));
    look->Update(0.1f);
    ExpectSameRotation(node->GetRotation(), CQuaternion(CEulerRotation(0.0f, 0.0f, -Pi / 2)));
    // Turned back: the next update writes the new rotation whole.
    owner->SetRotation(CQuaternion());
    look->Update(0.1f);
    // Either sign of the identity will do. Any blending with the earlier quarter turn would leave
    // a remainder and fail here.
    EXPECT_TRUE(node->GetRotation().IsIdentity() || (-node->GetRotation()).IsIdentity());

    // A node of that name of another class is passed over.
    mesh->GetAnimationBlendTree().SetRootNode(new CAnimationSource_Base(Named("HeadLookAtNode")));
    // The name matches but the class has no rotation to write, so the class must be checked before
    // the node is used as a single-bone control. Returning from the update is the whole check.
    look->Update(0.1f);
}

TEST_F(CompanionsTest, TheAvatarPutsItsHeadOnTheBodysHeadSocket)
{
    // Must be written before the meshes are read, because they name it as their resource.
    Folder.WriteFile("parts.obj", TwoParts);
    CWorldObject* owner = NewObject("Avatar");
    auto* avatar = Attach(*owner, new CObjectComponent_CustomizableAvatar(Named("Avatar")));
    // Has the name the avatar looks for but is not a skeletal mesh, so the avatar must leave it
    // where it is.
    auto* wrongHead = Attach(*owner, new CObjectComponent_GraphicShape(Named("HeadMesh")));
    CObjectComponent_SkeletalMesh* body = Attach(
        *owner, NewMesh("BodyMesh", "<Mesh Resource='parts.obj'/><Sockets><Socket name='head' bone='b'>"
                                    "<Offset x='0' y='0' z='2'/><Rotation yaw='90' pitch='0' roll='0'/></Socket>"
                                    "</Sockets><RelativeTranslation x='0' y='0' z='100'/>"));
    avatar->Update(0.1f);
    EXPECT_EQ(wrongHead->GetPosition(), C3DVector(0, 0, 0));

    // Taken off first, so that the name "HeadMesh" leads to the skeletal mesh attached next.
    owner->RemoveObjectComponent(*wrongHead, true);
    CObjectComponent_SkeletalMesh* head = Attach(*owner, NewMesh("HeadMesh", "<Mesh Resource='parts.obj'/>"));
    avatar->Update(0.1f);
    CMatrix4 socket;
    ASSERT_TRUE(body->GetSocketLocalToMeshMatrix(Named("head"), socket));
    // In the body's mesh space: the body's own relative translation is not added.
    EXPECT_EQ(head->GetPosition(), socket.GetTranslation());
    // The 2 is the socket's own offset. Adding the body's relative translation would give 102.
    EXPECT_NEAR(head->GetPosition().Z, 2.0f, 1e-4f);
    ExpectSameRotation(head->GetRotation(), CQuaternion(socket));
    // Guards the comparison above: if the socket's 90 degree yaw were lost, both rotations would
    // be the identity and still match.
    EXPECT_FALSE(head->GetRotation().IsIdentity());

    // A body without a "head" socket leaves the head where it was.
    auto* bare = Attach(*NewObject("Bare"), NewMesh("BodyMesh", "<Mesh Resource='parts.obj'/>"));
    auto* bareHead = Attach(*bare->GetOwner(), NewMesh("HeadMesh", ""));
    auto* bareAvatar = Attach(*bare->GetOwner(), new CObjectComponent_CustomizableAvatar(Named("Avatar")));
    // A position away from the origin, so that a reset to zero would show as well as a move to
    // some socket.
    bareHead->SetPosition(C3DVector(4, 4, 4));
    bareAvatar->Update(0.1f);
    EXPECT_EQ(bareHead->GetPosition(), C3DVector(4, 4, 4));
}

TEST_F(CompanionsTest, TheDebugRendererIsNoGraphicShapeToSearchesAndDrawsInTheForeground)
{
    // Made through the class's factory, which picks the name itself, unlike the renderers below
    // that are given one.
    CSmartPointer<CObjectBase> first = Class_CObjectComponent_DebugRenderer.GetFactory()();
    CSmartPointer<CObjectBase> second = Class_CObjectComponent_DebugRenderer.GetFactory()();
    const std::string a = first->GetName().GetString().c_str(), b = second->GetName().GetString().c_str();
    const std::string prefix = "CObjectComponent_GraphicShape_";
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    ASSERT_EQ(a.rfind(prefix, 0), 0u) << a;
    ASSERT_EQ(b.rfind(prefix, 0), 0u) << b;
    // The names use the graphic shape's prefix, and two factory calls in a row take consecutive
    // numbers. Naming another such object between them would break this.
    EXPECT_EQ(std::stoi(b.substr(prefix.size())), std::stoi(a.substr(prefix.size())) + 1);
    EXPECT_TRUE(first->GetClass().IsA(Class_CObjectComponent_DebugRenderer));
    EXPECT_TRUE(first->GetClass().IsA(Class_CObjectComponentBase));
    EXPECT_FALSE(first->GetClass().IsA(Class_CObjectComponent_GraphicShape));

    CWorldObject* owner = NewObject("Debugged");
    auto* renderer = Attach(*owner, new CObjectComponent_DebugRenderer(Named("Lines")));
    // A search for graphic shapes passes the renderer over, so code looking for an object's
    // visible shape does not pick up its debug lines.
    EXPECT_EQ(owner->GetObjectComponent(Class_CObjectComponent_GraphicShape), nullptr);
    EXPECT_EQ(owner->GetObjectComponent(Class_CObjectComponent_DebugRenderer), renderer);
    CGraphicsObject_Debug* drawable = renderer->GetDebugGraphicsObject();
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(renderer->GetGraphicsObject(0), drawable);
    EXPECT_EQ(drawable->GetName(), Named("DebugRenderer"));
    // The foreground group is the default when no Flags element has been read; the second renderer
    // below shows that the element overrides it.
    EXPECT_EQ(drawable->GetPriorityGroup(), Named("PRIORITY_GROUP_WORLD_FOREGROUND"));

    auto* grouped = new CObjectComponent_DebugRenderer(Named("Grouped"));
    // Read before attaching, so the chosen group is known by the time the drawable is asked for.
    CaptureStdoutOf([&] { grouped->ReadFromXML(*Parse("<object><Flags PriorityGroup='PRIORITY_GROUP_WORLD'/></object>")); });
    Attach(*NewObject("Grouped"), grouped);
    EXPECT_EQ(grouped->GetDebugGraphicsObject()->GetPriorityGroup(), Named("PRIORITY_GROUP_WORLD"));
}
