#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"

#include "framework/core/Class.h"
#include "framework/core/ClassManager.h"
#include "framework/graphics/Particles/ParticleEmitterDefinition.h"
#include "framework/io/FileReaders/FileReader_ParticleSystem.h"
#include "framework/io/XmlElement.h"

bool CResourceObject_ParticleSystem::WriteToFile(const CFile& file) const
{
    return CFileReader_ParticleSystem::WriteFile(file, *this);
}

CParticleEmitterDefinition* CResourceObject_ParticleSystem::GetEmitter(int index) const
{
    if (index < 0 || index >= GetNumEmitters())
        return nullptr;
    return Emitters[static_cast<size_t>(index)].Get();
}

void CResourceObject_ParticleSystem::AddEmitter(CParticleEmitterDefinition* emitter)
{
    Emitters.emplace_back(emitter);
}

void CResourceObject_ParticleSystem::SetEmitter(int index, CParticleEmitterDefinition* emitter)
{
    if (index < 0)
        return;
    if (index >= GetNumEmitters())
        Emitters.resize(static_cast<size_t>(index) + 1);
    Emitters[static_cast<size_t>(index)] = emitter;
}

void CResourceObject_ParticleSystem::ReadFromXML(const CXmlElement& element)
{
    CResourceObject::ReadFromXML(element);
    int index = 0;
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("object"))
            continue;
        const CString& className = child->getStringAttribute("class", CString::EmptyString);
        CParticleEmitterDefinition* definition = GetEmitter(index);
        if (!definition || CString(definition->GetClass().GetName()) != className)
        {
            const CClass* record =
                CClass::GetClassManager()->FindClass(className, &Class_CParticleEmitterDefinition);
            definition = record ? CreateObjectOfClass<CParticleEmitterDefinition>(*record) : nullptr;
        }
        if (!definition)
            continue;
        SetEmitter(index, definition);
        definition->ReadFromXML(*child);
        ++index;
    }
}

void CResourceObject_ParticleSystem::WriteToXML(CXmlElement& element, bool full) const
{
    CResourceObject::WriteToXML(element, full);
    for (const CSmartPointer<CParticleEmitterDefinition>& emitter : Emitters)
        if (emitter)
            element.addChildElement(emitter->CreateObjectXMLElement(CString("object"), full));
}
