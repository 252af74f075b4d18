#pragma once
// The leaf that plays one skeletal sequence: its time advances by dt times the speed, wraps when looping and stops at
// the end otherwise, and it tells its listeners when the sequence begins, ends, passes the custom-event time or a
// note. Track i of the sequence drives bone i; the root bone takes the sampled translation and rotation only with root
// motion on. The sequence is named in the data ("SequenceName") and looked up in the owning tree's sets whenever the
// node gets a tree, a name, or the tree's sets change.

#include "framework/graphics/Animation/AnimationSequence.h"
#include "framework/graphics/Animation/AnimationSetStackListener.h"
#include "framework/graphics/Animation/AnimationSource_Base.h"

#include <vector>

class CAnimationSequenceEventListener;

class CAnimationSource_Sequence : public CAnimationSource_Base, public CAnimationSetStackListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_Sequence(const CIndexedString& name) : CAnimationSource_Base(name) {}

    // "SequenceName" ("Name"; the node then plays) and "Playback" ("Speed") children.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                   const CSkeletalMesh_Pose& previousPose, bool rootMotion) override;
    // Order within one update: custom event, end event, note events.
    void Update(float dt) override;
    void SetOwner(CAnimationBlendTree* tree) override;
    void OnAnimationSetStackChanged() override { UpdateAnimationSequenceResource(); }

    // Begins when at the start.
    void Play();
    void Pause() { Paused = true; }
    // Pauses and tells the end, also when paused already.
    void Stop();
    // Back to the start; begins when playing.
    void Rewind();
    bool IsPlaying() const { return !Paused; }
    bool IsLooping() const { return Looping; }
    void SetLooping(bool looping) { Looping = looping; }
    float GetCurrentTime() const { return CurrentTime; }
    // Limited to the sequence; ignored without one.
    void SetCurrentTime(float time);
    float GetSpeed() const { return Speed; }
    void SetSpeed(float speed) { Speed = speed; }
    // 0 without a sequence.
    float GetTimeRemaining() const;
    // Current time over length, 0 to 1; 0 without a sequence or for one of no length.
    float GetCurrentPercentage() const;
    float GetCustomAnimEventTime() const { return CustomEventTime; }
    // Negative for never.
    void SetCustomAnimEventTime(float time) { CustomEventTime = time; }

    // Time and play state stay; a sequence takes over its name.
    void SetAnimationSequence(CAnimationSequence* sequence);
    CAnimationSequence* GetAnimationSequence() const { return AnimationSequence.Get(); }
    const CIndexedString& GetSequenceName() const { return SequenceName; }
    void SetAnimationSequenceName(const CIndexedString& name);
    // Binds the owning tree's sequence of the node's name (null when no set has it; the name stays).
    void UpdateAnimationSequenceResource();

    // Once each, in registration order; not owned.
    void RegisterAnimationEventListener(CAnimationSequenceEventListener* listener);
    void UnRegisterAnimationEventListener(CAnimationSequenceEventListener* listener);

    void SendAnimBeginEvent();
    void SendAnimEndEvent();
    void SendAnimCustomEvent();
    void SendAnimNoteEvent(const CIndexedString& note);

private:
    float CurrentTime = 0.0f;
    float Speed = 1.0f;
    float CustomEventTime = -1.0f;
    bool Paused = true;
    bool Looping = true;
    CIndexedString SequenceName;
    CWeakPointer<CAnimationSequence> AnimationSequence;
    std::vector<CAnimationSequenceEventListener*> Listeners;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_Sequence)
