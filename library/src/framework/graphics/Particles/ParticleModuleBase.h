#pragma once
// The base of every particle module. Setup modules (TickModule 0) give new particles their starting values; tick
// modules (TickModule 1) change the live particles on every update. A module keeps no per-emitter state: what it needs
// per particle lives in the emitter's property arrays, which it asks for in SetEmitterData.

#include "framework/core/ObjectBase.h"

#include <vector>

class CParticleEmitterData;
class CParticleEmitterDefinition;

class CParticleModuleBase : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModuleBase(const CIndexedString& name) : CObjectBase(name) {}

    void WriteToXML(CXmlElement& element, bool full) const override { CObjectBase::WriteToXML(element, full); }
    void ReadFromXML(const CXmlElement& element) override { CObjectBase::ReadFromXML(element); }

    // A deprecated module turns its settings into current modules of the definition.
    virtual void HandleDeprecation(CParticleEmitterDefinition* /*definition*/) {}
    virtual CString GetFriendlyName() const { return CString("Unknown"); }
    // Asks the emitter for the property arrays the module needs.
    virtual void SetEmitterData(CParticleEmitterData& /*emitter*/) {}
    // Starting values of the particles just spawned.
    virtual void InitializeParticle(CParticleEmitterData& /*emitter*/, const std::vector<unsigned int>& /*indices*/) {}
    virtual void UpdateAllParticles(CParticleEmitterData& /*emitter*/, float /*dt*/) {}

    // 0: a setup module, 1: a tick module; decides the list AddModule files it in.
    int TickModule = 0;
    // Only converts old files: read, converted and dropped, never written.
    bool Deprecated = false;
    // The particle property the module works on; never serialised.
    CString PropertyName;
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModuleBase)
