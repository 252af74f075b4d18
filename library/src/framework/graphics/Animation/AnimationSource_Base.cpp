#include "framework/graphics/Animation/AnimationSource_Base.h"

#include "framework/graphics/Animation/AnimationTreePlayer.h"

CAnimationSource_Base* CAnimationSource_Base::CreateNodeFromXML(const CXmlElement& element)
{
    return CreateAnimationNodeFromXML<CAnimationSource_Base>(element);
}

void CAnimationSource_Base::WriteNodeToXML(CXmlElement& element, const CAnimationSource_Base& node, bool full)
{
    WriteAnimationNodeToXML(element, node, full);
}
