#include "framework/graphics/2DAnimation/2DAnimationSource_PropertyBlendList.h"

#include "framework/core/Property.h"
#include "framework/graphics/2DAnimation/2DAnimationTree.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS(C2DAnimationSource_PropertyBlendList, &Class_C2DAnimationSource_BlendList)

void C2DAnimationSource_PropertyBlendList::Update(float dt)
{
    // Looked up every time rather than kept: the tree replaces the property object when a value of another type is
    // set under the name, and a kept pointer would then dangle. The lookup does not allocate.
    if (C2DAnimationTree* tree = GetOwner())
    {
        const CProperty* property = tree->GetPlaybackProperty(PropertyName);
        if (!property)
        {
            tree->SetPlaybackProperty(PropertyName, CProperty_Int(0));
            property = tree->GetPlaybackProperty(PropertyName);
        }
        if (property && property->GetType() == PropertyType_Int)
        {
            const int value = static_cast<const CProperty_Int*>(property)->GetValue();
            if (value != GetActiveInput())
                SetActiveInput(value);
        }
    }
    C2DAnimationSource_BlendList::Update(dt);
}

void C2DAnimationSource_PropertyBlendList::ReadFromXML(const CXmlElement& element)
{
    C2DAnimationSource_BlendList::ReadFromXML(element);
    const CString name = element.getStringAttribute("property", PropertyName);
    PropertyName = name;
}

void C2DAnimationSource_PropertyBlendList::WriteToXML(CXmlElement& element, bool full) const
{
    C2DAnimationSource_BlendList::WriteToXML(element, full);
    element.setAttribute(CString("property"), PropertyName);
}
