#include "framework/graphics/Particles/ParticleEmitterDefinition.h"

#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

void CParticleEmitterDefinition::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    Lifetime = element.getFloatAttribute("Lifetime", Lifetime);
    Lifetime = element.getFloatAttribute("EmitterLifetime", Lifetime);
}

void CParticleEmitterDefinition::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    element.setAttribute(CString("Lifetime"), Lifetime);
}
