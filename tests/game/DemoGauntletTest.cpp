// The gauntlet run headless from a copy of the demo's resources with its own event script (gauntlet.events):
// "Gauntlet" on the start screen loads the gauntlet level, which its level generator grows from the game's room
// templates and populates by its rules as it loads. A probe watches the level from inside its frames.
#include "Components/GameComponent_GauntletGame.h"
#include "Components/ObjectComponent_GauntletCharacterPhysics.h"
#include "Components/ObjectComponent_GauntletPushablePhysics.h"
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventScript.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/AI/pathfinding/WorldObject_PathData.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/worldobjects/WorldObject_Group.h"
#include "support/ProbedDemoRun.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace
{
// What the probe saw of the gauntlet.
struct SGauntletSeen
{
    bool GameComponent = false;
    unsigned int PathNodes = 0;
    unsigned int GroupChildren = 0;
    int Health = -1;
    // Whether the player moves with the gauntlet character's mover.
    bool CharacterMover = false;
    // The farthest any barrel (a pushable prop, not a character) went from where the level first showed it.
    float FarthestShove = 0.0f;
    std::map<const CWorldObjectBase*, C3DVector> PropsFirstSeen;
};
SGauntletSeen GauntletSeen;

class CGauntletProbe : public CGameComponent
{
public:
    CGauntletProbe() : CGameComponent(CIndexedString(CString("GauntletProbe"), CIndexedString::NoNumber)) {}
    void Update(float) override
    {
        CGameFramework* game = CGameFramework::Game.Get();
        if (!game)
            return;
        CGameComponent* found = nullptr;
        GauntletSeen.GameComponent = GauntletSeen.GameComponent || game->GetGameComponent(&found, Class_CGameComponent_GauntletGame);
        CPropertyTree& properties = game->GetGameProperties();
        if (const CProperty* pathBuilder = properties.GetProperty(CString("game.world.pathbuilder"), PropertyType_Object))
            if (auto* pathData =
                    dynamic_cast<CWorldObject_PathData*>(static_cast<const CProperty_ObjectReference*>(pathBuilder)->GetObject()))
            {
                if (const CResourceObject_PathData* data = pathData->GetPathData())
                    GauntletSeen.PathNodes = std::max(GauntletSeen.PathNodes, data->GetNumNodes());
            }
        if (const CProperty* health = properties.GetProperty(CString("game.player0.health"), PropertyType_Int))
            GauntletSeen.Health = static_cast<const CProperty_Int*>(health)->GetValue();
        CWorld* world = game->GetCurrentWorld();
        if (!world)
            return;
        for (const CSmartPointer<CWorldObjectBase>& object : world->GetObjects())
        {
            if (auto* group = dynamic_cast<CWorldObject_Group*>(object.Get()))
                GauntletSeen.GroupChildren = std::max(GauntletSeen.GroupChildren, group->GetNumChildren());
            const CObjectComponent_Physics* physics = object ? object->GetPhysicsComponent() : nullptr;
            // Only the hero moves with the character mover.
            if (physics && physics->GetClass().IsA(Class_CObjectComponent_GauntletCharacterPhysics))
                GauntletSeen.CharacterMover = true;
            if (!physics || !physics->GetClass().IsA(Class_CObjectComponent_GauntletPushablePhysics) ||
                physics->GetClass().IsA(Class_CObjectComponent_GauntletCharacterPhysics) ||
                object->GetObjectComponent(Class_CObjectComponent_AIBrain))
                continue;
            const C3DVector& first = GauntletSeen.PropsFirstSeen.emplace(object.Get(), object->GetPosition()).first->second;
            const C3DVector moved = object->GetPosition() - first;
            GauntletSeen.FarthestShove = std::max(GauntletSeen.FarthestShove, std::sqrt(moved.X * moved.X + moved.Y * moved.Y));
        }
    }
};
} // namespace

TEST(DemoGauntlet, TheGauntletRunGrowsAndPopulatesTheLevelAndPlaysIt)
{
    namespace fs = std::filesystem;
    CTempWorkingFolder folder;
    GauntletSeen = SGauntletSeen();
    std::string log;
    const int result = RunProbedDemo<CGauntletProbe>(folder, "resources/hollowpinestorm/gauntlet.events", log,
                                                 EDemoWindow::Small);

    EXPECT_EQ(result, 0);
    ASSERT_NE(log.find("startscreen: gauntlet on resources/hollowpinestorm/levels/gauntlet.xml"), std::string::npos)
        << log;
    EXPECT_NE(log.find("gauntlet: generating with cells of 100 x 100"), std::string::npos) << log;
    // Rooms one after another from the first, each with its doors.
    EXPECT_NE(log.find("gauntlet: room 0 at ("), std::string::npos) << log;
    EXPECT_NE(log.find("gauntlet: room 5 at ("), std::string::npos) << log;
    EXPECT_EQ(log.find("Still Failed to place object"), std::string::npos) << log;
    EXPECT_NE(log.find("gauntlet: the view follows"), std::string::npos) << log;
    EXPECT_NE(log.find("gauntlet: the player's health is 100"), std::string::npos) << log;
    // The scripted walk: over the gold flask, along the wall shoving the barrel, down onto the nuke, whose blast
    // costs the player some health.
    const size_t gold = log.find("gauntlet: the player holds 350 gold");
    EXPECT_NE(log.find("gauntlet: the player holds 300 gold"), std::string::npos) << log;
    EXPECT_NE(gold, std::string::npos) << log;
    const size_t shove = log.find("gauntlet: CWorldObject shoves the barrel");
    EXPECT_NE(shove, std::string::npos) << log;
    const size_t nuke = log.find("gauntlet: CWorldObject triggers CWorldObject");
    ASSERT_NE(nuke, std::string::npos) << log;
    EXPECT_LT(gold, shove) << log;
    EXPECT_LT(shove, nuke) << log;
    EXPECT_NE(log.find("explosions/exp_nuke1.obx", nuke), std::string::npos) << log;
    EXPECT_NE(log.find("gauntlet: the player's health is 95", nuke), std::string::npos) << log;
    EXPECT_EQ(log.find("LUAERROR"), std::string::npos) << log;

    EXPECT_TRUE(GauntletSeen.GameComponent);
    EXPECT_EQ(GauntletSeen.Health, 95);
    // The map object, the start, two grunts, the nuke, the freeze, the path data, the pools' barrels and flasks and
    // the doorways' lanterns.
    EXPECT_GT(GauntletSeen.GroupChildren, 20u);
    // The navigation graph built at begin-play, a node a cell over the first room at least.
    EXPECT_GT(GauntletSeen.PathNodes, 30u);
    EXPECT_TRUE(GauntletSeen.CharacterMover);
    EXPECT_GT(GauntletSeen.FarthestShove, 40.0f);
    for (const char* frame :
         {"gauntlet-00-start.png", "gauntlet-01-gold.png", "gauntlet-02-push.png", "gauntlet-03-nuke.png"})
        EXPECT_TRUE(fs::exists(fs::path(folder.Path()) / "frames" / frame)) << frame;
}
