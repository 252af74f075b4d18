#pragma once
// A sequence node that shows the view angle of its sequence facing the way its world object heads: with N angle
// slots, angle k covers the headings within half a sector of k x 2pi / N. The direction comes from the object alone,
// not from the camera; without an object angle 0 shows.

#include "framework/graphics/2DAnimation/2DAnimationSource_Sequence.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"

class C2DAnimationSource_MultiAngleSequence : public C2DAnimationSource_Sequence, public CAnimationSource_WorldObjectReader
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationSource_MultiAngleSequence(const CIndexedString& name) : C2DAnimationSource_Sequence(name) {}

    void BuildPose(C2DAnimationPose& pose) override;

    // The slot of a yaw (radians, about the up axis) among angles slots; 0 for no slots.
    static unsigned int GetAngleOfYaw(float yaw, unsigned int angles);
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSource_MultiAngleSequence)
