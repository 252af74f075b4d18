#include "framework/graphics/2DAnimation/2DAnimationSource_BlendList.h"

#include "framework/io/XmlElement.h"

void C2DAnimationSource_BlendList::ReadFromXML(const CXmlElement& element)
{
    C2DAnimationSource_Base::ReadFromXML(element);
    List.ReadFromXML(element);
}

void C2DAnimationSource_BlendList::WriteToXML(CXmlElement& element, bool full) const
{
    C2DAnimationSource_Base::WriteToXML(element, full);
    List.WriteToXML(element, full);
}

void C2DAnimationSource_BlendList::BuildPose(C2DAnimationPose& pose)
{
    if (C2DAnimationSource_Base* active = List.GetActive())
        active->BuildPose(pose);
}
