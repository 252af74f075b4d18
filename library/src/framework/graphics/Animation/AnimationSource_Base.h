#pragma once
// A node of an animation blend tree. Each frame the tree advances its root node, then has it write the pose; inner
// nodes pass both calls on to their inputs. A plain base node is valid and does nothing.

#include "framework/core/ObjectBase.h"

class CSkeletalMesh_Pose;

class CAnimationSource_Base : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_Base(const CIndexedString& name) : CObjectBase(name) {}

    // pose: what to write, on entry the default pose; defaultPose: the skeleton's bind pose; previousPose: the pose of
    // the last build; rootMotion: the owner's root-motion setting.
    virtual void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                           const CSkeletalMesh_Pose& previousPose, bool rootMotion)
    {
        (void)pose, (void)defaultPose, (void)previousPose, (void)rootMotion;
    }
    // dt in seconds.
    virtual void Update(float dt) { (void)dt; }
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_Base)
