/*
 * Loads, saves and applies fixed transform values for one bone. BuildPose edits the pose in place:
 * it copies the bone, overwrites the parts whose flags are on and stores it again, so the other
 * parts keep what earlier nodes left there. The base class supplies the bone's name and the lookup
 * of its index.
 */
#include "framework/graphics/Animation/AnimationSource_SingleBoneControl.h"

#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

// Elements may come in any order, and a missing one leaves its member as it was.
void CAnimationSource_SingleBoneControl::ReadFromXML(const CXmlElement& element)
{
    CAnimationSource_SkeletalControl::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("TransformsToUse"))
        {
            // Once this element is present it decides all three flags, since a missing attribute
            // reads as false. An element with UseScale alone therefore turns UseRotation off,
            // although that is on by default.
            UseTranslation = child->getBoolAttribute("UseTranslation", false);
            UseRotation = child->getBoolAttribute("UseRotation", false);
            UseScale = child->getBoolAttribute("UseScale", false);
        }
        else if (child->hasTagName("PivotPosition"))
            CXmlUtil::ReadXML3DVector(PivotPosition, *child);
        else if (child->hasTagName("Translation"))
            CXmlUtil::ReadXML3DVector(Translation, *child);
        else if (child->hasTagName("Scale"))
            CXmlUtil::ReadXML3DVector(Scale, *child);
        else if (child->hasTagName("Rotation"))
            CXmlUtil::ReadXMLRotation(Rotation, *child);
    }
}

void CAnimationSource_SingleBoneControl::WriteToXML(CXmlElement& element, bool full) const
{
    CAnimationSource_SkeletalControl::WriteToXML(element, full);
    auto* flags = new CXmlElement(CString("TransformsToUse"));
    element.addChildElement(flags);
    flags->setAttribute(CString("UseTranslation"), UseTranslation);
    flags->setAttribute(CString("UseRotation"), UseRotation);
    flags->setAttribute(CString("UseScale"), UseScale);
    CXmlUtil::WriteXML3DVector(element, PivotPosition, true, CString("PivotPosition"));
    CXmlUtil::WriteXML3DVector(element, Translation, true, CString("Translation"));
    CXmlUtil::WriteXML3DVector(element, Scale, true, CString("Scale"));
    // The rotation is held as a quaternion and converted to Euler angles here, so the angles
    // written may differ from those read while giving the same turn.
    CXmlUtil::WriteXMLRotation(element, Rotation.ToEuler(), true, CString("Rotation"));
}

void CAnimationSource_SingleBoneControl::BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose&,
                                                   const CSkeletalMesh_Pose&, bool)
{
    // Must come before GetBoneData: only a true result guarantees that BoneIndex lies within this
    // pose.
    if (!ResolveBoneIndex(pose))
        return;
    CSkeletalMesh_Bone bone;
    {
        // The hold covers just the copy. The flagged parts are changed on the local bone, and this
        // lock is released before SetBoneData is called on the same pose.
        const CThreadCriticalSection::CScopedLock hold(pose.GetCriticalSection());
        bone = *pose.GetBoneData(BoneIndex);
    }
    if (UseTranslation)
        bone.Translation = Translation;
    if (UseRotation)
        bone.Rotation = Rotation;
    if (UseScale)
        bone.Scale = Scale;
    pose.SetBoneData(BoneIndex, bone);
}
