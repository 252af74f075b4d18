/*
 * Keeps the ordered emitter list of one particle system and turns it into XML children and back.
 * Position is what identifies an entry: the setters pad the list with empty entries to reach an
 * index, and reading matches children to entries by position. Removing an entry only drops this
 * list's hold on the definition, while emptying the whole list makes the other owners let go and
 * then deletes each definition.
 */
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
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

namespace
{
// Owners let go first, so that none of them deletes the definition a second time; weak holders see it vanish.
void DestroyDefinition(CParticleEmitterDefinition* definition)
{
    if (!definition)
        return;
    definition->ReleaseOwners();
    delete definition;
}

bool CheckIndex(int index)
{
    RQWarning(index >= 0, "index >= 0", __FILE__, __LINE__, "Negative particle emitter index %d ignored", index);
    return index >= 0;
}
} // namespace

CResourceObject_ParticleSystem::~CResourceObject_ParticleSystem()
{
    DeleteAllEmitters();
}

void CResourceObject_ParticleSystem::AddEmitter(CParticleEmitterDefinition* emitter)
{
    RQWarning(emitter != nullptr, "new_emitter", __FILE__, __LINE__, "new_emitter");
    Emitters.emplace_back(emitter);
}

void CResourceObject_ParticleSystem::InsertEmitter(int index, CParticleEmitterDefinition* emitter)
{
    if (!CheckIndex(index))
        return;
    // With 2 entries and index 5 the list grows to 5, entries 2 to 4 empty, and the new emitter
    // becomes entry 5 of 6. Without the growth, begin() + index would lie past the end.
    if (index > GetNumEmitters())
        Emitters.resize(static_cast<size_t>(index));
    Emitters.emplace(Emitters.begin() + index, emitter);
}

void CResourceObject_ParticleSystem::RemoveEmitter(int index)
{
    if (index >= 0 && index < GetNumEmitters())
        Emitters.erase(Emitters.begin() + index);
}

void CResourceObject_ParticleSystem::DeleteEmitter(int index)
{
    if (index < 0 || index >= GetNumEmitters())
        return;
    CParticleEmitterDefinition* definition = Emitters[static_cast<size_t>(index)].Get();
    Emitters.erase(Emitters.begin() + index);
    DestroyDefinition(definition);
}

void CResourceObject_ParticleSystem::DeleteAllEmitters()
{
    std::vector<CSmartPointer<CParticleEmitterDefinition>> emitters;
    // The member list is emptied before the first deletion, so code that asks this resource during
    // a destructor finds no entries.
    emitters.swap(Emitters);
    for (CSmartPointer<CParticleEmitterDefinition>& entry : emitters)
        DestroyDefinition(entry.Get());
    emitters.clear();
    std::vector<CSmartPointer<CParticleEmitterDefinition>>().swap(Emitters);
}

void CResourceObject_ParticleSystem::SetEmitter(int index, CParticleEmitterDefinition* emitter)
{
    if (!CheckIndex(index))
        return;
    // Index 4 in a list of 2 gives 5 entries, with 2 and 3 left empty.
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
        // A skipped child doesn't advance index, so the next usable child takes the same position.
        if (!definition)
            continue;
        // The list takes hold of a new definition before its content is read; for a reused one
        // this stores the same pointer again.
        SetEmitter(index, definition);
        definition->ReadFromXML(*child);
        ++index;
    }
}

void CResourceObject_ParticleSystem::WriteToXML(CXmlElement& element, bool full) const
{
    CResourceObject::WriteToXML(element, full);
    // Empty entries write nothing, so positions close up: A, empty, B reads back into a new
    // resource as A at 0 and B at 1.
    for (const CSmartPointer<CParticleEmitterDefinition>& emitter : Emitters)
        if (emitter)
            element.addChildElement(emitter->CreateObjectXMLElement(CString("object"), full));
}
