// The clearing's spectator, a sprite figure beside the flame, watched frame by frame in the running demo: the view it
// shows follows its heading, its speed picks standing or walking, its walk pages through its frames, and the level
// script's cheer plays once and hands back.

#include "framework/components/ObjectComponent_AnimatedBillboard.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/World.h"
#include "framework/game/GameComponent.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_BlendBySpeed.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_MultiAngleSequence.h"
#include "framework/graphics/2DAnimation/2DAnimationTree.h"
#include "framework/graphics/GraphicsObject_SimpleBillboard.h"
#include "framework/graphics/ResourceObject_FlipbookTexture.h"
#include "framework/math/EulerRotation.h"
#include "support/DemoStart.h"
#include "support/ProbedDemoRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
// One frame of the spectator as drawn: the flip-book on its square ("walk", "idle" or "cheer" and the angle its file
// names), the cell of the page its texture rectangle starts at, and its heading and speed then.
struct SSpectatorFrame
{
    std::string Sequence;
    int Angle = -1;
    int Cell = -1;
    unsigned int AngleOfHeading = 0;
    float Speed = 0.0f;
    int SpeedChoice = -1;
};
std::vector<SSpectatorFrame> SpectatorFrames;

// The spectator's billboard in the current world, or null.
CObjectComponent_AnimatedBillboard* FindSpectator()
{
    static const CIndexedString name(CString("Spectator"), CIndexedString::NoNumber);
    CGameFramework* game = CGameFramework::Game.Get();
    CWorld* world = game ? game->GetCurrentWorld() : nullptr;
    if (!world)
        return nullptr;
    for (const CSmartPointer<CWorldObjectBase>& object : world->GetObjects())
        if (object)
            if (auto* billboard = dynamic_cast<CObjectComponent_AnimatedBillboard*>(object->GetObjectComponentByName(name)))
                return billboard;
    return nullptr;
}

class CSpectatorProbe : public CGameComponent
{
public:
    CSpectatorProbe() : CGameComponent(CIndexedString(CString("SpectatorProbe"), CIndexedString::NoNumber)) {}
    void Update(float) override
    {
        CObjectComponent_AnimatedBillboard* billboard = FindSpectator();
        CWorldObjectBase* owner = billboard ? billboard->GetOwner() : nullptr;
        C2DAnimationTree* tree = billboard ? billboard->GetAnimationTree() : nullptr;
        const CGraphicsObject_SimpleBillboard* square = billboard ? billboard->GetBillboard() : nullptr;
        auto* shown = billboard ? dynamic_cast<CResourceObject_FlipbookTextureInstance*>(billboard->GetIconImage())
                                : nullptr;
        if (!owner || !tree || !square || !shown || !shown->GetFlipbook())
            return;
        SSpectatorFrame frame;
        // "spectator_walk_3.flip" and the like.
        const std::string file = shown->GetFlipbook()->GetFileSource().GetRelativePathName(false).c_str();
        const size_t start = file.find("spectator_");
        const size_t dot = file.rfind(".flip");
        if (start == std::string::npos || dot == std::string::npos)
            return;
        const std::string stem = file.substr(start + 10, dot - start - 10);
        const size_t underscore = stem.find('_');
        frame.Sequence = stem.substr(0, underscore);
        if (underscore != std::string::npos)
            frame.Angle = std::stoi(stem.substr(underscore + 1));
        // Walk and idle pages hold five cells, the cheer's two.
        const float cells = frame.Sequence == "cheer" ? 2.0f : 5.0f;
        frame.Cell = static_cast<int>(std::lround(square->GetUVMin().X * cells));
        frame.AngleOfHeading = C2DAnimationSource_MultiAngleSequence::GetAngleOfYaw(owner->GetRotation().ToEuler().Yaw, 8);
        if (const CObjectComponent_Physics* physics = owner->GetPhysicsComponent())
            frame.Speed = physics->GetCurrentVelocity().GetMagnitude2D();
        static const CIndexedString speedName(CString("Speed"), CIndexedString::NoNumber);
        if (auto* speed = dynamic_cast<C2DAnimationSource_BlendBySpeed*>(tree->GetAnimationNode(speedName)))
            frame.SpeedChoice = speed->GetActiveInput();
        SpectatorFrames.push_back(frame);
    }
};
} // namespace

