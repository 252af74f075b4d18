// Standard cameras and their camera components: the XML form, the movement operations, joining the viewports when
// activated and leaving them when removed from the world.

#include "framework/camera/StandardCamera.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/VectorNear.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// Checks standard cameras from three sides: settings read from and written to XML, movement calls,
// and their part in viewports of a running test framework. ReadCamera serves the XML tests: it
// parses a text, lets a new camera read it with stdout captured, and hands the captured text back
// on request so that warnings can be checked. The movement tests need no game and compare the
// camera with its component, which must agree. The last group builds a framework and a world per
// test, because joining and leaving viewports happens when a camera enters or leaves the world.
CSmartPointer<CStandardCamera> ReadCamera(const char* text, std::string* log = nullptr)
{
    CSmartPointer<CStandardCamera> camera = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
    std::unique_ptr<CXmlElement> element = Parse(text);
    const std::string printed = CaptureStdoutOf([&] { camera->ReadFromXML(*element); });
    if (log)
        *log = printed;
    return camera;
}

// Compares component by component, so the expected values need the right sign as well: q and -q
// describe the same rotation but would not match here.
void ExpectQuaternion(const CQuaternion& q, float x, float y, float z, float w)
{
    EXPECT_NEAR(q.X, x, 1e-4f);
    EXPECT_NEAR(q.Y, y, 1e-4f);
    EXPECT_NEAR(q.Z, z, 1e-4f);
    EXPECT_NEAR(q.W, w, 1e-4f);
}
} // namespace

// [SECTION] XML

TEST(StandardCamera, AnElementWithoutCameraAttributesKeepsTheDefaultsButTurnsOrthographic)
{
    CSmartPointer<CStandardCamera> camera = ReadCamera("<object class='CStandardCamera'/>");
    EXPECT_EQ(camera->GetXFOV(), 90.0f);
    EXPECT_EQ(camera->GetYFOV(), 90.0f);
    EXPECT_EQ(camera->GetZoom(), 1.0f);
    EXPECT_EQ(camera->GetNearPlane(), 20.0f);
    EXPECT_EQ(camera->GetFarPlane(), 100000.0f);
    // Unlike the values above, the projection does not stay as it was when its attribute is
    // missing. Reading sets it to orthographic, just as it does for an unknown name.
    EXPECT_EQ(camera->GetProjectionType(), PROJECTION_Orthographic);
    EXPECT_EQ(camera->GetWorldBasis(), Z_Up);

    CXmlElement written(CString("object"));
    camera->WriteToXML(written, true);
    // The writer puts these attributes out even though the camera still holds default values, so a
    // reader need not know the defaults.
    for (const char* name : {"XFOV", "YFOV", "Zoom", "NearPlane", "FarPlane", "ProjectionType", "WorldBasis",
                             "AutoActivate"})
        EXPECT_TRUE(written.hasAttribute(CString(name))) << name;
    EXPECT_EQ(written.getStringAttribute("ProjectionType", CString::EmptyString), CString("Orthographic"));
    EXPECT_EQ(written.getStringAttribute("WorldBasis", CString::EmptyString), CString("Z_Up"));
    EXPECT_EQ(written.getStringAttribute("AutoActivate", CString::EmptyString), CString("false"));
    const CXmlElement* bounds = written.getChildByName(CString("OrthoBounds"));
    ASSERT_NE(bounds, nullptr);
    // The fallback of -1 tells a missing edge from one written as 0.
    for (const char* edge : {"left", "right", "top", "bottom"})
        EXPECT_EQ(bounds->getFloatAttribute(edge, -1.0f), 0.0f) << edge;
    // The camera component is never written as a child object.
    EXPECT_EQ(written.getChildByName(CString("object")), nullptr);
}

