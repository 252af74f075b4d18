#pragma once
// The leaf that plays one 2D sequence: its time advances by dt times the rate, wraps when looping and stops at the
// end otherwise, and its pose is the frame of the sequence's flip-book (its first view angle) at that time. Its
// sequence is named in the data ("Sequence") and bound by the tree from its animation sets, or handed over by the
// tree to play once.

#include "framework/core/SharedObject.h"
#include "framework/graphics/2DAnimation/2DAnimationSequence.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_Base.h"
#include "framework/graphics/Animation/AnimationPlayhead.h"

class CAnimationSequenceEventListener;

class C2DAnimationSource_Sequence : public C2DAnimationSource_Base
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationSource_Sequence(const CIndexedString& name) : C2DAnimationSource_Base(name) {}

    // "Sequence" (the name looked up in the tree's sets), "Loop" (true), "Rate" (1).
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    void Update(float dt) override;
    // Nothing without a sequence or a flip-book at angle 0.
    void BuildPose(C2DAnimationPose& pose) override;

    const CIndexedString& GetSequenceName() const { return SequenceName; }
    // The sequence to show, from its start.
    void SetSequence(C2DAnimationSequence* sequence);
    C2DAnimationSequence* GetSequence() const { return Sequence.Get(); }
    // Plays the current sequence from the start.
    void Play(bool loop) { Playhead.Play(loop); }
    void Stop() { Playhead.Playing = false; }
    bool IsPlaying() const { return Playhead.Playing && Sequence; }
    float GetTime() const { return Playhead.Time; }
    // 0 to 1 through the sequence; 0 without one.
    float GetPlaybackPercentage() const { return Playhead.GetPlaybackPercentage(GetLength()); }
    // Seconds into the sequence at which the listener is told once per pass; negative for never.
    void SetCustomEventTime(float time) { Playhead.CustomEventTime = time; }
    // Told of the custom event; not owned.
    void SetEventListener(CAnimationSequenceEventListener* listener) { Listener = listener; }
    CAnimationSequenceEventListener* GetEventListener() const { return Listener; }

private:
    float GetLength() const { return Sequence ? Sequence->GetTotalLength() : 0.0f; }

    CIndexedString SequenceName;
    CSmartPointer<C2DAnimationSequence> Sequence;
    CAnimationSequenceEventListener* Listener = nullptr;
    CAnimationPlayhead Playhead;
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSource_Sequence)
