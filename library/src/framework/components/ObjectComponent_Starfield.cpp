/*
 * Turns level data into star-field layers. For each accepted layer element it builds a layer,
 * fills it with random stars on request, and stores it by index in a resource that is created on
 * demand and then reused. The drawn object is made separately and takes nothing from those layers.
 */
#include "framework/components/ObjectComponent_Starfield.h"

#include "framework/core/LogOutput.h"
#include "framework/graphics/GraphicsObject_Starfield.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/XmlElement.h"

#include <algorithm>

// The class record is built by the central registration unit.

CObjectComponent_Starfield::~CObjectComponent_Starfield() = default;

// The slot number is ignored, so every request gets a new object under its own generated name.
CGraphicsObjectBase* CObjectComponent_Starfield::CreateDefaultGraphicsObject(unsigned int)
{
    return new CGraphicsObject_Starfield(Class_CGraphicsObjectBase.GetUniqueObjectName());
}

void CObjectComponent_Starfield::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_GraphicShape::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("Layer"))
            continue;
        // A missing Index reads as 0, so two layers without one both go to slot 0. The range is
        // checked before the layer is allocated, which leaves nothing to free when an entry is
        // skipped.
        const int index = child->getIntAttribute("Index", 0);
        // The index from level data sizes the layer list: bounded as a material's own file indices are.
        if (index < 0 || index > CResourceObject_Material::MaxFileIndex)
        {
            CLogOutput::OutputString(CString::Printf("WARNING: star field %s skips a layer with index %d\n",
                                                     GetName().GetString().c_str(), index));
            continue;
        }
        auto* layer = new CResourceObject_Starfield::CStarfieldLayer;
        layer->ElementSize = child->getFloatAttribute("ElementSize", 0.0f);
        layer->GlowSize = child->getFloatAttribute("GlowSize", 0.0f);
        layer->GlowStrength = child->getFloatAttribute("GlowStrength", 0.0f);
        layer->BandWidth = child->getFloatAttribute("BandWidth", 0.0f);
        const CString& path = child->getStringAttribute("Resource", CString::EmptyString);
        if (!path.empty())
            layer->Material = dynamic_cast<CResourceObject_Material*>(
                CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_Material, false));
        if (child->getBoolAttribute("RandomPositions", false))
        {
            const int count = child->getIntAttribute("NumElements", 0);
            const int mode = child->getIntAttribute("ColorMode", 0);
            // A layer holds at most what 16-bit indices reach; a negative count makes none.
            const int limit = 16383;
            if (count > limit)
                CLogOutput::OutputString(CString::Printf("WARNING: star field %s cuts a layer of %d stars to %d\n",
                                                         GetName().GetString().c_str(), count, limit));
            // For example, 20000 requested stars are reported and cut to 16383, while -5 becomes 0
            // before the unsigned cast, which would otherwise turn it into a huge count.
            layer->GenerateElements(static_cast<unsigned int>(std::max(0, std::min(count, limit))),
                                    static_cast<unsigned int>(mode));
        }
        // Made once and kept, so later layers, and a second read of the data, go into the same
        // resource.
        if (!Resource)
        {
            Resource = new CResourceObject_Starfield(CString("resource_for_") + GetName().GetString());
            CResourceObject::ResourceManager.RegisterResource(*Resource);
        }
        Resource->SetLayer(static_cast<unsigned int>(index), layer);
    }
}
