#pragma once
// The skeletal animation player of one skeletal mesh: a tree of animation nodes under one root and the skeleton's
// default pose. Its driver calls Update and then BuildPose each frame. So far it holds the root only; node sets,
// animation sets and one-shot sequences come with the animation subsystem.

#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Animation/AnimationSource_Base.h"
#include "framework/graphics/SkeletalMesh_Pose.h"

class CAnimationBlendTree : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationBlendTree(const CIndexedString& name) : CObjectBase(name), WorkPose(1) {}

    // The tree keeps the node alive; null clears the root.
    void SetRootNode(CAnimationSource_Base* node) { RootNode = node; }
    CAnimationSource_Base* GetRootNode() const { return RootNode.Get(); }
    // Owned by the mesh resource, which outlives its use here.
    void SetDefaultPose(const CSkeletalMesh_Pose* pose) { DefaultPose = pose; }
    const CSkeletalMesh_Pose* GetDefaultPose() const { return DefaultPose; }

    // The root node's update; nothing without a root.
    void Update(float dt);
    // With a root and a default pose: the root writes a copy of the default pose (pose, still holding the previous
    // result, is its previous pose), which then replaces pose with its matrices computed. Otherwise pose stays.
    void BuildPose(CSkeletalMesh_Pose& pose, bool rootMotion);

private:
    CSmartPointer<CAnimationSource_Base> RootNode;
    const CSkeletalMesh_Pose* DefaultPose = nullptr;
    // Kept between builds so that a frame's build reuses its bone storage.
    CSkeletalMesh_Pose WorkPose;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationBlendTree)
