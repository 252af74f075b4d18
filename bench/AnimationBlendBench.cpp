// A speed selector blending a walk and a run over a skeleton of n bones, Update then BuildPose through the blend tree,
// against a plain loop doing the same work by hand: sampling both tracks of every bone, blending them half and half
// (lerp and slerp) and computing the same matrices. The tree's share is its node calls, the work pose copies and
// the per-bone locking of the poses.
// A firing blend over a run and a shot, the shot laid over a 20-bone upper body while the owner's weapon fires,
// against a plain loop sampling the same tracks into two poses and copying the upper body's records across.

#include "QuietStdout.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/WorldObject.h"
#include "framework/graphics/Animation/AnimationBlendTree.h"
#include "framework/graphics/Animation/AnimationSource_BlendByFiring.h"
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

// A tree over the skeleton whose root list plays the clips "first" and "second" (reaching 1 and 2), one sequence node
// per input; Run times Update then BuildPose.
class CTreeBench
{
public:
    CTreeBench(const CSkeletalMesh_Pose& skeleton, CAnimationSource_BlendList* root, const char* first,
               const char* second)
        : Set(new CResourceObject_AnimationSet(CString("bench"))), Pose(skeleton)
    {
        const int bones = skeleton.GetNumBones();
        const char* names[] = {first, second};
        for (unsigned int i = 0; i < 2; ++i)
            Set->AddSequence(*Clip(names[i], bones, 1.0f + static_cast<float>(i)));
        Tree.AddAnimationSet(*Set);
        Tree.SetDefaultPose(&skeleton);
        Tree.SetRootNode(root);
        for (unsigned int i = 0; i < 2; ++i)
        {
            auto* node = new CAnimationSource_Sequence(Named(names[i]));
            root->SetInputNode(i, node, false);
            node->SetAnimationSequenceName(Named(names[i]));
            node->Play();
        }
    }
    void Run(benchmark::State& state)
    {
        const int last = Pose.GetNumBones() - 1;
        for (auto _ : state)
        {
            Tree.Update(Step);
            Tree.BuildPose(Pose, true);
            benchmark::DoNotOptimize(Pose.GetBoneData(last)->AbsoluteMatrix);
        }
    }

    CAnimationBlendTree Tree{Named("Tree")};

private:
    CSmartPointer<CResourceObject_AnimationSet> Set;
    CSkeletalMesh_Pose Pose;
};

void BM_BlendBySpeedTree(benchmark::State& state)
{
    const CSkeletalMesh_Pose skeleton = Skeleton(static_cast<int>(state.range(0)));
    auto* selector = new CAnimationSource_BlendBySpeed(Named("Speed"));
    CTreeBench bench(skeleton, selector, "walk", "run");
    selector->SetInputWeight(0, 0.5f);
    selector->SetInputWeight(1, 0.5f);
    // Half way through the cross-fade, and kept there.
    selector->SetBlendTime(1e9f);
    bench.Run(state);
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

void Put(CSkeletalMesh_Bone& bone, const C3DTransRotScale& value)
{
    bone.Translation = value.Translation;
    bone.Rotation = value.Rotation;
    bone.Scale = value.Scale;
}

// The clips' time one step on, looping over their second.
float Advance(float& time)
{
    time += Step;
    if (time > 1.0f)
        time -= 1.0f;
    return time;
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
        Advance(time);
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

// [SECTION] Firing blend

const int UpperBodyBones = 20;

// A chain of legs from the root and, last, an upper body of UpperBodyBones whose first bone "spine" hangs off the
// root.
CSkeletalMesh_Pose Body(int bones)
{
    CSkeletalMesh_Pose pose(bones);
    const int spine = bones - UpperBodyBones;
    for (int b = 0; b < bones; ++b)
    {
        CSkeletalMesh_Bone bone = *pose.GetBoneData(b);
        bone.ParentBoneIndex = b == spine ? 0 : b - 1;
        pose.SetBoneData(b, bone);
    }
    pose.SetBoneName(spine, Named("spine"));
    pose.CalculateMatrices();
    return pose;
}

void BM_FiringBlendTree(benchmark::State& state)
{
    const CSkeletalMesh_Pose skeleton = Body(static_cast<int>(state.range(0)));
    CQuietStdout quiet;
    quiet.Silence();
    CSmartPointer<CWorldObject> gunner = new CWorldObject(Named("Gunner"));
    auto* weapon = new CObjectComponent_ProjectileWeapon(Named("Gun"));
    gunner->AddObjectComponent(*weapon, true);
    weapon->EnableContinuousFire(true);
    auto* firing = new CAnimationSource_BlendByFiring(Named("Fire"));
    firing->AddRootBoneName(Named("spine"));
    CTreeBench bench(skeleton, firing, "run", "shoot");
    bench.Tree.WireToWorldObject(gunner.Get());
    quiet.Restore();
    bench.Run(state);
    if (firing->GetInputWeight(1) != 1.0f)
        state.SkipWithError("the weapon's fire did not reach the blend");
    quiet.Silence();
    bench.Tree.ClearTree();
    gunner = nullptr;
}
BENCHMARK(BM_FiringBlendTree)->Arg(64);

void BM_FiringBlendPlain(benchmark::State& state)
{
    const int bones = static_cast<int>(state.range(0));
    CSmartPointer<CAnimationSequence> run = Clip("run", bones, 1.0f);
    CSmartPointer<CAnimationSequence> shoot = Clip("shoot", bones, 2.0f);
    const CSkeletalMesh_Pose skeleton = Body(bones);
    CSkeletalMesh_Pose pose = skeleton;
    CSkeletalMesh_Pose upper = skeleton;
    float time = 0.0f;
    for (auto _ : state)
    {
        Advance(time);
        for (int b = 0; b < bones; ++b)
        {
            Put(*pose.GetBoneData(b), Sample(run->GetAnimationTrack(b), time));
            Put(*upper.GetBoneData(b), Sample(shoot->GetAnimationTrack(b), time));
        }
        for (int b = bones - UpperBodyBones; b < bones; ++b)
            *pose.GetBoneData(b) = *upper.GetBoneData(b);
        pose.CalculateMatrices();
        benchmark::DoNotOptimize(pose.GetBoneData(bones - 1)->AbsoluteMatrix);
    }
}
BENCHMARK(BM_FiringBlendPlain)->Arg(64);
} // namespace
