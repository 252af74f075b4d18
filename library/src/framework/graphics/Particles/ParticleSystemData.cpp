/*
 * Builds and drives the emitters that make up one running effect. Construction turns the enabled
 * definitions of a resource into emitters, and the other calls are then passed on to them in list
 * order, stepping over null entries. Update first empties the shared bounds and then gathers them
 * again while it advances the emitters, so they describe the latest update. Origin and rotation
 * are pushed into the emitters when they are set, and Update does not push them again.
 */
#include "framework/graphics/Particles/ParticleSystemData.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/graphics/Particles/ParticleEmitterDefinition.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"

CParticleSystemData::CParticleSystemData(const CResourceObject_ParticleSystem& resource)
{
    for (int i = 0; i < resource.GetNumEmitters(); ++i)
    {
        const CParticleEmitterDefinition* definition = resource.GetEmitter(i);
        RQAssert(definition != nullptr, "definition", __FILE__, __LINE__, "definition");
        // A skipped definition leaves no gap: if definition 0 is disabled, definition 1 becomes
        // emitter 0. An index for GetEmitter is therefore not an index into the resource.
        if (!definition || !definition->Enabled)
            continue;
        auto* emitter = new CParticleEmitterData;
        emitter->SetDefinition(definition);
        Emitters.emplace_back(emitter);
    }
}

// Null entries are dropped, so the copy's indices can differ from those of the source.
CParticleSystemData::CParticleSystemData(const CParticleSystemData& other)
    : CSharedObject(other), Bounds(other.Bounds), WorldOrigin(other.WorldOrigin), WorldRotation(other.WorldRotation)
{
    for (const CSmartPointer<CParticleEmitterData>& emitter : other.Emitters)
        if (emitter)
            Emitters.emplace_back(new CParticleEmitterData(*emitter));
}

unsigned int CParticleSystemData::Update(float dt)
{
    SCOPE_TIMER(L"CParticleSystemData::Update");
    // Emptied first, or the box would go on covering places the particles have left.
    Bounds = C3DBox();
    unsigned int spawned = 0;
    for (const CSmartPointer<CParticleEmitterData>& entry : Emitters)
    {
        CParticleEmitterData* emitter = entry.Get();
        RQAssert(emitter != nullptr, "emitter_element->Get()", __FILE__, __LINE__,
                 "A particle emitter has been destroyed while it is still in use!");
        if (!emitter)
            continue;
        spawned += emitter->Update(dt);
        const CParticleEmitterDefinition* definition = emitter->GetDefinition();
        if (definition && !definition->DisableBoundingBox && emitter->Bounds.Valid)
        {
            // Two opposite corners are enough to enclose an axis-aligned box. Boxes that are not
            // valid stay out, so an emitter without extents cannot stretch the union.
            Bounds += emitter->Bounds.Min;
            Bounds += emitter->Bounds.Max;
        }
    }
    return spawned;
}

// Unlike Restart, this leaves Bounds as the last Update made it.
void CParticleSystemData::Reset()
{
    for (const CSmartPointer<CParticleEmitterData>& emitter : Emitters)
        if (emitter)
            emitter->Reset();
}

void CParticleSystemData::Restart()
{
    for (const CSmartPointer<CParticleEmitterData>& emitter : Emitters)
        if (emitter)
            emitter->Restart();
    Bounds = C3DBox();
}

bool CParticleSystemData::IsFinished() const
{
    for (const CSmartPointer<CParticleEmitterData>& emitter : Emitters)
        if (emitter && !emitter->IsFinished())
            return false;
    return true;
}

unsigned int CParticleSystemData::GetNumParticles() const
{
    unsigned int count = 0;
    for (const CSmartPointer<CParticleEmitterData>& emitter : Emitters)
        if (emitter)
            count += emitter->GetNumParticles();
    return count;
}

CParticleEmitterData* CParticleSystemData::GetEmitter(unsigned int index) const
{
    RQAssert(index < Emitters.size(), "emitter_index < Emitters.size()", __FILE__, __LINE__,
             "emitter_index < Emitters.size()");
    return index < Emitters.size() ? Emitters[index].Get() : nullptr;
}

void CParticleSystemData::SetWorldOrigin(const C3DVector& origin)
{
    WorldOrigin = origin;
    for (const CSmartPointer<CParticleEmitterData>& emitter : Emitters)
        if (emitter)
            emitter->WorldOrigin = origin;
}

void CParticleSystemData::SetWorldRotation(const CQuaternion& rotation)
{
    WorldRotation = rotation;
    for (const CSmartPointer<CParticleEmitterData>& emitter : Emitters)
        if (emitter)
            emitter->WorldRotation = rotation;
}
