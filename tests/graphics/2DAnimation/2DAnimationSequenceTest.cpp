// 2D animation sequences: their length over the angle slots and the pose of an angle at a time.

#include "framework/graphics/2DAnimation/2DAnimationPose.h"
#include "framework/graphics/2DAnimation/2DAnimationSequence.h"
#include "graphics/2DAnimation/SpriteTestSupport.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Makes a new instance on each call over the shared flipbook. The returned pointer is a temporary
// that lasts until the end of the calling statement, so the sequence has to hold its own reference
// to keep the texture.
CSmartPointer<CResourceObject_FlipbookTextureInstance> Instance(const CSpriteFrames& frames)
{
    return new CResourceObject_FlipbookTextureInstance(frames.Flipbook.Get(), frames.Flipbook->GetResourceName());
}
} // namespace

TEST(SpriteAnimationSequence, ItsLengthIsTheLongestAngleAndSlotsBeyondTheListAreIgnored)
{
    // Eight frames of 0.1 s last 0.8 s and four of 0.25 s last 1.0 s, so the flipbook with fewer
    // frames is the longer one.
    CSpriteFrames eight = MakeSpriteFrames("eight", 8, 0.1f);
    CSpriteFrames four = MakeSpriteFrames("four", 4, 0.25f);
    CSmartPointer<C2DAnimationSequence> sequence(new C2DAnimationSequence(Class_CObjectBase.GetUniqueObjectName()));
    EXPECT_EQ(sequence->GetNumTextures(), 1u);
    // A new sequence has one slot, so index 1 is out of range: the call is dropped and the list
    // does not grow.
    sequence->SetTexture(Instance(eight).Get(), 1);
    EXPECT_EQ(sequence->GetTexture(1), nullptr);
    EXPECT_FLOAT_EQ(sequence->GetTotalLength(), 0.0f);

    sequence->SetNumTextures(2);
    sequence->SetTexture(Instance(eight).Get(), 0);
    sequence->SetTexture(Instance(four).Get(), 1);
    EXPECT_FLOAT_EQ(sequence->GetTotalLength(), 1.0f);
    // Null empties the slot, and the length falls back to the 0.8 s of the remaining angle.
    sequence->SetTexture(nullptr, 1);
    EXPECT_FLOAT_EQ(sequence->GetTotalLength(), 0.8f);
}

TEST(SpriteAnimationSequence, APoseShowsTheAngleFrameAtTheTimeHoldingTheLastFrameAfterwards)
{
    CSpriteFrames eight = MakeSpriteFrames("eighths", 8, 0.1f);
    CSpriteFrames four = MakeSpriteFrames("fourths", 4, 0.25f);
    CSmartPointer<C2DAnimationSequence> sequence(new C2DAnimationSequence(Class_CObjectBase.GetUniqueObjectName()));
    // The third slot stays empty for the check at the end of this test.
    sequence->SetNumTextures(3);
    sequence->SetTexture(Instance(eight).Get(), 0);
    sequence->SetTexture(Instance(four).Get(), 1);
    struct Case
    {
        unsigned int Angle;
        float Time;
        unsigned int Frame;
    };
    // Angle 0 runs out of frames at 0.8 s and holds its last one.
    for (const Case& c : {Case{0, 0.35f, 3}, Case{0, 0.95f, 7}, Case{1, 0.6f, 2}, Case{1, 0.95f, 3}})
    {
        C2DAnimationPose pose;
        sequence->GetAnimationPose(pose, c.Time, c.Angle);
        EXPECT_EQ(pose.Frame, c.Frame) << c.Angle << " " << c.Time;
        EXPECT_EQ(pose.FlipbookTexture.Get(), sequence->GetTexture(c.Angle));
        // Asking for a pose also moves the shared texture instance to that frame, not just the
        // pose.
        EXPECT_EQ(pose.FlipbookTexture->Frame, static_cast<int>(c.Frame));
        // Each frame is 0.25 wide: frame 3 spans 0.75 to 1.0, and frame 7 spans 1.75 to 2.0, not
        // wrapped back into 0 to 1.
        EXPECT_FLOAT_EQ(pose.UVMin.X, 0.25f * static_cast<float>(c.Frame));
        EXPECT_FLOAT_EQ(pose.UVMax.X, 0.25f * static_cast<float>(c.Frame) + 0.25f);
    }

    // An empty slot and one beyond the list leave the pose.
    for (unsigned int angle : {2u, 9u})
    {
        C2DAnimationPose pose;
        // A preset value, so that any write to the pose would show.
        pose.Frame = 5;
        sequence->GetAnimationPose(pose, 0.1f, angle);
        EXPECT_EQ(pose.Frame, 5u);
        EXPECT_EQ(pose.FlipbookTexture.Get(), nullptr);
    }
}

TEST(SpriteAnimationSequence, AFlipbookWithoutFramesIsReportedAndStillFillsThePoseWithTheWholePage)
{
    // No frame is ever added, so even frame 0 fails the check that the frame lies below the frame
    // count.
    CSmartPointer<CResourceObject_FlipbookTexture> empty(new CResourceObject_FlipbookTexture(CString("empty")));
    CSmartPointer<C2DAnimationSequence> sequence(new C2DAnimationSequence(Class_CObjectBase.GetUniqueObjectName()));
    sequence->SetTexture(new CResourceObject_FlipbookTextureInstance(empty.Get(), CString("empty")), 0);
    C2DAnimationPose pose;
    const std::string log = CaptureStdoutOf([&] { sequence->GetAnimationPose(pose, 0.5f, 0); });
    // The log quotes the failed condition as written in the source, so rewording that check breaks
    // this test.
    EXPECT_NE(log.find("out_pose.Frame<FlipbookTextures[angle]->GetFlipbook()->GetNumFrames()"), std::string::npos)
        << log;
    EXPECT_EQ(pose.FlipbookTexture.Get(), sequence->GetTexture(0));
    EXPECT_EQ(pose.Frame, 0u);
    EXPECT_FLOAT_EQ(pose.UVMin.X, 0.0f);
    EXPECT_FLOAT_EQ(pose.UVMin.Y, 0.0f);
    EXPECT_FLOAT_EQ(pose.UVMax.X, 1.0f);
    EXPECT_FLOAT_EQ(pose.UVMax.Y, 1.0f);
}
