// Camera groups cut between the cameras placed around a level: the nearest child that sees the tracked object is
// chosen, zoomed by its distance and copied into the group's own camera; tracking cameras see inside a cone.

#include "framework/camera/CameraGroup.h"
#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/camera/PlayerCamera.h"
#include "framework/camera/StandardCamera.h"
#include "framework/camera/TrackingCamera.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/core/Property.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Each group test builds a CCameraGroup with child cameras and a target object, then calls Update
// and looks at which object is tracked, which child is chosen and what the group's own camera took
// over. The tracking mode decides where the object comes from: set directly, read from a named
// game property, or taken from a player. Children are chosen only after OnBeginPlay. The fixture
// supplies a running framework, because the property and player modes look their object up there.
// The tracking camera's cone is tested on its own, without a framework.
const float Pi = 3.14159265f;

// Holds the framework, the group and the target for one test. The framework is a plain pointer, so
// TearDown has to delete it.
class CameraGroupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
        Group = new CCameraGroup(Class_CWorldObject_Group.GetUniqueObjectName());
        Target = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    }
    // The group and the target are released while the framework still exists; only then are the
    // framework and the loaded resources deleted. Keep this order when adding members that hold
    // game objects.
    void TearDown() override
    {
        Group = nullptr;
        Target = nullptr;
        CaptureStdoutOf([&] {
            delete Game;
            CResourceObject::ResourceManager.DeleteResources();
        });
    }

    // A camera at the position facing along the yaw (radians).
    template <class T> CSmartPointer<T> AddCamera(CClass& record, const C3DVector& position, float yaw)
    {
        // Yaw 0 faces +X and Pi faces -X. The returned pointer lets the test go on checking the
        // camera after the group has it as a child.
        CSmartPointer<T> camera = new T(record.GetUniqueObjectName());
        camera->SetPosition(position);
        camera->SetRotation(CQuaternion(CEulerRotation(yaw, 0.0f, 0.0f)));
        Group->AddChild(*camera, -1);
        return camera;
    }
    // The document is local and gone on return, so the root element is taken out of it and the
    // caller owns it through the unique_ptr.
    static std::unique_ptr<CXmlElement> Parse(const char* text)
    {
        CXmlDocument document{CString(text), CCryptoEncoder()};
        return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CSmartPointer<CCameraGroup> Group;
    CSmartPointer<CWorldObject> Target;
};
} // namespace

TEST_F(CameraGroupTest, IsAGroupNamedAfterTheGroupRecord)
{
    CSmartPointer<CObjectBase> made = Class_CCameraGroup.GetFactory()();
    ASSERT_NE(made.Get(), nullptr);
    EXPECT_TRUE(made->GetClass().IsA(Class_CWorldObject_Group));
    // The name comes from the record of CWorldObject_Group, although the object is a CCameraGroup;
    // the tracking camera likewise takes its name from CPlayerCamera. rfind with position 0 tests
    // for a prefix.
    EXPECT_EQ(std::string(made->GetName().GetString().c_str()).rfind("CWorldObject_Group_", 0), 0u)
        << made->GetName().GetString().c_str();
    CSmartPointer<CObjectBase> tracking = Class_CTrackingCamera.GetFactory()();
    EXPECT_EQ(std::string(tracking->GetName().GetString().c_str()).rfind("CPlayerCamera_", 0), 0u);
}

