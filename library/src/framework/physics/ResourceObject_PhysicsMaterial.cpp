/*
 * Loads and saves a surface's material as the child elements of one XML element, and looks up its
 * impact effects by index. Reading walks the children once and fetches particle systems from the
 * shared resource manager into numbered slots; writing emits the same three kinds of child. Slots
 * may have gaps, so both writing and lookup have to cope with null entries.
 */
#include "framework/physics/ResourceObject_PhysicsMaterial.h"

#include "framework/core/LogOutput.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CResourceObject_PhysicsMaterial, &Class_CResourceObject,
                              return new CResourceObject_PhysicsMaterial();)

CResourceObject_PhysicsMaterial::CResourceObject_PhysicsMaterial() : CResourceObject(CString::EmptyString)
{
}

CResourceObject_PhysicsMaterial::CResourceObject_PhysicsMaterial(const CString& resourceName)
    : CResourceObject(resourceName)
{
}

CResourceObject_PhysicsMaterial::~CResourceObject_PhysicsMaterial() = default;

namespace
{
CXmlElement& AddChild(CXmlElement& parent, const char* tag)
{
    auto* child = new CXmlElement(CString(tag));
    parent.addChildElement(child);
    return *child;
}
} // namespace

void CResourceObject_PhysicsMaterial::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("properties"))
        {
            // A missing MaterialType resets the type to the empty string, while a missing Traction
            // keeps the value already held.
            MaterialType = CIndexedString(child->getStringAttribute("MaterialType", CString::EmptyString),
                                          CIndexedString::NoNumber);
            Traction = child->getFloatAttribute("Traction", Traction);
        }
        else if (child->hasTagName("ImpactParticles"))
        {
            // An entry without an index goes to slot 0.
            const int index = child->getIntAttribute("index", 0);
            // A negative index names no slot; a huge one would only grow the list with empty slots.
            if (index < 0 || index > MaxImpactParticlesIndex)
            {
                CLogOutput::Printf("WARNING: physics material %s skips impact particles with index %d\n",
                                   GetResourceName().c_str(), index);
                continue;
            }
            const size_t slot = static_cast<size_t>(index);
            // The list only grows here: index 3 on an empty list makes four slots, the first three
            // null.
            if (slot >= ImpactParticles.size())
                ImpactParticles.resize(slot + 1);
            const CString& path = child->getStringAttribute("resource", CString::EmptyString);
            // The slot ends up null for an empty path and for a resource that is not a particle
            // system, and it replaces whatever an earlier entry with the same index put there.
            ImpactParticles[slot] =
                path.empty() ? nullptr
                             : dynamic_cast<CResourceObject_ParticleSystem*>(CResourceObject::ResourceManager.GetResource(
                                   CFile(path), Class_CResourceObject_ParticleSystem, false));
            // The last entry that carries min_duration decides the value for the whole material.
            MinDuration = child->getFloatAttribute("min_duration", MinDuration);
        }
        else if (child->hasTagName("DecelerationCurve"))
        {
            DecelerationCurve.ReadFromXML(*child);
        }
    }
}

void CResourceObject_PhysicsMaterial::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    CXmlElement& properties = AddChild(element, "properties");
    properties.setAttribute(CString("MaterialType"), MaterialType.GetString());
    properties.setAttribute(CString("Traction"), Traction);
    // Empty slots are written too, so the list keeps its length when it is read back.
    for (size_t i = 0; i < ImpactParticles.size(); ++i)
    {
        CXmlElement& particles = AddChild(element, "ImpactParticles");
        const CResourceObject_ParticleSystem* system = ImpactParticles[i].Get();
        particles.setAttribute(CString("resource"), system ? system->GetFileSource() : CFile::NonExistant);
        particles.setAttribute(CString("index"), static_cast<int>(i));
        particles.setAttribute(CString("min_duration"), MinDuration);
    }
    DecelerationCurve.WriteToXML(AddChild(element, "DecelerationCurve"));
}

CResourceObject_ParticleSystem* CResourceObject_PhysicsMaterial::GetImpactParticles(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= ImpactParticles.size())
        return nullptr;
    // The raw pointer carries no reference of its own; the slot is what holds the system.
    return ImpactParticles[static_cast<size_t>(index)].Get();
}
