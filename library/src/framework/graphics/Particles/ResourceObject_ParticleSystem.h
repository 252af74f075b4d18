#pragma once
// A particle system as read from and written to its "ptx" file: an ordered list of emitter definitions, each an
// "object" child of the root. The resource owns its definitions; an entry may be empty.

#include "framework/core/ResourceObject.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Particles/ParticleEmitterDefinition.h"

#include <vector>

class CResourceObject_ParticleSystem : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_ParticleSystem(const CString& resourceName) : CResourceObject(resourceName) {}
    // Destroys every definition outright.
    ~CResourceObject_ParticleSystem() override;
    // Nothing copies resources: each owns its definitions.
    CResourceObject_ParticleSystem(const CResourceObject_ParticleSystem&) = delete;
    CResourceObject_ParticleSystem& operator=(const CResourceObject_ParticleSystem&) = delete;

    // Definitions are reused by position when their class matches, else made by class name; children of other
    // classes are skipped.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Through the particle system reader's writer.
    bool WriteToFile(const CFile& file) const override;

    // Null out of range and for an empty entry.
    CParticleEmitterDefinition* GetEmitter(int index) const;
    int GetNumEmitters() const { return static_cast<int>(Emitters.size()); }
    // Appends; null appends an empty entry.
    void AddEmitter(CParticleEmitterDefinition* emitter);
    // Grows the list with empty entries to reach the index; a negative index is reported and ignored.
    void SetEmitter(int index, CParticleEmitterDefinition* emitter);
    // Past the end the list first grows with empty entries to the index; a negative index is reported and ignored.
    void InsertEmitter(int index, CParticleEmitterDefinition* emitter);
    // Lets go of the entry (the definition lives on while something else owns it); out of range: nothing.
    void RemoveEmitter(int index);
    // Destroys the definition outright, whoever else holds it, and removes the entry; out of range: nothing.
    void DeleteEmitter(int index);
    void DeleteAllEmitters();

private:
    std::vector<CSmartPointer<CParticleEmitterDefinition>> Emitters;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_ParticleSystem)