TEST_F(CameraGroupTest, TheFirstChildStaysUntilANearerOneSeesTheObject)
{
    Group->SetTrackingMode(CameraGroupMode_TrackObject);
    Group->SetTargetObject(Target.Get());
    // The first faces away from the object, the second sees it.
    CSmartPointer<CPlayerCamera> first = AddCamera<CPlayerCamera>(Class_CPlayerCamera, C3DVector(-500, 0, 0), Pi);
    CSmartPointer<CStandardCamera> second =
        AddCamera<CStandardCamera>(Class_CStandardCamera, C3DVector(-1500, 0, 0), 0.0f);

    // Before play begins nothing is chosen and the group camera keeps a new camera's settings.
    Group->Update(0.1f);
    EXPECT_EQ(Group->GetChosenCamera(), nullptr);
    Group->OnBeginPlay();

    // The first is nearer: it stays, although it does not see the object.
    Group->Update(0.1f);
    // The object is 500 from the first and 1500 from the second. Seeing the object is not enough
    // for the second to take over; it must also be nearer than the current choice.
    EXPECT_EQ(Group->GetChosenCamera(), first.Get());
    EXPECT_EQ(first->GetFocusObject(), Target.Get());
    // 500 / 1000 would be 0.5, which is raised to the lower limit of 1.
    EXPECT_FLOAT_EQ(first->GetZoom(), 1.0f);

    // Moved near the second: the second sees it and is nearer.
    Target->SetPosition(C3DVector(-1200, 0, 0));
    Group->Update(0.1f);
    EXPECT_EQ(Group->GetChosenCamera(), second.Get());
    // The group camera copies the chosen view.
    ExpectNear(Group->GetGroupCamera()->GetCameraPosition(), C3DVector(-1500, 0, 0));
    EXPECT_FLOAT_EQ(Group->GetGroupCamera()->GetZoom(), second->GetZoom());
}

TEST_F(CameraGroupTest, ZoomIsTheDistanceOverAThousandWithinOneAndTwo)
{
    Group->SetTrackingMode(CameraGroupMode_TrackObject);
    Group->SetTargetObject(Target.Get());
    Group->OnBeginPlay();
    // Added after play has begun: the group takes up children at its next Update, so they need not
    // exist at OnBeginPlay.
    CSmartPointer<CStandardCamera> camera = AddCamera<CStandardCamera>(Class_CStandardCamera, C3DVector(), 0.0f);
    const struct
    {
        // The camera stands at the origin, so the object's X is the distance: 500 gives 0.5 and is
        // raised to 1, 1500 gives 1.5, and 3000 gives 3 and is cut to 2.
        float distance, zoom;
    } cases[] = {{500.0f, 1.0f}, {1500.0f, 1.5f}, {3000.0f, 2.0f}};
    for (const auto& c : cases)
    {
        Target->SetPosition(C3DVector(c.distance, 0, 0));
        Group->Update(0.1f);
        EXPECT_FLOAT_EQ(camera->GetZoom(), c.zoom) << c.distance;
        EXPECT_FLOAT_EQ(Group->GetGroupCamera()->GetZoom(), c.zoom);
    }
}

TEST_F(CameraGroupTest, ReadsTheModeByTwoNamesAndWritesTheTarget)
{
    // The two names match in any case. An unknown name selects the property mode, while a missing
    // attribute selects the player mode.
    struct Case
    {
        const char* xml;
        ECameraGroupMode mode;
    } const cases[] = {
        {"<object tracking_mode='trackobject'/>", CameraGroupMode_TrackObject},
        {"<object tracking_mode='TRACKPLAYER'/>", CameraGroupMode_TrackPlayer},
        {"<object tracking_mode='Elsewhere'/>", CameraGroupMode_TrackPropertyObject},
        {"<object/>", CameraGroupMode_TrackPlayer},
    };
    for (const Case& c : cases)
    {
        CSmartPointer<CCameraGroup> group = new CCameraGroup(Class_CWorldObject_Group.GetUniqueObjectName());
        // Set to a mode that differs from the default, so the case without an attribute shows that
        // reading resets the mode instead of keeping it.
        group->SetTrackingMode(CameraGroupMode_TrackObject);
        CaptureStdoutOf([&] { group->ReadFromXML(*Parse(c.xml)); });
        EXPECT_EQ(group->GetTrackingMode(), c.mode) << c.xml;
    }

    Group->SetTrackingMode(CameraGroupMode_TrackPropertyObject);
    Group->SetTargetProperty("Level.Focus");
    CXmlElement written{CString("object")};
    Group->WriteToXML(written, true);
    EXPECT_EQ(std::string(written.getStringAttribute("tracking_mode", CString()).c_str()), "TrackPropertyObject");
    EXPECT_EQ(std::string(written.getStringAttribute("target_property", CString()).c_str()), "Level.Focus");
    // The fallback of -1 tells a written index of 0 from an attribute that is absent.
    EXPECT_EQ(written.getIntAttribute("player_index", -1), 0);
}

