#pragma once
// Replaces the local translation, rotation and scale of one named bone, each only while its flag is on (by default
// only the rotation). Read from the elements "TransformsToUse" ("UseTranslation", "UseRotation", "UseScale"),
// "PivotPosition", "Translation", "Scale" and "Rotation" (degrees), all five written back in that order.

#include "framework/graphics/Animation/AnimationSource_SkeletalControl.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

class CAnimationSource_SingleBoneControl : public CAnimationSource_SkeletalControl
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_SingleBoneControl(const CIndexedString& name) : CAnimationSource_SkeletalControl(name) {}

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Writes the flagged values into the bone; a bone the pose lacks leaves the pose unchanged.
    void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                   const CSkeletalMesh_Pose& previousPose, bool rootMotion) override;
    void Update(float dt) override { (void)dt; }

    void SetTranslation(const C3DVector& translation) { Translation = translation; }
    const C3DVector& GetTranslation() const { return Translation; }
    void SetRotation(const CQuaternion& rotation) { Rotation = rotation; }
    const CQuaternion& GetRotation() const { return Rotation; }
    void SetScale(const C3DVector& scale) { Scale = scale; }
    const C3DVector& GetScale() const { return Scale; }
    void SetPivotPosition(const C3DVector& pivot) { PivotPosition = pivot; }
    const C3DVector& GetPivotPosition() const { return PivotPosition; }
    void SetUseTranslation(bool use) { UseTranslation = use; }
    bool GetUseTranslation() const { return UseTranslation; }
    void SetUseRotation(bool use) { UseRotation = use; }
    bool GetUseRotation() const { return UseRotation; }
    void SetUseScale(bool use) { UseScale = use; }
    bool GetUseScale() const { return UseScale; }

protected:
    C3DVector Translation;
    CQuaternion Rotation;
    C3DVector Scale = C3DVector(1.0f, 1.0f, 1.0f);
    // Kept with the node; the bone step does not use it.
    C3DVector PivotPosition;
    bool UseTranslation = false;
    bool UseRotation = true;
    bool UseScale = false;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_SingleBoneControl)