// The usable range is open at both ends: above 0 and below 180 degrees. The same values go in
// twice, once as text through the reader and once as a number through the setter, and both ways
// must refuse them, keep the previous value and print a warning.
TEST(StandardCamera, AFieldOfViewOfZeroHalfATurnOrMoreOrNotFiniteIsRefusedFromXmlAndFromACall)
{
    const struct
    {
        const char* Text;
        // The number that Text stands for. 1e39 is beyond the largest float, about 3.4e38, so it
        // is paired with infinity.
        float Value;
    } Cases[] = {{"0", 0.0f},         {"-45", -45.0f},       {"180", 180.0f}, {"270", 270.0f},
                 {"1e39", INFINITY}, {"-1e39", -INFINITY}, {"nan", NAN}};
    for (const auto& test : Cases)
    {
        SCOPED_TRACE(test.Text);
        const std::string xml = std::string("<object class='CStandardCamera' XFOV='") + test.Text + "' YFOV='" +
                                test.Text + "'/>";
        std::string log;
        CSmartPointer<CStandardCamera> camera = ReadCamera(xml.c_str(), &log);
        EXPECT_EQ(camera->GetXFOV(), 90.0f);
        EXPECT_EQ(camera->GetYFOV(), 90.0f);
        // The warning is expected once per axis, as the element sets both fields of view to the
        // bad value.
        for (const char* axis : {"horizontal", "vertical"})
            EXPECT_NE(log.find(std::string("WARNING: camera ") + camera->GetName().GetString().c_str() + " refuses a " +
                               axis + " field of view of "),
                      std::string::npos)
                << log;

        // 70 differs from the default of 90, so the check below can tell keeping the current value
        // from falling back to the default.
        camera->SetXFOV(70.0f);
        log = CaptureStdoutOf([&] { camera->SetXFOV(test.Value); });
        EXPECT_EQ(camera->GetXFOV(), 70.0f);
        EXPECT_NE(log.find("field of view of"), std::string::npos) << log;
        EXPECT_NE(log.find("and keeps 70"), std::string::npos) << log;
    }
    // The widest and narrowest usable values pass without a word.
    std::string log;
    // These values lie half a degree inside the two limits and must be taken over unchanged.
    CSmartPointer<CStandardCamera> camera = ReadCamera("<object class='CStandardCamera' XFOV='179.5' YFOV='0.5'/>", &log);
    EXPECT_EQ(camera->GetXFOV(), 179.5f);
    EXPECT_EQ(camera->GetYFOV(), 0.5f);
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
}

// Matching ignores case for the projection and for the world basis, given here as y_up. The
// Fisheye case also shows that an unknown projection does not stop the other attributes of the
// same element from being read.
TEST(StandardCamera, ProjectionNamesMatchInAnyCaseAndOtherTextsReadAsOrthographic)
{
    const struct
    {
        const char* Text;
        EProjectionType Expected;
    } cases[] = {{"Perspective", PROJECTION_Perspective},
                 {"pErSPECtive", PROJECTION_Perspective},
                 {"Orthographic", PROJECTION_Orthographic},
                 {"Fisheye", PROJECTION_Orthographic}};
    for (const auto& c : cases)
    {
        const std::string text = std::string("<object class='CStandardCamera' ProjectionType='") + c.Text +
                                 "' WorldBasis='y_up' XFOV='70' Zoom='2' AutoActivate='true'/>";
        CSmartPointer<CStandardCamera> camera = ReadCamera(text.c_str());
        EXPECT_EQ(camera->GetProjectionType(), c.Expected) << c.Text;
        EXPECT_EQ(camera->GetWorldBasis(), Y_Up);
        EXPECT_EQ(camera->GetXFOV(), 70.0f);
        EXPECT_EQ(camera->GetZoom(), 2.0f);
        // The flag is read from the camera's element but is stored in the camera component.
        EXPECT_TRUE(camera->GetCameraComponent()->AutoActivate);
    }
}

TEST(StandardCamera, OrthoBoundsGiveOriginAndExtentAndAMissingEdgeStaysPut)
{
    CSmartPointer<CStandardCamera> camera =
        ReadCamera("<object class='CStandardCamera'><OrthoBounds left='-10' right='10' top='-5' bottom='5'/></object>");
    // Origin is left and top, extent is right minus left and bottom minus top: 10 - (-10) = 20 and
    // 5 - (-5) = 10. Writing turns them back into the four edges.
    EXPECT_EQ(camera->GetOrthoBoundsOrigin(), C2DVector(-10, -5));
    EXPECT_EQ(camera->GetOrthoBoundsExtent(), C2DVector(20, 10));
    CXmlElement written(CString("object"));
    camera->WriteToXML(written, true);
    const CXmlElement* bounds = written.getChildByName(CString("OrthoBounds"));
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(bounds->getFloatAttribute("left", 0), -10.0f);
    EXPECT_EQ(bounds->getFloatAttribute("right", 0), 10.0f);
    EXPECT_EQ(bounds->getFloatAttribute("top", 0), -5.0f);
    EXPECT_EQ(bounds->getFloatAttribute("bottom", 0), 5.0f);

    // The edges now stand at left 0, right 4, top 0 and bottom 4. Moving left alone to 1 keeps the
    // right edge at 4, so the width shrinks from 4 to 3 while the vertical values stay as they
    // are.
    camera->SetOrthoBoundsOrigin(C2DVector(0, 0));
    camera->SetOrthoBoundsExtent(C2DVector(4, 4));
    std::unique_ptr<CXmlElement> element = Parse("<object><OrthoBounds left='1'/></object>");
    CaptureStdoutOf([&] { camera->ReadFromXML(*element); });
    EXPECT_EQ(camera->GetOrthoBoundsOrigin(), C2DVector(1, 0));
    EXPECT_EQ(camera->GetOrthoBoundsExtent(), C2DVector(3, 4));
}

