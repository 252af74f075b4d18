#pragma once
// Sets the local translation, rotation and scale of one named bone over its input's pose, each only while its flag
// is on: "Bone", "Translation", "Rotation" (x, y, z, w), "Scale", "UseTranslation", "UseRotation" (on by default),
// "UseScale".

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

    void SetBoneName(const CIndexedString& bone) { BoneName = bone; }
    const CIndexedString& GetBoneName() const { return BoneName; }
    void SetTranslation(const C3DVector& translation) { Translation = translation; }
    void SetRotation(const CQuaternion& rotation) { Rotation = rotation; }
    const CQuaternion& GetRotation() const { return Rotation; }
    void SetScale(const C3DVector& scale) { Scale = scale; }
    void SetUseTranslation(bool use) { UseTranslation = use; }
    void SetUseRotation(bool use) { UseRotation = use; }
    void SetUseScale(bool use) { UseScale = use; }

protected:
    // A bone name the pose lacks changes nothing.
    void ApplyControl(CSkeletalMesh_Pose& pose) override;

private:
    CIndexedString BoneName;
    C3DVector Translation;
    CQuaternion Rotation;
    C3DVector Scale = C3DVector(1.0f, 1.0f, 1.0f);
    bool UseTranslation = false;
    bool UseRotation = true;
    bool UseScale = false;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_SingleBoneControl)
