/*
 * Stores the name of the bone a control node works on and turns it into an index that derived
 * nodes use in BuildPose.
 */
#include "framework/graphics/Animation/AnimationSource_SkeletalControl.h"

#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/io/XmlElement.h"

void CAnimationSource_SkeletalControl::ReadFromXML(const CXmlElement& element)
{
    CAnimationSource_Base::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("Bone"))
            continue;
        const CString& name = child->getStringAttribute("Name", CString::EmptyString);
        // With several "Bone" children the last one wins; a missing or empty "Name" clears the
        // bone name.
        BoneName = name.empty() ? CIndexedString::EmptyString : CIndexedString(name, CIndexedString::NoNumber);
    }
}

void CAnimationSource_SkeletalControl::WriteToXML(CXmlElement& element, bool full) const
{
    CAnimationSource_Base::WriteToXML(element, full);
    auto* bone = new CXmlElement(CString("Bone"));
    element.addChildElement(bone);
    bone->setAttribute(CString("Name"), BoneName == CIndexedString::EmptyString ? CString() : BoneName.GetString());
}

// The search runs while BoneIndex is negative, and the lowest matching index wins. The range check
// runs on each call: an index of 12 kept from one pose gives false for a pose of 10 bones, yet
// stays 12 for later calls.
bool CAnimationSource_SkeletalControl::ResolveBoneIndex(const CSkeletalMesh_Pose& pose)
{
    if (BoneIndex < 0)
        for (int i = 0; i < pose.GetNumBones(); ++i)
            if (pose.GetBoneName(i) == BoneName)
            {
                BoneIndex = i;
                break;
            }
    return BoneIndex >= 0 && BoneIndex < pose.GetNumBones();
}
