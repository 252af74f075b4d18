/*
 * Loads the demo level clearing.xml into a world and checks it end to end: first as read, then
 * after activation, then while a spline follower is stepped by hand, and at last after a write and
 * a second read. The stages build on each other, since the prefab's children join the world and
 * the path's nodes get their components when the world is activated. Console output from loading
 * and activation is captured and dropped.
 */
#include "framework/components/ObjectComponent_PathNode.h"
#include "framework/components/ObjectComponent_SplineFollower.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/worldobjects/WorldObject_Group.h"
#include "framework/worldobjects/WorldObject_Path.h"
#include "framework/worldobjects/WorldObject_Prefab.h"
#include "support/StdoutCapture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace
{
// The world's list can hold empty entries; dynamic_cast on a null pointer gives null, so they are
// passed over without a check of their own. The result is the first match in list order and still
// belongs to the world.
template <class T>
T* FirstOf(const CWorld& world)
{
    for (const CSmartPointer<CWorldObjectBase>& object : world.GetObjects())
        if (T* typed = dynamic_cast<T*>(object.Get()))
            return typed;
    return nullptr;
}
} // namespace

TEST(DemoLevel, LoadsItsGroupPrefabAndClosedPathPlacedAndWritesThemBack)
{
    std::ifstream file(TEST_DATA_DIR + "/../../resources/hollowpinestorm/levels/clearing.xml");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    CXmlDocument document{CString(text.str().c_str()), CCryptoEncoder()};
    std::unique_ptr<CXmlElement> level(document.getDocumentElement(false));
    ASSERT_NE(level, nullptr);

    CWorld world;
    CaptureStdoutOf([&] { world.InitFromXml(*level); });
    auto* group = FirstOf<CWorldObject_Group>(world);
    auto* prefab = FirstOf<CWorldObject_Prefab>(world);
    auto* path = FirstOf<CWorldObject_Path>(world);
    ASSERT_TRUE(group && prefab && path);

    ASSERT_EQ(group->GetNumChildren(), 2u);
    EXPECT_NE(group->GetChild(0), nullptr);
    EXPECT_NE(group->GetChild(1), nullptr);

    ASSERT_EQ(prefab->GetNumChildren(), 3u);
    const C3DVector& log = prefab->GetChild(1)->GetPosition();
    EXPECT_NEAR(log.X, 0.3536f, 1e-3f);
    EXPECT_NEAR(log.Y, -4.6464f, 1e-3f);
    EXPECT_NEAR(log.Z, 0.2f, 1e-3f);

    EXPECT_EQ(path->GetStyle(), CWorldObject_Path::StyleClosed);
    // A closed path still reports each node once: three points, with no repeat of the first for
    // the closing leg.
    std::vector<C3DVector> points;
    path->GetPathPoints(points);
    EXPECT_EQ(points.size(), 3u);

    CaptureStdoutOf([&] { world.Activate(); });
    EXPECT_EQ(prefab->GetChild(1)->GetWorld(), &world);
    std::vector<CObjectComponent_PathNode*> nodeComponents;
    path->GetPathNode(2)->GetComponentsOfType(nodeComponents);
    ASSERT_EQ(nodeComponents.size(), 1u);
    EXPECT_EQ(nodeComponents[0]->GetPathObject(), path);

    // The drone follows the round from its first node, a few units a second, and has gone on after a few seconds.
    CObjectComponent_SplineFollower* drone = nullptr;
    // There is no break, so with several followers in the level the last one found would be taken.
    for (const CSmartPointer<CWorldObjectBase>& object : world.GetObjects())
    {
        std::vector<CObjectComponent_SplineFollower*> followers;
        if (object)
            object->GetComponentsOfType(followers);
        if (!followers.empty())
            drone = followers[0];
    }
    ASSERT_NE(drone, nullptr);
    EXPECT_EQ(drone->GetPathObject(), path);
    ASSERT_NE(drone->GetSpline(), nullptr);
    EXPECT_EQ(drone->GetMoveSpeed(), 4.0f);
    // Ninety steps of 1/30 second are 3 seconds, about 12 units at speed 4. The first leg is about
    // 19.7 units long, so its middle is passed after about 9.9, and there the curve's second
    // piece, index 1, begins.
    for (int frame = 0; frame < 90; ++frame)
        drone->Update(1.0f / 30.0f);
    EXPECT_EQ(drone->GetSegmentIndex(), 1u);
    C3DVector onCurve, tangent;
    ASSERT_TRUE(drone->GetSpline()->Evaluate(drone->GetSegmentParameter(), 1, onCurve, tangent));
    EXPECT_EQ(drone->GetOwner()->GetPosition(), onCurve);
    // Past the middle of the first leg, from (0, -10) to (8, 8).
    EXPECT_GT(onCurve.X, 4.0f);

    // The level written back and read again gives the same three, the prefab's children only inside the prefab.
    CXmlElement saved(CString("world"));
    world.WriteToXML(saved, true);
    CWorld reread;
    CaptureStdoutOf([&] { reread.InitFromXml(saved); });
    size_t objects = 0;
    // The second world has not been activated, so the prefab's children have not joined it and the
    // 48 leaves them out.
    for (const CSmartPointer<CWorldObjectBase>& object : reread.GetObjects())
        objects += object ? 1 : 0;
    EXPECT_EQ(objects, 48u);
    auto* groupAgain = FirstOf<CWorldObject_Group>(reread);
    auto* prefabAgain = FirstOf<CWorldObject_Prefab>(reread);
    auto* pathAgain = FirstOf<CWorldObject_Path>(reread);
    ASSERT_TRUE(groupAgain && prefabAgain && pathAgain);
    ASSERT_EQ(groupAgain->GetNumChildren(), 2u);
    EXPECT_EQ(groupAgain->GetChild(0)->GetPosition(), group->GetChild(0)->GetPosition());
    ASSERT_EQ(prefabAgain->GetNumChildren(), 3u);
    EXPECT_NEAR(prefabAgain->GetChild(1)->GetPosition().Y, log.Y, 1e-3f);
    EXPECT_EQ(pathAgain->GetStyle(), CWorldObject_Path::StyleClosed);
    pathAgain->GetPathPoints(points);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2], path->GetPathNode(2)->GetPosition());
}
