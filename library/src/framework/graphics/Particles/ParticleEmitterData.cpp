#include "framework/graphics/Particles/ParticleEmitterData.h"

#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/graphics/Particles/ParticleEmitterDefinition.h"

void CParticleEmitterData::SetDefinition(const CParticleEmitterDefinition* definition)
{
    Definition = definition;
    Reset();
}

bool CParticleEmitterData::MayEmit() const
{
    const CParticleEmitterDefinition* definition = Definition.Get();
    return definition && !IsStopped && !(definition->Lifetime > 0.0f && EmitterAge >= definition->Lifetime);
}

bool CParticleEmitterData::IsFinished() const
{
    return Definition.Get() && !MayEmit() && GetNumParticles() == 0;
}

unsigned int CParticleEmitterData::Update(float dt)
{
    SCOPE_TIMER(L"CParticleEmitterData::Update");
    if (!Definition.Get() || IsFinished())
        return 0;
    if (!IsPaused && MayEmit())
        EmitterAge += dt;
    return 0;
}

void CParticleEmitterData::Reset()
{
    Bounds = C3DBox();
    EmitterAge = 0.0f;
}
