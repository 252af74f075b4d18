/*
 * Loads a material by path when the event fires and hands it to the owning widget. The path is the
 * only setting and is stored as written in the XML.
 */
#include "framework/UI/UIWidgetComponent_SetMaterial.h"

#include "framework/UI/UIWidget.h"
#include "framework/core/PropertyUtil.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SetMaterial, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_SetMaterial();)

void CUIWidgetComponent_SetMaterial::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    Resource = element.getStringAttribute("resource", Resource);
}

void CUIWidgetComponent_SetMaterial::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("resource"), Resource);
}

void CUIWidgetComponent_SetMaterial::DoAction()
{
    CUIWidget* owner = GetOwner();
    if (!owner)
        return;
    // Expanded into a temporary, so Resource keeps its macros for WriteToXML and a later run can
    // resolve to another file.
    const CFile file(CPropertyUtil::ProcessMacros(Resource));
    auto* material = dynamic_cast<CResourceObject_Material*>(
        CResourceObject::ResourceManager.GetResource(file, Class_CResourceObject_Material, false));
    // Passed on without a null check: a failed load or a resource of another type ends up here as
    // null.
    owner->SetMaterial(material);
}
