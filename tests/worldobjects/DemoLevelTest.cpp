#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/worldobjects/WorldObject_Group.h"
#include "framework/worldobjects/WorldObject_Path.h"
#include "framework/worldobjects/WorldObject_Prefab.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace
{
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
    std::ifstream file(TEST_DATA_DIR "/../../resources/hollowpinestorm/levels/clearing.xml");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    CXmlDocument document{CString(text.str().c_str()), CCryptoEncoder()};
    std::unique_ptr<CXmlElement> level(document.getDocumentElement(false));
    ASSERT_NE(level, nullptr);

    CWorld world;
    CaptureStdoutOf([&] { world.ReadFromXML(*level); });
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
    std::vector<C3DVector> points;
    path->GetPathPoints(points);
    EXPECT_EQ(points.size(), 3u);

    CXmlElement groupOut(CString("object")), prefabOut(CString("object")), pathOut(CString("object"));
    group->WriteToXML(groupOut, true);
    prefab->WriteToXML(prefabOut, true);
    path->WriteToXML(pathOut, true);
    EXPECT_EQ(groupOut.getChildByName(CString("Children"))->getNumChildElements(), 2);
    EXPECT_EQ(prefabOut.getChildByName(CString("children"))->getNumChildElements(), 3);
    EXPECT_EQ(pathOut.getChildByName(CString("Style"))->getStringAttribute("open", CString()), CString("false"));
}
