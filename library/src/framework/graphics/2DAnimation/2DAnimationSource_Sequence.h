#pragma once
// The leaf that plays one 2D sequence: its time advances by dt times the speed, wraps when looping and stops at the
// end otherwise, and its pose is the frame of the sequence's first view angle at that time. It tells its listeners
// when the sequence begins and ends, and, when not looping, when it passes the custom-event time. The sequence is
// named in the data ("SequenceName") and looked up in the owning tree's sets whenever the node gets a tree, a name,
// or the tree's sets change.

#include "framework/core/SharedObject.h"
#include "framework/graphics/2DAnimation/2DAnimationSequence.h"
#include "framework/graphics/2DAnimation/2DAnimationSetStackListener.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_Base.h"

#include <vector>

class CAnimationSequenceEventListener;

class C2DAnimationSource_Sequence : public C2DAnimationSource_Base, public C2DAnimationSetStackListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationSource_Sequence(const CIndexedString& name) : C2DAnimationSource_Base(name) {}

    // "SequenceName" ("Name"; the node then plays) and "Playback" ("Speed") children.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Order within one update: custom event, then end event.
    void Update(float dt) override;
    // The frame at angle 0; nothing without a sequence.
    void BuildPose(C2DAnimationPose& pose) override;
    void SetOwner(C2DAnimationTree* tree) override;
    void OnAnimationSetStackChanged() override { UpdateAnimationSequenceResource(); }

    // Begins when at the start.
    void Play();
    void Pause() { Paused = true; }
    // Pauses and tells the end, also when paused already; the time stays.
    void Stop();
    // Back to the start; begins when playing.
    void Rewind();
    bool IsPlaying() const { return !Paused; }
    bool IsLooping() const { return Looping; }
    void SetLooping(bool looping) { Looping = looping; }
    float GetCurrentTime() const { return CurrentTime; }
    float GetSpeed() const { return Speed; }
    void SetSpeed(float speed) { Speed = speed; }
    // 0 without a sequence.
    float GetTimeRemaining() const;
    // Current time over length, 0 to 1; 0 without a sequence or for one of no length.
    float GetCurrentPercentage() const;
    float GetCustomAnimEventTime() const { return CustomEventTime; }
    // Seconds into the sequence; negative for never.
    void SetCustomAnimEventTime(float time) { CustomEventTime = time; }

    // Time and play state stay; a sequence takes over its name.
    void SetAnimationSequence(C2DAnimationSequence* sequence);
    C2DAnimationSequence* GetAnimationSequence() const { return AnimationSequence.Get(); }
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
    // Never sent by playback; there for callers.
    void SendAnimNoteEvent(const CIndexedString& note);

protected:
    float CurrentTime = 0.0f;

private:
    float Speed = 1.0f;
    float CustomEventTime = -1.0f;
    bool Paused = true;
    bool Looping = true;
    CIndexedString SequenceName;
    CWeakPointer<C2DAnimationSequence> AnimationSequence;
    std::vector<CAnimationSequenceEventListener*> Listeners;
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSource_Sequence)
