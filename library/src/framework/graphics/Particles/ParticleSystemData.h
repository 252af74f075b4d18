#pragma once
// A running instance of a particle-system resource: one emitter per enabled emitter definition, placed together in
// the world. Shared: its owner holds it by smart pointer, the drawable by weak pointer.

#include "framework/core/SharedObject.h"
#include "framework/graphics/Particles/ParticleEmitterData.h"
#include "framework/math/Box.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

#include <vector>

class CResourceObject_ParticleSystem;

class CParticleSystemData : public CSharedObject
{
public:
    // Empty entries (reported) and disabled definitions get no emitter.
    explicit CParticleSystemData(const CResourceObject_ParticleSystem& resource);
    // Deep-copies every emitter.
    CParticleSystemData(const CParticleSystemData& other);
    CParticleSystemData& operator=(const CParticleSystemData&) = delete;

    // Advances every emitter and gathers their bounds; returns the particles spawned.
    unsigned int Update(float dt);
    void Reset();
    // As a new instance of its resource: every emitter reset, running and unpaused, and no bounds.
    void Restart();
    // Every emitter finished; true without emitters.
    bool IsFinished() const;
    unsigned int GetNumParticles() const;
    unsigned int GetNumEmitters() const { return static_cast<unsigned int>(Emitters.size()); }
    // Null (and reported) past the end.
    CParticleEmitterData* GetEmitter(unsigned int index) const;

    // Stored and copied into every emitter.
    void SetWorldOrigin(const C3DVector& origin);
    void SetWorldRotation(const CQuaternion& rotation);
    const C3DVector& GetWorldOrigin() const { return WorldOrigin; }
    const CQuaternion& GetWorldRotation() const { return WorldRotation; }

    // The union of the emitters' bounds.
    C3DBox Bounds;

private:
    std::vector<CSmartPointer<CParticleEmitterData>> Emitters;
    C3DVector WorldOrigin;
    CQuaternion WorldRotation;
};