// These settings belong in attributes. When given as child elements they lead to an assert text on
// stdout, but reading goes on: the XFOV attribute of 60 holds against the child's 10, and the zoom
// keeps its default of 1.
TEST(StandardCamera, ObsoleteChildSettingsReportAnAssertAndAreIgnored)
{
    for (const char* child : {"XFOV", "zoom"})
    {
        std::string log;
        const std::string text = std::string("<object class='CStandardCamera' XFOV='60'><") + child +
                                 " value='10'/></object>";
        CSmartPointer<CStandardCamera> camera = ReadCamera(text.c_str(), &log);
        EXPECT_NE(log.find("Assert!"), std::string::npos) << child;
        EXPECT_EQ(camera->GetXFOV(), 60.0f);
        EXPECT_EQ(camera->GetZoom(), 1.0f);
    }
}

// [SECTION] Movement

TEST(StandardCamera, ZoomingToABoxBacksOffUntilItsSphereFitsTheWidth)
{
    CSmartPointer<CStandardCamera> camera = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
    camera->ZoomExtents(C3DBox(C3DVector(-1, -1, -1), C3DVector(1, 1, 1)));
    // The sphere around the box has radius sqrt(3), about 1.732. At the default field of view of
    // 90 degrees the camera backs off by that radius plus the near plane distance of 20, so it
    // ends at about -21.732 on X.
    ExpectNear(camera->GetPosition(), C3DVector(-(20.0f + std::sqrt(3.0f)), 0, 0), 1e-3f);
    // No Update call comes before this check, so ZoomExtents itself has to pass the new position
    // on to the component.
    ExpectNear(camera->GetCameraComponent()->GetCameraPosition(), camera->GetPosition());
}

TEST(StandardCamera, LookingUpAtItselfAndAroundGiveTheirRotations)
{
    CSmartPointer<CStandardCamera> camera = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
    camera->SetPosition(C3DVector(3, 4, 5));
    // The target is straight above, where the direction has no horizontal part to take a heading
    // from. The result is a turn of -90 degrees about Y, which carries the forward axis +X to +Z.
    camera->LookAtPosition(C3DVector(3, 4, 50));
    ExpectQuaternion(camera->GetRotation(), 0, -0.7071f, 0, 0.7071f);
    ExpectQuaternion(camera->GetCameraComponent()->GetCameraRotation(), 0, -0.7071f, 0, 0.7071f);
    // Here the direction has zero length. The outcome is pinned to a turn of 120 degrees about the
    // (1, 1, 1) axis, so a change in how this case is handled will show up.
    camera->LookAtPosition(camera->GetPosition());
    ExpectQuaternion(camera->GetRotation(), 0.5f, 0.5f, 0.5f, 0.5f);

    // With no rotation the camera sits 100 units behind the point along its forward axis and faces
    // it. Position and rotation are both replaced, so nothing remains of the calls above.
    camera->OrbitPoint(C3DVector(0, 0, 0), CEulerRotation(0, 0, 0), 100.0f);
    ExpectNear(camera->GetPosition(), C3DVector(-100, 0, 0));
    ExpectQuaternion(camera->GetRotation(), 0, 0, 0, 1);

    // A quarter turn of yaw: forward is +Y.
    camera->RotateRelative(CEulerRotation(1.5707964f, 0, 0));
    // The offset is in the camera's own axes. After the yaw, one unit forward is one unit along
    // world +Y, which takes (-100, 0, 0) to (-100, 1, 0).
    camera->MoveRelative(C3DVector(1, 0, 0));
    ExpectNear(camera->GetPosition(), C3DVector(-100, 1, 0), 1e-4f);
    ExpectNear(camera->GetCameraComponent()->GetCameraPosition(), C3DVector(-100, 1, 0), 1e-4f);
}

