#include "framework/graphics/Animation/AnimationSource_Sequence.h"

#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>

void CAnimationSource_Sequence::ReadFromXML(const CXmlElement& element)
{
    CAnimationSource_Base::ReadFromXML(element);
    Playhead.ReadFromXML(element, SequenceName);
}

void CAnimationSource_Sequence::WriteToXML(CXmlElement& element, bool full) const
{
    CAnimationSource_Base::WriteToXML(element, full);
    Playhead.WriteToXML(element, SequenceName);
}

void CAnimationSource_Sequence::SetSequence(CAnimationSequence* sequence)
{
    if (sequence != Sequence.Get())
        SetupForSkeleton();
    Sequence = sequence;
    Playhead.Time = 0.0f;
}

void CAnimationSource_Sequence::MatchTracks(const CSkeletalMesh_Pose& skeleton)
{
    TrackBones.clear();
    MatchedSkeleton = &skeleton;
    const int bones = skeleton.GetNumBones();
    for (const auto& made : Sequence->GetMadeTracks())
    {
        if (made.second.KeyFrames.empty())
            continue;
        const CIndexedString& name = made.second.TrackName;
        int bone = -1;
        if (!name.GetBaseString().empty())
            for (int i = 0; i < bones && bone < 0; ++i)
                if (skeleton.GetBoneName(i) == name)
                    bone = i;
        if (bone < 0 && made.first < bones &&
            (name.GetBaseString().empty() || skeleton.GetBoneName(made.first).GetBaseString().empty()))
            bone = made.first;
        if (bone >= 0)
            TrackBones.emplace_back(made.first, bone);
    }
}

void CAnimationSource_Sequence::Update(float dt)
{
    if (!Sequence || !Playhead.Advance(dt, Sequence->GetTotalLength()) || !Listener)
        return;
    // Told last: the listener may end this node's tree.
    const CSmartPointer<CAnimationSource_Sequence> hold(this);
    const CSmartPointer<CAnimationSequence> sequence = Sequence;
    Listener->OnAnimationSequenceCustomEvent(sequence.Get(), Playhead.CustomEventTime);
}

namespace
{
C3DVector LerpVector(const C3DVector& a, const C3DVector& b, float t)
{
    return C3DVector(a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, a.Z + (b.Z - a.Z) * t);
}

// The track's transform at the time: held before the first key and after the last, blended between neighbours.
C3DTransRotScale Sample(const CBoneTimeLine& track, float time)
{
    const auto& keys = track.KeyFrames;
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const CAnimationKeyFrame<C3DTransRotScale>& key) { return t < key.Time; });
    if (next == keys.begin())
        return keys.front().Value;
    if (next == keys.end())
        return keys.back().Value;
    const auto& a = *(next - 1);
    const auto& b = *next;
    const float span = b.Time - a.Time;
    const float t = span > 0.0f ? (time - a.Time) / span : 0.0f;
    C3DTransRotScale out;
    out.Translation = LerpVector(a.Value.Translation, b.Value.Translation, t);
    out.Scale = LerpVector(a.Value.Scale, b.Value.Scale, t);
    // Along the shorter arc.
    const CQuaternion to = (a.Value.Rotation | b.Value.Rotation) < 0.0f ? -b.Value.Rotation : b.Value.Rotation;
    out.Rotation = CQuaternion::NLerp(a.Value.Rotation, to, t);
    return out;
}
} // namespace

void CAnimationSource_Sequence::BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                                          const CSkeletalMesh_Pose&, bool rootMotion)
{
    if (!Sequence)
        return;
    if (MatchedSkeleton != &defaultPose)
        MatchTracks(defaultPose);
    const int bones = pose.GetNumBones();
    for (const std::pair<int, int>& trackBone : TrackBones)
    {
        if (trackBone.second >= bones)
            continue;
        const CBoneTimeLine& track =
            static_cast<const CAnimationSequence&>(*Sequence).GetAnimationTrack(trackBone.first);
        if (track.KeyFrames.empty())
            continue;
        const C3DTransRotScale sampled = Sample(track, Playhead.Time);
        CSkeletalMesh_Bone* bone = pose.GetBoneData(trackBone.second);
        bone->Scale = sampled.Scale;
        if (trackBone.second == 0 && !rootMotion)
        {
            bone->Translation = C3DVector(0.0f, 0.0f, 0.0f);
            bone->Rotation = CQuaternion();
        }
        else
        {
            bone->Translation = sampled.Translation;
            bone->Rotation = sampled.Rotation;
        }
    }
}
