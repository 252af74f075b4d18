/*
 * Copies five fog settings held in the component into the scene graph found at activation.
 * Activation and XML reading both end in UpdateFogSettings, which pushes the whole set and
 * switches the fog on; deactivation switches it off again. Until a scene graph has been found,
 * reading XML just fills the fields, and the next activation hands them over.
 */
#include "framework/components/ObjectComponent_Fog.h"

#include "framework/components/ObjectComponent_GraphicShapeBase.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

namespace
{
// Read in any case, written as here.
const char* const ModeNames[] = {"Linear", "Exponential", "ExponentialSquared"};

CXmlElement* AddChild(CXmlElement& parent, const char* tag)
{
    // The child joins the tree before its attributes are set; the returned pointer is for filling
    // it in, and nothing here deletes it.
    auto* child = new CXmlElement(CString(tag));
    parent.addChildElement(child);
    return child;
}
} // namespace

void CObjectComponent_Fog::UpdateFogSettings()
{
    if (!SceneGraph)
        return;
    SceneGraph->EnableGlobalFog(true);
    SceneGraph->SetGlobalFogAttenuationMode(AttenuationMode);
    SceneGraph->SetGlobalFogColor(FogColor);
    SceneGraph->SetGlobalFogDistances(StartDistance, EndDistance);
    SceneGraph->SetGlobalFogDensity(Density);
}

void CObjectComponent_Fog::OnActivate()
{
    // Looked up anew at each activation, so a null result replaces an older pointer and the push
    // below does nothing.
    SceneGraph = CObjectComponent_GraphicShapeBase::GetSceneGraphOf(*this);
    UpdateFogSettings();
}

void CObjectComponent_Fog::OnDeactivate()
{
    if (SceneGraph)
        SceneGraph->EnableGlobalFog(false);
}

void CObjectComponent_Fog::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("FogAttenuationMode"))
        {
            // A missing mode means Linear, but a name that matches none of the three leaves the
            // mode as it was.
            const CString& mode = child->getStringAttribute("mode", CString(ModeNames[0]));
            for (int i = 0; i < 3; ++i)
                if (mode.compare(CString(ModeNames[i]), true) == 0)
                    AttenuationMode = static_cast<EFogAttenuationMode>(i);
        }
        else if (child->hasTagName("FogColor"))
        {
            FogColor = CColor(child->getFloatAttribute("r", 0.0f), child->getFloatAttribute("g", 0.0f),
                              child->getFloatAttribute("b", 0.0f), child->getFloatAttribute("a", 1.0f));
        }
        else if (child->hasTagName("Distances"))
        {
            // An element that is present resets its missing attributes: Distances with just Start
            // 50 gives 50 to 1, not 50 to the previous end.
            StartDistance = child->getFloatAttribute("Start", 0.0f);
            EndDistance = child->getFloatAttribute("End", 1.0f);
        }
        else if (child->hasTagName("Density"))
        {
            Density = child->getFloatAttribute("value", 1.0f);
        }
    }
    UpdateFogSettings();
}

void CObjectComponent_Fog::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    // The mode indexes ModeNames, so a value outside 0 to 2 is written as Linear instead of
    // reading past the table.
    const int mode = static_cast<int>(AttenuationMode);
    AddChild(element, "FogAttenuationMode")
        ->setAttribute(CString("mode"), ModeNames[mode >= 0 && mode <= 2 ? mode : 0]);
    CXmlElement* color = AddChild(element, "FogColor");
    color->setAttribute(CString("r"), FogColor.r);
    color->setAttribute(CString("g"), FogColor.g);
    color->setAttribute(CString("b"), FogColor.b);
    color->setAttribute(CString("a"), FogColor.a);
    CXmlElement* distances = AddChild(element, "Distances");
    distances->setAttribute(CString("Start"), StartDistance);
    distances->setAttribute(CString("End"), EndDistance);
    AddChild(element, "Density")->setAttribute(CString("value"), Density);
}
