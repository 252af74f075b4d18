#include "framework/graphics/2DAnimation/2DAnimationSource_Sequence.h"

#include "framework/graphics/2DAnimation/2DAnimationPose.h"
#include "framework/graphics/2DAnimation/2DAnimationTree.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>

// [SECTION] XML
// [SECTION] Playing
// [SECTION] Update and pose

// [SECTION] XML

void C2DAnimationSource_Sequence::ReadFromXML(const CXmlElement& element)
{
    C2DAnimationSource_Base::ReadFromXML(element);
    // An empty name names nothing to play: a node written without one (the default sequence node of a template)
    // stays paused when the template is copied.
    ReadPlaybackFromXML(element, false);
}

void C2DAnimationSource_Sequence::WriteToXML(CXmlElement& element, bool full) const
{
    C2DAnimationSource_Base::WriteToXML(element, full);
    WritePlaybackToXML(element);
}

// [SECTION] Playing

void C2DAnimationSource_Sequence::SetOwner(C2DAnimationTree* tree)
{
    C2DAnimationSource_Base::SetOwner(tree);
    UpdateAnimationSequenceResource();
}

void C2DAnimationSource_Sequence::UpdateAnimationSequenceResource()
{
    if (const C2DAnimationTree* tree = GetOwner())
        SetAnimationSequence(tree->FindSequence(SequenceName));
}

// [SECTION] Update and pose

void C2DAnimationSource_Sequence::Update(float dt)
{
    if (!AnimationSequence.Get() || Paused)
        return;
    const float step = dt * Speed;
    // A step that is no number would leave the time so for good.
    if (!std::isfinite(step))
        return;
    const float previous = CurrentTime;
    // Played backwards the time stops at the start: nothing wraps below it.
    CurrentTime = std::max(0.0f, previous + step);
    // Events may end this node (a listener clears the tree): nothing of it is touched once it is gone.
    const CWeakPointer<C2DAnimationSource_Sequence> self(this);
    if (!Looping && previous <= CustomEventTime && CustomEventTime <= CurrentTime)
    {
        SendAnimCustomEvent();
        if (!self.Get())
            return;
    }
    // Looked up again: a listener may have dropped the set that held the sequence, or played another.
    const C2DAnimationSequence* sequence = AnimationSequence.Get();
    if (!sequence || Paused)
        return;
    const float length = sequence->GetTotalLength();
    if (CurrentTime <= length)
        return;
    if (Looping)
        // One length off, however long the step: the next update wraps the rest. A sequence of no length stays at 0.
        CurrentTime = length > 0.0f ? CurrentTime - length : 0.0f;
    else
    {
        CurrentTime = length;
        Stop();
    }
}

void C2DAnimationSource_Sequence::BuildPose(C2DAnimationPose& pose)
{
    if (const C2DAnimationSequence* sequence = AnimationSequence.Get())
        sequence->GetAnimationPose(pose, CurrentTime, 0);
}
