#include "framework/graphics/Animation/AnimationSource_BlendList.h"

#include "framework/io/XmlElement.h"

void CAnimationSource_BlendList::ReadFromXML(const CXmlElement& element)
{
    CAnimationSource_Base::ReadFromXML(element);
    List.ReadFromXML(element);
}

void CAnimationSource_BlendList::WriteToXML(CXmlElement& element, bool full) const
{
    CAnimationSource_Base::WriteToXML(element, full);
    List.WriteToXML(element, full);
}

void CAnimationSource_BlendList::BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                                           const CSkeletalMesh_Pose& previousPose, bool rootMotion)
{
    if (CAnimationSource_Base* active = List.GetActive())
        active->BuildPose(pose, defaultPose, previousPose, rootMotion);
}
