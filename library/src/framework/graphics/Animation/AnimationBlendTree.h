#pragma once
// The skeletal animation player of one skeletal mesh: a tree of animation nodes under one root, read from XML, the
// skeleton's default pose, a stack of animation sets from which the sequence nodes are bound by name, and named
// playback properties. Its driver calls Update and then BuildPose each frame. One sequence node of the tree plays
// one-shot sequences on request and one blend list fades to it (input 1) while it plays and back to input 0 as it
// nears its end; the tree listens to that sequence node and passes its events on to its own listeners. It runs on the
// shared tree player; what is its own is the default pose, the pose it builds and how its blender fades.

#include "framework/core/ObjectBase.h"
#include "framework/graphics/Animation/AnimationSetStack.h"
#include "framework/graphics/Animation/AnimationSetStackListener.h"
#include "framework/graphics/Animation/AnimationSource_BlendList.h"
#include "framework/graphics/Animation/AnimationSource_Sequence.h"
#include "framework/graphics/Animation/AnimationTreePlayer.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/graphics/SkeletalMesh_Pose.h"

class CAnimationBlendTree;
using CAnimationBlendTreePlayer =
    TAnimationTreePlayer<CAnimationBlendTree, CAnimationSource_Base, CAnimationSource_Sequence,
                         CAnimationSource_BlendList, CResourceObject_AnimationSet, CAnimationSequence,
                         CAnimationSetStack, CAnimationSetStackListener>;

class CAnimationBlendTree : public CObjectBase, public CAnimationBlendTreePlayer
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationBlendTree(const CIndexedString& name);
    ~CAnimationBlendTree() override;

    using CAnimationBlendTreePlayer::AddAnimationSet;
    using CAnimationBlendTreePlayer::PlayAnimSequence;
    using CAnimationBlendTreePlayer::RemoveAnimationSet;

    // Owned by the mesh resource, which outlives its use here. Not null and new: every set, bottom first, is set up
    // for it.
    void SetDefaultPose(const CSkeletalMesh_Pose* pose);
    const CSkeletalMesh_Pose* GetDefaultPose() const { return DefaultPose; }

    // The first "object" child that is an animation node becomes the root, a later one replacing it; reading does
    // not clear the tree.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // With a root and a default pose: the root writes a copy of the default pose (pose, still holding the previous
    // result, is its previous pose), which then replaces pose with its matrices computed. Otherwise pose stays.
    void BuildPose(CSkeletalMesh_Pose& pose, bool rootMotion);

    // The player's hooks. A single-active blender fades to the input over the blend time (set when asked); a plain
    // blend list gives input 1 the whole weight or none.
    static void SwitchSequenceBlender(CAnimationSource_BlendList& blender, int input, bool setBlendTime,
                                      float blendTime);
    // The fade back to input 0 starts at the custom event, over the time left.
    static constexpr bool BlendsBackAtCustomEvent = true;
    // Set up for the default pose, when there is one.
    void PrepareAnimationSet(CResourceObject_AnimationSet& set);

private:
    const CSkeletalMesh_Pose* DefaultPose = nullptr;
    // Kept between builds so that a frame's build reuses its bone storage.
    CSkeletalMesh_Pose WorkPose{1};
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationBlendTree)
