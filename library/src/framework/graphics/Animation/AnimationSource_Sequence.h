#pragma once
// The leaf that plays one skeletal sequence: its time advances by dt times the rate, wraps when looping and stops at
// the end otherwise. It writes each animated bone's sampled transform into the pose; the root bone takes the sampled
// translation and rotation only with root motion on. A track named after a bone drives the skeleton's bone of that
// name; an unnamed one, or one whose name the skeleton lacks while its bone of the same number is unnamed, drives
// the bone of its own number. The match is worked out once per sequence and skeleton. Its sequence is named in the data ("Sequence") and bound by the
// tree from its animation sets, or handed over by the tree to play once.

#include "framework/graphics/Animation/AnimationPlayhead.h"
#include "framework/graphics/Animation/AnimationSequence.h"
#include "framework/graphics/Animation/AnimationSource_Base.h"

#include <utility>
#include <vector>

class CAnimationSequenceEventListener;

class CAnimationSource_Sequence : public CAnimationSource_Base
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_Sequence(const CIndexedString& name) : CAnimationSource_Base(name) {}

    // "Sequence" (the name looked up in the tree's sets), "Loop" (true), "Rate" (1).
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    void Update(float dt) override;
    void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                   const CSkeletalMesh_Pose& previousPose, bool rootMotion) override;

    const CIndexedString& GetSequenceName() const { return SequenceName; }
    // The sequence to sample; it plays from the start when the node plays (a data-bound node plays from the start).
    void SetSequence(CAnimationSequence* sequence);
    CAnimationSequence* GetSequence() const { return Sequence.Get(); }
    // Plays the current sequence from the start.
    void Play(bool loop) { Playhead.Play(loop); }
    void Stop() { Playhead.Playing = false; }
    bool IsPlaying() const { return Playhead.Playing && Sequence; }
    float GetTime() const { return Playhead.Time; }
    // 0 to 1 through the sequence; 0 without one.
    float GetPlaybackPercentage() const { return Playhead.GetPlaybackPercentage(Sequence ? Sequence->GetTotalLength() : 0.0f); }
    // Seconds into the sequence at which the listener is told once per pass; negative for never.
    void SetCustomEventTime(float time) { Playhead.CustomEventTime = time; }
    // Told of the custom event; not owned.
    void SetEventListener(CAnimationSequenceEventListener* listener) { Listener = listener; }
    // The skeleton changed: tracks are matched to bones again at the next build.
    void SetupForSkeleton() { TrackBones.clear(); MatchedSkeleton = nullptr; }
    CAnimationSequenceEventListener* GetEventListener() const { return Listener; }

private:
    void MatchTracks(const CSkeletalMesh_Pose& skeleton);

    // (track, bone) for every track that drives a bone of the matched skeleton.
    std::vector<std::pair<int, int>> TrackBones;
    const CSkeletalMesh_Pose* MatchedSkeleton = nullptr;
    CIndexedString SequenceName;
    CSmartPointer<CAnimationSequence> Sequence;
    CAnimationSequenceEventListener* Listener = nullptr;
    CAnimationPlayhead Playhead;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_Sequence)
