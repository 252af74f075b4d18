#include "framework/graphics/Particles/GraphicsObject_ParticleSystem.h"

#include "framework/graphics/Particles/ParticleSystemData.h"

// The class record is built by the central registration unit.

void CGraphicsObject_ParticleSystem::SetResource(CParticleSystemData& instance)
{
    Instance = &instance;
    UpdateEmitterData();
}

void CGraphicsObject_ParticleSystem::UpdateEmitterData()
{
    const CParticleSystemData* instance = Instance.Get();
    NumEmitters = instance ? instance->GetNumEmitters() : 0;
}
