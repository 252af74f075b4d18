#pragma once
// The skeletal animation player of one skeletal mesh: a tree of animation nodes under one root, read from XML (the
// element's first "object" child is the root), the skeleton's default pose, a stack of animation sets from which the
// nodes' sequences are bound by name, and two default nodes the player operations act on: a sequence node that
// plays one-shot sequences and a blend list that switches to it (input 1) while it plays. Its driver calls Update and
// then BuildPose each frame. The tree listens to its default sequence node and passes the events on to its own
// listeners.

#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/graphics/Animation/AnimationSource_BlendList.h"
#include "framework/graphics/Animation/AnimationSource_Sequence.h"
#include "framework/graphics/Animation/AnimationTreePlayer.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/graphics/SkeletalMesh_Pose.h"

class CAnimationBlendTree;
using CAnimationBlendTreePlayer = TAnimationTreePlayer<CAnimationBlendTree, CAnimationSource_Base, CAnimationSource_Sequence,
                                                       CAnimationSource_BlendList, CResourceObject_AnimationSet,
                                                       CAnimationSequence>;

class CAnimationBlendTree : public CObjectBase,
                            public CAnimationSequenceEventListener,
                            public CAnimationBlendTreePlayer
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationBlendTree(const CIndexedString& name);
    ~CAnimationBlendTree() override;

    // Owned by the mesh resource, which outlives its use here. A new skeleton has the sequence nodes match their
    // tracks to its bones again.
    void SetDefaultPose(const CSkeletalMesh_Pose* pose);
    const CSkeletalMesh_Pose* GetDefaultPose() const { return DefaultPose; }

    using CAnimationBlendTreePlayer::AddAnimationSet;
    using CAnimationBlendTreePlayer::RemoveAnimationSet;
    // Makes the set's sequences available; null adds nothing.
    void AddAnimationSet(CResourceObject_AnimationSet* set)
    {
        if (set)
            AddAnimationSet(*set);
    }

    // The root node's update; nothing without a root. When the one-shot sequence has ended, the default blender goes
    // back to input 0.
    void Update(float dt) { UpdateRoot(dt); }
    // With a root and a default pose: the root writes a copy of the default pose (pose, still holding the previous
    // result, is its previous pose), which then replaces pose with its matrices computed. Otherwise pose stays.
    void BuildPose(CSkeletalMesh_Pose& pose, bool rootMotion);

    // The first "object" child becomes the root; an element without one leaves the tree empty.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Passed on to the tree's listeners.
    void OnAnimationSequenceCustomEvent(CAnimationSequenceBase* sequence, float time) override
    {
        NotifyCustomEvent(sequence, time);
    }

private:
    const CSkeletalMesh_Pose* DefaultPose = nullptr;
    // Kept between builds so that a frame's build reuses its bone storage.
    CSkeletalMesh_Pose WorkPose;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationBlendTree)
