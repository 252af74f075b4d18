#include "framework/graphics/Animation/AnimationSource_SingleBoneControl.h"

#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/io/XmlElement.h"

void CAnimationSource_SingleBoneControl::ReadFromXML(const CXmlElement& element)
{
    CAnimationSource_SkeletalControl::ReadFromXML(element);
    const CString& bone = element.getStringAttribute("Bone", CString::EmptyString);
    if (!bone.empty())
        BoneName = CIndexedString(bone, CIndexedString::NoNumber);
    Translation = element.getV3Attribute(CString("Translation"), Translation);
    const C4DVector rotation = element.getV4Attribute(CString("Rotation"), C4DVector(Rotation.X, Rotation.Y,
                                                                                     Rotation.Z, Rotation.W));
    Rotation = CQuaternion(rotation.X, rotation.Y, rotation.Z, rotation.W);
    Scale = element.getV3Attribute(CString("Scale"), Scale);
    UseTranslation = element.getBoolAttribute("UseTranslation", UseTranslation);
    UseRotation = element.getBoolAttribute("UseRotation", UseRotation);
    UseScale = element.getBoolAttribute("UseScale", UseScale);
}

void CAnimationSource_SingleBoneControl::WriteToXML(CXmlElement& element, bool full) const
{
    CAnimationSource_SkeletalControl::WriteToXML(element, full);
    element.setAttribute(CString("Bone"), BoneName.GetString());
    element.setAttribute(CString("Translation"), Translation);
    element.setAttribute(CString("Rotation"), C4DVector(Rotation.X, Rotation.Y, Rotation.Z, Rotation.W));
    element.setAttribute(CString("Scale"), Scale);
    element.setAttribute(CString("UseTranslation"), UseTranslation);
    element.setAttribute(CString("UseRotation"), UseRotation);
    element.setAttribute(CString("UseScale"), UseScale);
}

void CAnimationSource_SingleBoneControl::ApplyControl(CSkeletalMesh_Pose& pose)
{
    for (int i = 0; i < pose.GetNumBones(); ++i)
    {
        if (pose.GetBoneName(i) != BoneName)
            continue;
        CSkeletalMesh_Bone* bone = pose.GetBoneData(i);
        if (UseTranslation)
            bone->Translation = Translation;
        if (UseRotation)
            bone->Rotation = Rotation;
        if (UseScale)
            bone->Scale = Scale;
        return;
    }
}
