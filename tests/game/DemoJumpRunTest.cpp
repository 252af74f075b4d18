// The jump-run run headless from a copy of the demo's resources with its own event script (jumprun.events): the game
// script goes on to the jump-run level, whose runner runs its ledges on its own; Enter jumps the first gap, the runner
// drops into the second, comes back at the checkpoint it passed and jumps the gap the second time. A probe watches the
// level's camera from inside the frames.
#include "Components/Camera_JumpRunGame.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "support/ProbedDemoRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
// How far the jump-run camera was ever pulled back and how high above the ground its focus was ever seen.
struct SJumpRunSeen
{
    bool Camera = false;
    float FarthestTarget = 0.0f;
};
SJumpRunSeen JumpRunSeen;

class CJumpRunProbe : public CGameComponent
{
public:
    CJumpRunProbe() : CGameComponent(CIndexedString(CString("JumpRunProbe"), CIndexedString::NoNumber)) {}
    void Update(float) override
    {
        CGameFramework* game = CGameFramework::Game.Get();
        CWorld* world = game ? game->GetCurrentWorld() : nullptr;
        if (!world)
            return;
        for (const CSmartPointer<CWorldObjectBase>& object : world->GetObjects())
            if (auto* camera = dynamic_cast<CCamera_JumpRunGame*>(object.Get()))
            {
                JumpRunSeen.Camera = true;
                JumpRunSeen.FarthestTarget = std::max(JumpRunSeen.FarthestTarget, camera->TargetOffset.X);
            }
    }
};
} // namespace

TEST(DemoJumpRun, TheRunnerJumpsAGapFallsIntoTheNextComesBackAtItsCheckpointAndJumpsIt)
{
    namespace fs = std::filesystem;
    CTempWorkingFolder folder;
    JumpRunSeen = SJumpRunSeen();
    std::string log;
    const int result = RunProbedDemo<CJumpRunProbe>(folder, "resources/hollowpinestorm/jumprun.events", log,
                                                EDemoWindow::Small);

    EXPECT_EQ(result, 0);
    ASSERT_NE(log.find("hollowpinestorm: loading resources/hollowpinestorm/levels/jumprun.xml"), std::string::npos)
        << log;
    EXPECT_NE(log.find("jumprun: the view follows"), std::string::npos) << log;
    const size_t first = log.find("jumprun: the runner reaches ledge 1");
    const size_t second = log.find("jumprun: the runner reaches ledge 2");
    const size_t back = log.find("jumprun: the runner is put back at (0, 2000, 36)");
    const size_t third = log.find("jumprun: the runner reaches ledge 3");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_LT(first, second) << log;
    EXPECT_LT(second, back) << log;
    EXPECT_LT(back, third) << log;
    EXPECT_NE(third, std::string::npos) << log;
    EXPECT_EQ(log.find("LUAERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("XML Error"), std::string::npos) << log;
    EXPECT_TRUE(JumpRunSeen.Camera);
    // Up in a jump the camera's target pulls back from 1000.
    EXPECT_GT(JumpRunSeen.FarthestTarget, 1050.0f);
    for (const char* frame : {"jumprun-00-run.png", "jumprun-01-jump.png", "jumprun-02-fall.png",
                              "jumprun-03-second-jump.png", "jumprun-04-last-ledge.png"})
        EXPECT_TRUE(fs::exists(fs::path(folder.Path()) / "frames" / frame)) << frame;
}
