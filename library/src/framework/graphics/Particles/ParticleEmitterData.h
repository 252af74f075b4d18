#pragma once
// One running emitter of a particle-system instance: the store of its live particles. A particle is an index: index i
// names the same particle in RenderData and in every property array, which always have the same length. Each update
// ages the particles, lets the dead go, spawns new ones (running the setup modules on them), runs the tick modules,
// moves the particles by their velocity and recomputes the bounds.

#include "framework/core/SharedObject.h"
#include "framework/graphics/Particles/VariantEmitterPropertyArray.h"
#include "framework/math/Box.h"
#include "framework/math/Color.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

#include <memory>
#include <vector>

class CParticleEmitterDefinition;

// What the drawable reads of one particle: 18 floats, written by the emitter and the modules.
struct CVariantParticleRenderData
{
    float Age = 1.0f;
    C3DVector Position;
    C3DVector Velocity;
    CColor Color = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    C2DVector Size = C2DVector(100.0f, 100.0f);
    // Radians.
    float Rotation = 0.0f;
    C2DVector UVMin = C2DVector(0.0f, 0.0f);
    C2DVector UVMax = C2DVector(1.0f, 1.0f);
};

class CParticleEmitterData : public CSharedObject
{
public:
    // A live emitter never holds more particles than this, whatever its definition asks: the counts come from data.
    static constexpr unsigned int MaxLiveParticles = 1u << 18;
    // Warm-up stops after this many steps (ten minutes of 0.033 s).
    static constexpr unsigned int MaxWarmupSteps = 18000;
    // Room made up front for the particle limit, at most this many particles and this many bytes per array: past it
    // the room grows with the count and is kept.
    static constexpr unsigned int MaxReservedParticles = 4096;
    static constexpr unsigned int MaxReservedArrayBytes = 1u << 20;

    CParticleEmitterData() = default;
    // Shares the definition, deep-copies the particles.
    CParticleEmitterData(const CParticleEmitterData& other);
    CParticleEmitterData& operator=(const CParticleEmitterData&) = delete;
    ~CParticleEmitterData() override = default;

    // Binds the definition (the resource keeps it alive), asks the modules for their arrays, resets and warms up.
    void SetDefinition(const CParticleEmitterDefinition* definition);
    const CParticleEmitterDefinition* GetDefinition() const { return Definition.Get(); }
    // The Age and Velocity arrays, then those the setup and tick modules ask for.
    void SetupPropertyArrays();
    // Makes the array of that kind unless there is one.
    void AllocatePropertyArray(const CVariantEmitterType& type, unsigned int numKeyframes);
    CVariantEmitterPropertyArray* GetPropertyArray(CVariantEmitterType::EEmitterVariantType type) const;
    std::vector<CVariantParticleRenderData>& GetRenderData() { return RenderData; }
    const std::vector<CVariantParticleRenderData>& GetRenderData() const { return RenderData; }

    // Advances the emitter; returns the number of particles spawned.
    unsigned int Update(float dt);
    // Simulates the definition's warm-up time ahead, then arms the startup delay.
    void WarmupEmitter();
    // No particles, fresh timers, then warm-up; the stop and pause flags stay.
    void Reset();
    // Reset, and running again: neither stopped nor paused.
    void Restart()
    {
        IsStopped = false;
        IsPaused = false;
        Reset();
    }
    // No new particles from now on; nothing clears it.
    void Stop() { IsStopped = true; }
    // Stopped or out of lifetime, and no particle alive; false without a definition.
    bool IsFinished() const;
    // The live particle count (the Age array's length).
    unsigned int GetNumParticles() const;

    float EmitterAge = 0.0f;
    float StartupDelayRemaining = 0.0f;
    float EmissionAccumulator = 0.0f;
    float BurstTimer = 0.0f;
    C3DVector WorldOrigin;
    CQuaternion WorldRotation;
    // Around the live particles, in the emitter's own frame.
    C3DBox Bounds;
    // No spawning and no ageing of the emitter while set.
    bool IsPaused = false;
    bool IsStopped = false;

private:
    bool MayEmit() const;
    // The definition's particle limit, capped.
    unsigned int ParticleLimit() const;
    // Makes room for the particle limit in RenderData, every array and the scratch lists, and keeps it: particles that
    // come and go then reuse it, so a warm emitter takes no heap block.
    void ReserveParticles();
    unsigned int SpawnNewParticlesContinuous(float dt, std::vector<unsigned int>& freeSlots);
    unsigned int SpawnNewParticlesBurst(float dt, std::vector<unsigned int>& freeSlots);
    // Makes count particles (reusing free slots first) and runs the modules on them; 0 when an array cannot grow.
    unsigned int SpawnParticles(unsigned int count, std::vector<unsigned int>& freeSlots);
    // Resizes RenderData and every present array; false (all left as they were) when an array cannot grow.
    bool ResizeParticles(unsigned int count);
    // Removal keeping the order of the others (ribbons), or by moving the last particle into the hole.
    void RemoveParticleShifting(unsigned int index);
    void MoveLastParticleInto(unsigned int index);
    void MoveParticles(float dt, unsigned int spawned);

    CWeakPointer<const CParticleEmitterDefinition> Definition;
    std::unique_ptr<CVariantEmitterPropertyArray> PropertyArrays[CVariantEmitterType::TYPE_Count];
    std::vector<CVariantParticleRenderData> RenderData;
    // Per-update scratch, kept so that a steady emitter allocates nothing.
    std::vector<unsigned int> DeadList;
    std::vector<unsigned int> NewIndices;
};
