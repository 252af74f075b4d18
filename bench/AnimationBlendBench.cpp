// A speed selector blending a walk and a run over a skeleton of n bones, Update then BuildPose through the blend tree,
// against a plain loop doing the same work by hand: sampling both tracks of every bone, blending them half and half
// (lerp and slerp) and computing the same matrices. The tree's share is its node calls, the work pose copies and
// the per-bone locking of the poses.

#include "framework/graphics/Animation/AnimationBlendTree.h"
#include "framework/graphics/Animation/AnimationSource_BlendBySpeed.h"
#include "framework/graphics/Animation/AnimationSource_Sequence.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/graphics/SkeletalMesh_Pose.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
CIndexedString Named(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}

// Every bone turns about z and sways along x over a second, in ten keys; the run twice as far.
CAnimationSequence* Clip(const char* name, int bones, float reach)
{
    auto* sequence = new CAnimationSequence();
    sequence->SetSequenceName(Named(name));
    sequence->SetNumTracks(bones);
    for (int b = 0; b < bones; ++b)
    {
        CBoneTimeLine& track = sequence->GetAnimationTrack(b);
        for (int k = 0; k <= 10; ++k)
        {
            CAnimationKeyFrame<C3DTransRotScale> key;
            key.Time = k * 0.1f;
            const float angle = reach * 0.1f * static_cast<float>(k % 5);
            key.Value.Translation = C3DVector(reach * 0.01f * static_cast<float>(k), 1.0f, 0.0f);
            key.Value.Rotation = CQuaternion(0.0f, 0.0f, std::sin(angle), std::cos(angle));
            track.KeyFrames.push_back(key);
        }
        track.EndTime = 1.0f;
    }
    sequence->NotifyAnimDataChanged();
    return sequence;
}

CSkeletalMesh_Pose Skeleton(int bones)
{
    CSkeletalMesh_Pose pose(bones);
    for (int b = 0; b < bones; ++b)
    {
        CSkeletalMesh_Bone bone = *pose.GetBoneData(b);
        bone.ParentBoneIndex = b - 1;
        pose.SetBoneData(b, bone);
    }
    pose.CalculateMatrices();
    return pose;
}

const float Step = 1.0f / 60.0f;

void BM_BlendBySpeedTree(benchmark::State& state)
{
    const int bones = static_cast<int>(state.range(0));
    CSmartPointer<CResourceObject_AnimationSet> set = new CResourceObject_AnimationSet(CString("bench"));
    set->AddSequence(*Clip("walk", bones, 1.0f));
    set->AddSequence(*Clip("run", bones, 2.0f));
    const CSkeletalMesh_Pose skeleton = Skeleton(bones);
    CAnimationBlendTree tree(Named("Tree"));
    tree.AddAnimationSet(*set);
    tree.SetDefaultPose(&skeleton);
    auto* selector = new CAnimationSource_BlendBySpeed(Named("Speed"));
    tree.SetRootNode(selector);
    const char* names[] = {"walk", "run"};
    for (unsigned int i = 0; i < 2; ++i)
    {
        auto* node = new CAnimationSource_Sequence(Named(names[i]));
        selector->SetInputNode(i, node, false);
        node->SetAnimationSequenceName(Named(names[i]));
        node->Play();
        selector->SetInputWeight(i, 0.5f);
    }
    // Half way through the cross-fade, and kept there.
    selector->SetBlendTime(1e9f);
    CSkeletalMesh_Pose pose = skeleton;
    for (auto _ : state)
    {
        tree.Update(Step);
        tree.BuildPose(pose, true);
        benchmark::DoNotOptimize(pose.GetBoneData(bones - 1)->AbsoluteMatrix);
    }
}
BENCHMARK(BM_BlendBySpeedTree)->Arg(64);

// The track at time t, blended between its neighbouring keys.
C3DTransRotScale Sample(const CBoneTimeLine& track, float t)
{
    const auto& keys = track.KeyFrames;
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float time, const CAnimationKeyFrame<C3DTransRotScale>& key) {
                                           return time < key.Time;
                                       });
    if (next == keys.end())
        return keys.back().Value;
    if (next == keys.begin())
        return keys.front().Value;
    const auto& a = *(next - 1);
    const float f = (t - a.Time) / (next->Time - a.Time);
    C3DTransRotScale out;
    out.Translation = a.Value.Translation + (next->Value.Translation - a.Value.Translation) * f;
    out.Scale = a.Value.Scale + (next->Value.Scale - a.Value.Scale) * f;
    out.Rotation = CQuaternion::Slerp(a.Value.Rotation, next->Value.Rotation, f);
    return out;
}

void BM_BlendBySpeedPlain(benchmark::State& state)
{
    const int bones = static_cast<int>(state.range(0));
    CSmartPointer<CAnimationSequence> walk = Clip("walk", bones, 1.0f);
    CSmartPointer<CAnimationSequence> run = Clip("run", bones, 2.0f);
    const CSkeletalMesh_Pose skeleton = Skeleton(bones);
    CSkeletalMesh_Pose pose = skeleton;
    float time = 0.0f;
    for (auto _ : state)
    {
        time += Step;
        if (time > 1.0f)
            time -= 1.0f;
        for (int b = 0; b < bones; ++b)
        {
            const C3DTransRotScale a = Sample(walk->GetAnimationTrack(b), time);
            const C3DTransRotScale c = Sample(run->GetAnimationTrack(b), time);
            CSkeletalMesh_Bone& bone = *pose.GetBoneData(b);
            bone.Translation = a.Translation * 0.5f + c.Translation * 0.5f;
            bone.Scale = a.Scale * 0.5f + c.Scale * 0.5f;
            bone.Rotation = CQuaternion::Slerp(a.Rotation, c.Rotation, 0.5f);
        }
        pose.CalculateMatrices();
        benchmark::DoNotOptimize(pose.GetBoneData(bones - 1)->AbsoluteMatrix);
    }
}
BENCHMARK(BM_BlendBySpeedPlain)->Arg(64);
} // namespace