// Without a physics component the position changes at once. With one, the call only stores a move
// target on the body and the camera stays where it was, so a caller must not expect the new
// position right after the call.
TEST(StandardCamera, MovingToAPositionGoesThroughThePhysicsMoveRequestWhenThereIsABody)
{
    CSmartPointer<CStandardCamera> camera = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
    camera->MoveToPosition(C3DVector(1, 2, 3));
    ExpectNear(camera->GetPosition(), C3DVector(1, 2, 3));
    auto* body = new CObjectComponent_Physics(Class_CObjectComponent_Physics.GetUniqueObjectName());
    CaptureStdoutOf([&] { camera->AddObjectComponent(*body, true); });
    camera->MoveToPosition(C3DVector(7, 8, 9));
    ExpectNear(camera->GetPosition(), C3DVector(1, 2, 3));
    EXPECT_TRUE(body->IsMoveTargetSet());
    ExpectNear(body->GetMoveTarget(), C3DVector(7, 8, 9));
}

TEST(CameraComponent, FollowsItsOwnerUnlessToldNotToAndCopiesOnlyItsSettings)
{
    CSmartPointer<CWorldObject> owner = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    CSmartPointer<CObjectComponent_Camera> camera = new CObjectComponent_Camera();
    owner->AddObjectComponent(*camera, true);
    owner->SetPosition(C3DVector(5, 6, 7));
    // The component picks up the owner's position in its update. With FollowOwner off, a later
    // update leaves the last position in place, although the owner has moved on.
    camera->Update(0.1f);
    ExpectNear(camera->GetCameraPosition(), C3DVector(5, 6, 7));
    camera->FollowOwner = false;
    owner->SetPosition(C3DVector(1, 1, 1));
    camera->Update(0.1f);
    ExpectNear(camera->GetCameraPosition(), C3DVector(5, 6, 7));

    CObjectComponent_Camera copy;
    // Set before the assignment and different from the source, so that the check below can tell a
    // kept flag from a copied one.
    copy.AutoActivate = true;
    camera->SetZoom(3.0f);
    camera->OrthoBoundsExtent = C2DVector(2, 2);
    // Assignment takes over zoom, bounds and placement, but not FollowOwner, AutoActivate or the
    // owner. The source has FollowOwner off and an owner, while the copy keeps following on and
    // stays without one.
    copy = *camera;
    EXPECT_EQ(copy.GetZoom(), 3.0f);
    EXPECT_EQ(copy.OrthoBoundsExtent, C2DVector(2, 2));
    ExpectNear(copy.GetCameraPosition(), C3DVector(5, 6, 7));
    EXPECT_TRUE(copy.FollowOwner);
    EXPECT_TRUE(copy.AutoActivate);
    EXPECT_EQ(copy.GetOwner(), nullptr);
}

// [SECTION] With the view manager

class CameraInGameTest : public testing::Test
{
protected:
    // The framework has to exist first: the view manager comes from it, and it is what activates
    // the world.
    void SetUp() override
    {
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
        Views = Game->ViewManager.Get();
        World = new CWorld;
        CaptureStdoutOf([&] { Game->ActivateWorld(World); });
    }
    // The game goes before the resources, so they still exist while it is being torn down. The
    // world is not deleted here; it was handed to the game by ActivateWorld.
    void TearDown() override
    {
        CaptureStdoutOf([&] {
            delete Game;
            CResourceObject::ResourceManager.DeleteResources();
        });
    }
    // A null player makes a viewport that belongs to nobody. The pointer returned is for checks;
    // the tests leave deleting the viewport to others.
    CViewport* AddViewport(const CPlayer* player)
    {
        auto* viewport = new CViewport;
        Views->AddViewport(viewport, player);
        return viewport;
    }
    // Returns -1 when the camera is not in the viewport. That must stay distinct from 0, because a
    // camera can be listed with no weight.
    float WeightIn(const CViewport& viewport, const CObjectComponent_Camera& camera)
    {
        for (const CWeightedCamera& entry : viewport.GetCameras())
            if (entry.Camera.Get() == &camera)
                return entry.Weight;
        return -1.0f;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the temporary folder
    // is there for the whole life of the game.
    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CGameComponent_ViewManager* Views = nullptr;
    CWorld* World = nullptr;
};

TEST_F(CameraInGameTest, AnAutoActivatedCameraJoinsPlayerZerosViewportsAtFullWeight)
{
    const CPlayer* player = CGameFramework::StaticGetPlayerManager()->GetPlayer(0);
    ASSERT_NE(player, nullptr);
    CViewport* mine = AddViewport(player);
    CViewport* nobodys = AddViewport(nullptr);
    auto* camera = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
    // The flag and both viewports must be in place before AddObject, since the camera joins the
    // viewports as it enters the world.
    camera->GetCameraComponent()->AutoActivate = true;
    CaptureStdoutOf([&] { World->AddObject(*camera, true); });
    EXPECT_EQ(WeightIn(*mine, *camera->GetCameraComponent()), 1.0f);
    EXPECT_FALSE(nobodys->ContainsCamera(*camera->GetCameraComponent()));
}

TEST_F(CameraInGameTest, WithoutPlayerZeroAnAutoActivatedCameraJoinsTheViewportsOfNoPlayerAtNoWeight)
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    // The framework starts with a player zero, so it has to be removed to reach the other branch
    // of the activation.
    CaptureStdoutOf([&] { players->UnregisterPlayer(*players->GetPlayer(0)); });
    ASSERT_EQ(players->GetPlayer(0), nullptr);
    CViewport* nobodys = AddViewport(nullptr);
    auto* camera = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
    camera->GetCameraComponent()->AutoActivate = true;
    CaptureStdoutOf([&] { World->AddObject(*camera, true); });
    // The 0 here means listed without weight. Had the camera not joined at all, WeightIn would
    // give -1.
    EXPECT_EQ(WeightIn(*nobodys, *camera->GetCameraComponent()), 0.0f);
}