TEST_F(CameraGroupTest, APropertyThatDoesNotExistYetTracksNothingUntilItDoes)
{
    Group->SetTrackingMode(CameraGroupMode_TrackPropertyObject);
    Group->SetTargetProperty("Level.Focus");
    Group->OnBeginPlay();
    CSmartPointer<CStandardCamera> camera = AddCamera<CStandardCamera>(Class_CStandardCamera, C3DVector(), 0.0f);
    Group->Update(0.1f);
    // A missing property is no error: the camera is there to be chosen, but there is no object to
    // track.
    EXPECT_EQ(Group->GetTrackedObject(), nullptr);

    CProperty_ObjectReference value(Target.Get());
    // The property is created after play has begun, and the next Update finds it, so the name is
    // looked up again during updates and not just once at the start.
    Game->GetGameProperties().SetProperty(CString("Level.Focus"), value);
    Group->Update(0.1f);
    EXPECT_EQ(Group->GetTrackedObject(), Target.Get());
    EXPECT_EQ(Group->GetChosenCamera(), camera.Get());

    // Cleared: nothing tracked, the group camera keeps its last view.
    auto* held = Game->GetGameProperties().GetProperty<CProperty_ObjectReference>(CString("Level.Focus"), false);
    ASSERT_NE(held, nullptr);
    // The property still exists but refers to nothing, which must end the tracking just as a
    // missing property does.
    held->SetObject(nullptr);
    Group->Update(0.1f);
    EXPECT_EQ(Group->GetTrackedObject(), nullptr);
}

TEST_F(CameraGroupTest, TracksPlayerZerosObjectByDefault)
{
    // Neither a mode nor an index is set, so this relies on the defaults: player mode and player
    // 0. The group has no children either, so the tracked object is found even with no camera to
    // choose.
    Group->OnBeginPlay();
    CGameFramework::StaticGetPlayerManager()->SetPlayerWorldObject(0, Target.Get());
    Group->Update(0.1f);
    EXPECT_EQ(Group->GetTrackedObject(), Target.Get());
    // Empties the player's slot so that the manager no longer refers to the target when TearDown
    // releases it.
    CGameFramework::StaticGetPlayerManager()->SetPlayerWorldObject(0, nullptr);
}

TEST(TrackingCamera, SeesInsideItsConeAroundThePlacedDirection)
{
    CSmartPointer<CTrackingCamera> camera = new CTrackingCamera(Class_CPlayerCamera.GetUniqueObjectName());
    EXPECT_NEAR(camera->GetTrackingThreshold(), std::cos(45.0f), 1e-6f);
    // The cosine is taken of 45 radians, which gives 0.5253. As a threshold on the cosine of the
    // angle, that is a half-angle of about 58.3 degrees, so 50 degrees (0.643) is inside and 60
    // degrees (0.5) is outside.
    EXPECT_NEAR(camera->GetTrackingThreshold(), 0.5253f, 1e-4f);
    // Placed facing +X; turning it later changes nothing.
    camera->PostSerialize();
    camera->SetRotation(CQuaternion(CEulerRotation(Pi, 0.0f, 0.0f)));
    const float at50 = 50.0f * Pi / 180.0f, at60 = 60.0f * Pi / 180.0f;
    EXPECT_TRUE(camera->SeesDirection(C3DVector(std::cos(at50), std::sin(at50), 0)));
    EXPECT_FALSE(camera->SeesDirection(C3DVector(std::cos(at60), std::sin(at60), 0)));
    // A zero vector has no direction; its dot product with any axis is 0, which is under the
    // threshold.
    EXPECT_FALSE(camera->SeesDirection(C3DVector(0, 0, 0)));
}
