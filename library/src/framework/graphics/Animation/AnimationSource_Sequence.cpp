#include "framework/graphics/Animation/AnimationSource_Sequence.h"

#include "framework/graphics/Animation/AnimationBlendTree.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>

// [SECTION] XML
// [SECTION] Playing
// [SECTION] Update and pose

// [SECTION] XML

void CAnimationSource_Sequence::ReadFromXML(const CXmlElement& element)
{
    CAnimationSource_Base::ReadFromXML(element);
    ReadPlaybackFromXML(element, true);
}

void CAnimationSource_Sequence::WriteToXML(CXmlElement& element, bool full) const
{
    CAnimationSource_Base::WriteToXML(element, full);
    WritePlaybackToXML(element);
}

// [SECTION] Playing

void CAnimationSource_Sequence::SetOwner(CAnimationBlendTree* tree)
{
    CAnimationSource_Base::SetOwner(tree);
    UpdateAnimationSequenceResource();
}

void CAnimationSource_Sequence::SetCurrentTime(float time)
{
    if (const CAnimationSequence* sequence = AnimationSequence.Get())
        CurrentTime = std::min(sequence->GetTotalLength(), std::max(0.0f, time));
}

void CAnimationSource_Sequence::UpdateAnimationSequenceResource()
{
    if (const CAnimationBlendTree* tree = GetOwner())
        SetAnimationSequence(tree->FindSequence(SequenceName));
}

// [SECTION] Update and pose

void CAnimationSource_Sequence::Update(float dt)
{
    CAnimationSequence* sequence = AnimationSequence.Get();
    if (!sequence || Paused)
        return;
    const float step = dt * Speed;
    // A step that is no number would leave the time so for good.
    if (!std::isfinite(step))
        return;
    const float previous = CurrentTime;
    CurrentTime = previous + step;
    const float length = sequence->GetTotalLength();
    // Events may end this node (a listener clears the tree): nothing of it is touched once it is gone.
    const CWeakPointer<CAnimationSource_Sequence> self(Listeners.empty() ? nullptr : this);
    const bool told = !Listeners.empty();
    if (previous <= CustomEventTime && CustomEventTime <= CurrentTime)
    {
        SendAnimCustomEvent();
        if (told && !self.Get())
            return;
    }
    if (CurrentTime > length)
    {
        if (Looping)
        {
            CurrentTime -= length;
            // A step of several lengths, or a sequence of none, must not leave the time beyond the end.
            if (CurrentTime > length)
                CurrentTime = length > 0.0f ? std::fmod(CurrentTime, length) : 0.0f;
        }
        else
        {
            CurrentTime = length;
            Stop();
            if (told && !self.Get())
                return;
        }
    }
    if (Listeners.empty())
        return;
    size_t first = 0;
    const size_t count = sequence->GetNotes().FindKeyFramesInRange(previous, CurrentTime, first);
    for (size_t i = first; i < first + count; ++i)
    {
        // Looked up again for every note: a listener may drop the set that holds the sequence, or change its notes.
        const CAnimationSequence* current = AnimationSequence.Get();
        if (current != sequence || i >= current->GetNotes().KeyFrames.size())
            return;
        const CIndexedString note = current->GetNotes().KeyFrames[i].Value;
        SendAnimNoteEvent(note);
        if (!self.Get())
            return;
    }
}

void CAnimationSource_Sequence::BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                                          const CSkeletalMesh_Pose&, bool rootMotion)
{
    const CAnimationSequence* sequence = AnimationSequence.Get();
    if (!sequence || sequence->GetNumTracks() < 1)
        return;
    const int bones = std::min(std::min(pose.GetNumBones(), sequence->GetNumTracks()), defaultPose.GetNumBones());
    if (bones < 1)
        return;
    // The bones lie in one array per pose: found once, then written under one hold of each pose's lock rather than
    // a lock per bone, which was most of a frame's cost beside the sampling.
    CSkeletalMesh_Bone* out = pose.GetBoneData(0);
    const CSkeletalMesh_Bone* parents = defaultPose.GetBoneData(0);
    const CThreadCriticalSection::CScopedLock holdPose(pose.GetCriticalSection());
    const CThreadCriticalSection::CScopedLock holdDefault(defaultPose.GetCriticalSection());
    for (int i = 0; i < bones; ++i)
    {
        // A track without keys leaves the key as made: no offset, unit scale, no turn.
        CAnimationKeyFrame<C3DTransRotScale> sampled;
        sequence->GetKeyFrame(i, CurrentTime, sampled);
        CSkeletalMesh_Bone bone;
        bone.Scale = sampled.Value.Scale;
        if (rootMotion || i > 0)
        {
            bone.Translation = sampled.Value.Translation;
            bone.Rotation = sampled.Value.Rotation;
        }
        bone.ParentBoneIndex = parents[i].ParentBoneIndex;
        out[i] = bone;
    }
}
