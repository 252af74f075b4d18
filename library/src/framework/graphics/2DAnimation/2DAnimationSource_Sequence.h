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
#include "framework/graphics/Animation/AnimationSequencePlayback.h"

class C2DAnimationSource_Sequence : public C2DAnimationSource_Base,
                                    public C2DAnimationSetStackListener,
                                    public TAnimationSequencePlayback<C2DAnimationSource_Sequence, C2DAnimationSequence>
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationSource_Sequence(const CIndexedString& name) : C2DAnimationSource_Base(name) {}

    // "SequenceName" ("Name"; a named node then plays) and "Playback" ("Speed") children.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Order within one update: custom event, then end event.
    void Update(float dt) override;
    // The frame at angle 0; nothing without a sequence.
    void BuildPose(C2DAnimationPose& pose) override;
    void SetOwner(C2DAnimationTree* tree) override;
    void OnAnimationSetStackChanged() override { UpdateAnimationSequenceResource(); }

    // Binds the owning tree's sequence of the node's name (null when no set has it; the name stays).
    void UpdateAnimationSequenceResource();
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSource_Sequence)
