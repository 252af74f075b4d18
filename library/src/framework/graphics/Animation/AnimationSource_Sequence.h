#pragma once
// The leaf that plays one skeletal sequence: its time advances by dt times the speed, wraps when looping and stops at
// the end otherwise, and it tells its listeners when the sequence begins, ends, passes the custom-event time or a
// note. Track i of the sequence drives bone i; the root bone takes the sampled translation and rotation only with root
// motion on. The sequence is named in the data ("SequenceName") and looked up in the owning tree's sets whenever the
// node gets a tree, a name, or the tree's sets change.

#include "framework/graphics/Animation/AnimationSequence.h"
#include "framework/graphics/Animation/AnimationSequencePlayback.h"
#include "framework/graphics/Animation/AnimationSetStackListener.h"
#include "framework/graphics/Animation/AnimationSource_Base.h"

class CAnimationSource_Sequence : public CAnimationSource_Base,
                                  public CAnimationSetStackListener,
                                  public TAnimationSequencePlayback<CAnimationSource_Sequence, CAnimationSequence>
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

    // Binds the owning tree's sequence of the node's name (null when no set has it; the name stays).
    void UpdateAnimationSequenceResource();
    // Limited to the sequence; ignored without one.
    void SetCurrentTime(float time);
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_Sequence)
