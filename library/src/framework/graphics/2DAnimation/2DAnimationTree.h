#pragma once
// The sprite animation player of an animated billboard: a tree of 2D animation nodes under one root, read from XML
// (the element's first "object" child is the root), a stack of 2D animation sets from which the sequence nodes are
// bound by name, and the default sequence and blender nodes the player operations act on. Its owner calls Update and
// then BuildPose each frame; the pose names the flip-book page and rectangle to show.

#include "framework/core/ObjectBase.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_BlendList.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_Sequence.h"
#include "framework/graphics/2DAnimation/ResourceObject_2DAnimationSet.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/graphics/Animation/AnimationTreePlayer.h"

class C2DAnimationPose;
class C2DAnimationTree;
using C2DAnimationTreePlayer = TAnimationTreePlayer<C2DAnimationTree, C2DAnimationSource_Base, C2DAnimationSource_Sequence,
                                                    C2DAnimationSource_BlendList, CResourceObject_2DAnimationSet,
                                                    C2DAnimationSequence>;

class C2DAnimationTree : public CObjectBase, public CAnimationSequenceEventListener, public C2DAnimationTreePlayer
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationTree(const CIndexedString& name);
    ~C2DAnimationTree() override;

    using C2DAnimationTreePlayer::AddAnimationSet;

    // The root node's update; nothing without a root. When the one-shot sequence has ended, the default blender goes
    // back to input 0.
    void Update(float dt) { UpdateRoot(dt); }
    // The root node builds the pose; nothing without a root.
    void BuildPose(C2DAnimationPose& pose);

    // The first "object" child becomes the root; an element without one leaves the tree as it is.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Passed on to the tree's listeners.
    void OnAnimationSequenceCustomEvent(CAnimationSequenceBase* sequence, float time) override
    {
        NotifyCustomEvent(sequence, time);
    }
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationTree)