TEST_F(CameraInGameTest, LeavingItsWorldTakesTheCameraOutOfEveryViewport)
{
    CViewport* first = AddViewport(nullptr);
    CViewport* second = AddViewport(nullptr);
    auto* camera = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
    // These two pointers keep the component and the camera alive past RemoveObject, so the
    // component can still be passed to the viewports afterwards.
    CSmartPointer<CObjectComponent_Camera> component = camera->GetCameraComponent();
    CSmartPointer<CStandardCamera> held = camera;
    CaptureStdoutOf([&] { World->AddObject(*camera, true); });
    // The camera does not activate itself in this test, so it is put into both viewports by hand.
    first->AddCamera(*component, 1.0f);
    second->AddCamera(*component, 0.5f);
    CaptureStdoutOf([&] { World->RemoveObject(*camera, true, false); });
    EXPECT_FALSE(first->ContainsCamera(*component));
    EXPECT_FALSE(second->ContainsCamera(*component));
}

TEST_F(CameraInGameTest, PickingFindsTheFirstBodyOfTheClassUnderAPointOnItsRay)
{
    // A unit-sized box body 10 ahead of a camera at the origin looking along +X, another 20 ahead.
    CWorldObjectBase* bodies[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i)
    {
        // The bodies stand at x = 10 and x = 20. The box starts at -1 and is 2 wide, so they span
        // 9 to 11 and 19 to 21, which gives the hit positions expected below.
        const std::string text = "<object class='CWorldObject'><Position x='" + std::to_string(10 * (i + 1)) +
                                 "' y='0' z='0'/><object class='CObjectComponent_Physics'><Primitives><Box>"
                                 "<Position x='-1' y='-1' z='-1'/><Size x='2' y='2' z='2'/></Box></Primitives>"
                                 "</object></object>";
        std::unique_ptr<CXmlElement> element = Parse(text.c_str());
        auto* body = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
        CaptureStdoutOf([&] {
            body->ReadFromXML(*element);
            World->AddObject(*body, true);
        });
        bodies[i] = body;
    }
    auto* camera = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
    // The default near plane of 20 would lie behind the front faces at 9 and 19. With 1 and 100
    // both boxes fall between the planes.
    camera->SetNearPlane(1.0f);
    camera->SetFarPlane(100.0f);
    CaptureStdoutOf([&] { World->AddObject(*camera, true); });
    // This viewport is built around the camera component directly and is not added to the view
    // manager, so the test has to update it itself before picking.
    CSmartPointer<CViewport> viewport = new CViewport(nullptr, nullptr, camera->GetCameraComponent());
    viewport->SetViewport(C2DVector(0, 0), C2DVector(100, 100));
    viewport->Update(0.0f);

    C3DVector hit;
    EXPECT_EQ(viewport->PickObject(C2DVector(0, 0), hit, Class_CObjectComponent_Physics, nullptr), bodies[0]);
    EXPECT_NEAR(hit.X, 9.0f, 0.05f);
    // The last argument names an object to pass over. With the nearer body left out, the ray goes
    // on to the second one and meets its front face at 20 - 1 = 19.
    EXPECT_EQ(viewport->PickObject(C2DVector(0, 0), hit, Class_CObjectComponent_Physics, bodies[0]), bodies[1]);
    EXPECT_NEAR(hit.X, 19.0f, 0.05f);
    // Another class, or a point beside both boxes: nothing.
    EXPECT_EQ(viewport->PickObject(C2DVector(0, 0), hit, Class_CObjectComponent_Camera, nullptr), nullptr);
    EXPECT_EQ(viewport->PickObject(C2DVector(0.4f, 0), hit, Class_CObjectComponent_Physics, nullptr), nullptr);
}
