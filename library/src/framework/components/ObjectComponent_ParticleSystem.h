#pragma once
// Places a particle system in the world on its owner. So far it holds the system and the name of the scene graph's
// priority group its particles are drawn in.

#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"

class CObjectComponent_ParticleSystem : public CObjectComponent_GraphicShape
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_ParticleSystem(const CIndexedString& name) : CObjectComponent_GraphicShape(name) {}

    void SetParticleSystem(CResourceObject_ParticleSystem* system);
    CResourceObject_ParticleSystem* GetParticleSystem() const { return ParticleSystem.Get(); }
    void SetPriorityGroup(const CString& name) { PriorityGroup = name; }
    const CString& GetPriorityGroup() const { return PriorityGroup; }

private:
    CSmartPointer<CResourceObject_ParticleSystem> ParticleSystem;
    CString PriorityGroup;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ParticleSystem)
