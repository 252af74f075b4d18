// The demo game's first level, read from the source tree: it must stay loadable as the engine grows.
#include "framework/camera/Camera_FirstPerson.h"
#include "framework/core/World.h"
#include "support/StdoutCapture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

TEST(DemoLevel, LoadsItsObjectsAndItsSparksBurnOut)
{
    const CFile level(CString((TEST_DATA_DIR + "/../../resources/hollowpinestorm/levels/clearing.xml").c_str()));
    CWorld* world = nullptr;
    const std::string log = CaptureStdoutOf([&] { world = CWorld::LoadWorld(level); });
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(log.find("Can't load level xml"), std::string::npos) << log;
    EXPECT_EQ(log.find("XML Error"), std::string::npos) << log;

    auto count = [world] {
        size_t n = 0;
        for (const auto& object : world->GetObjects())
            n += object ? 1 : 0;
        return n;
    };
    // Six plain objects, a group, a prefab, three path nodes, the path, the sky, the drone on the path, and the floor,
    // four fence sides, a crate, the entry point, the riding camera, the dart, the row of billboards,
    // the valley and its glider, the lantern lying there to be picked up, the thorn bush, the chest, the guard, the
    // pressure plate, the crate pool, the crate spawner, the ghost, the music player, the turret, the barrel, the
    // navigation data the guard plans over, the three arches, the far wind's sound, the mission board, the spectator
    // with its two posts and their path, and the rolling barrel.
    EXPECT_EQ(count(), 48u);
    const CCamera_FirstPerson* ride = nullptr;
    for (const auto& object : world->GetObjects())
        if (auto* camera = dynamic_cast<const CCamera_FirstPerson*>(object.Get()))
            ride = camera;
    ASSERT_NE(ride, nullptr);
    EXPECT_EQ(ride->OwnerOffset.Z, 0.8f);
    world->Activate();
    // The prefab's three children join with its activation.
    EXPECT_EQ(count(), 51u);
    world->OnBeginPlay();
    // Two sparks have lifetimes of 1 and 2.5 seconds.
    CaptureStdoutOf([&] {
        for (int frame = 0; frame < 30; ++frame)
            world->Update(0.1f);
    });
    EXPECT_EQ(count(), 49u);
    delete world;
}
