#include "framework/components/ObjectComponent_ParticleSystem.h"

#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"

void CObjectComponent_ParticleSystem::SetParticleSystem(CResourceObject_ParticleSystem* system)
{
    ParticleSystem = system;
}