// Five seconds of play with the player left standing: the spectator walks west to its first post, turns round and
// heads east, stops and cheers when the level script says so at 1.8 s, stands once the cheer is over and walks on at
// 3.8 s.
TEST(ThreadDemoSpectator, FacesItsHeadingWalksBySpeedAndCheersOnce)
{
    CTempWorkingFolder folder;
    SpectatorFrames.clear();
    folder.WriteFile("spectator.events", "1 step 0.033\n" + WithDemoStarted("170 exit\n"));
    std::string log;
    EXPECT_EQ(RunProbedDemo<CSpectatorProbe>(folder, "spectator.events", log, EDemoWindow::Small), 0) << log;
    EXPECT_NE(log.find("CResourceManager::LoadResource : resources/hollowpinestorm/sprites/spectator.an2d"),
              std::string::npos);
    EXPECT_NE(log.find("clearing: the spectator cheers at 1.8"), std::string::npos) << log;
    ASSERT_GT(SpectatorFrames.size(), 100u);

    std::set<int> walkAngles, walkCells, idleAngles;
    unsigned int walking = 0, standing = 0, cheering = 0, cheers = 0, standingAfterCheer = 0;
    std::string mismatches;
    std::string previous;
    for (size_t i = 0; i < SpectatorFrames.size(); ++i)
    {
        const SSpectatorFrame& frame = SpectatorFrames[i];
        const std::string at = " frame " + std::to_string(i) + " " + frame.Sequence + "_" + std::to_string(frame.Angle) +
                               " heading angle " + std::to_string(frame.AngleOfHeading) + " speed " +
                               std::to_string(frame.Speed) + ";";
        if (frame.Sequence == "cheer")
        {
            ++cheering;
            cheers += previous != "cheer";
            EXPECT_GE(frame.Cell, 0);
            EXPECT_LE(frame.Cell, 1);
        }
        else
        {
            // The facing view is the heading's, and the speed selector chose by the speed: under 0.3 m/s it stands.
            if (frame.Angle != static_cast<int>(frame.AngleOfHeading))
                mismatches += at;
            const int expectedChoice = frame.Speed < 0.3f ? 0 : 1;
            if (frame.SpeedChoice != expectedChoice || frame.Sequence != (expectedChoice ? "walk" : "idle"))
                mismatches += at + " choice " + std::to_string(frame.SpeedChoice);
            if (frame.Sequence == "walk")
            {
                ++walking;
                walkAngles.insert(frame.Angle);
                walkCells.insert(frame.Cell);
            }
            else
            {
                ++standing;
                idleAngles.insert(frame.Angle);
                EXPECT_EQ(frame.Cell, 4) << at;
                standingAfterCheer += cheers > 0;
            }
        }
        previous = frame.Sequence;
    }
    EXPECT_EQ(mismatches, "");
    // It walks most of the time, west then east, turning through the views between, and pages through all four
    // walk frames.
    EXPECT_GT(walking, 60u);
    EXPECT_TRUE(walkAngles.count(4) && walkAngles.count(0)) << walkAngles.size();
    EXPECT_GE(walkAngles.size(), 3u);
    EXPECT_EQ(walkCells, (std::set<int>{0, 1, 2, 3}));
    // One cheer of 1.2 s (about 36 frames), then it stands until the script lets it walk on.
    EXPECT_EQ(cheers, 1u);
    EXPECT_GT(cheering, 30u);
    EXPECT_LT(cheering, 42u);
    EXPECT_GT(standingAfterCheer, 10u);
    EXPECT_EQ(SpectatorFrames.back().Sequence, "walk");
}
