#include "framework/graphics/2DAnimation/2DAnimationSource_Sequence.h"

#include "framework/graphics/2DAnimation/2DAnimationPose.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/io/XmlElement.h"

#include <cmath>

void C2DAnimationSource_Sequence::ReadFromXML(const CXmlElement& element)
{
    C2DAnimationSource_Base::ReadFromXML(element);
    Playhead.ReadFromXML(element, SequenceName);
}

void C2DAnimationSource_Sequence::WriteToXML(CXmlElement& element, bool full) const
{
    C2DAnimationSource_Base::WriteToXML(element, full);
    Playhead.WriteToXML(element, SequenceName);
}

void C2DAnimationSource_Sequence::SetSequence(C2DAnimationSequence* sequence)
{
    Sequence = sequence;
    Playhead.Time = 0.0f;
}

void C2DAnimationSource_Sequence::Update(float dt)
{
    if (!Sequence || !Playhead.Advance(dt, GetLength()) || !Listener)
        return;
    // Told last: the listener may end this node's tree.
    const CSmartPointer<C2DAnimationSource_Sequence> hold(this);
    const CSmartPointer<C2DAnimationSequence> sequence = Sequence;
    Listener->OnAnimationSequenceCustomEvent(sequence.Get(), Playhead.CustomEventTime);
}

void C2DAnimationSource_Sequence::BuildPose(C2DAnimationPose& pose)
{
    const CResourceObject_FlipbookTextureInstance* instance = Sequence ? Sequence->GetTexture(0) : nullptr;
    const CResourceObject_FlipbookTexture* flipbook = instance ? instance->GetFlipbook() : nullptr;
    if (!flipbook || flipbook->GetNumFrames() == 0)
        return;
    const unsigned int frames = flipbook->GetNumFrames();
    // The frame whose interval holds the time; the end of the sequence shows the last frame.
    unsigned int frame = 0;
    if (flipbook->Interval > 0.0f)
    {
        const float at = std::floor(Playhead.Time / flipbook->Interval);
        if (at >= static_cast<float>(frames))
            frame = frames - 1;
        else if (at > 0.0f)
            frame = static_cast<unsigned int>(at);
    }
    pose.Texture = flipbook->GetTexture(static_cast<int>(frame));
    pose.Frame = static_cast<int>(frame);
    const C2DVector position = flipbook->GetFrameUVPos(frame);
    const C2DVector size = flipbook->GetFrameUVSize(frame);
    pose.UVMin = position;
    pose.UVMax = C2DVector(position.X + size.X, position.Y + size.Y);
}
