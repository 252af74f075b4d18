#pragma once
// One running emitter of a particle-system instance. So far it keeps time, its stop and pause flags and its
// placement; it spawns no particles yet, so it has none alive and finishes as soon as it may no longer emit.

#include "framework/core/SharedObject.h"
#include "framework/math/Box.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

class CParticleEmitterDefinition;

class CParticleEmitterData : public CSharedObject
{
public:
    CParticleEmitterData() = default;

    // Binds the definition (the resource keeps it alive) and resets.
    void SetDefinition(const CParticleEmitterDefinition* definition);
    const CParticleEmitterDefinition* GetDefinition() const { return Definition.Get(); }

    // Advances the emitter; returns the number of particles spawned.
    unsigned int Update(float dt);
    // Back to the start of its life; the stop and pause flags stay.
    void Reset();
    // No new particles from now on; nothing clears it.
    void Stop() { IsStopped = true; }
    // Stopped or out of lifetime, and no particle alive; false without a definition.
    bool IsFinished() const;
    unsigned int GetNumParticles() const { return 0; }

    float EmitterAge = 0.0f;
    C3DVector WorldOrigin;
    CQuaternion WorldRotation;
    // Around the live particles, in the emitter's own frame.
    C3DBox Bounds;
    // No spawning and no ageing of the emitter while set.
    bool IsPaused = false;
    bool IsStopped = false;

private:
    bool MayEmit() const;

    CWeakPointer<const CParticleEmitterDefinition> Definition;
};
