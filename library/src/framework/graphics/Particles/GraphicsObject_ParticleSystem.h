#pragma once
// The drawable of a particle-system instance. It follows the instance it is bound to (without keeping it alive) and
// takes the emitters' render data from it after each update; building vertices from that comes with the particle
// runtime.

#include "framework/core/SharedObject.h"
#include "framework/graphics/GraphicsObjectBase.h"

class CParticleSystemData;

class CGraphicsObject_ParticleSystem : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_ParticleSystem(const CIndexedString& name) : CGraphicsObjectBase(name) {}

    void SetResource(CParticleSystemData& instance);
    CParticleSystemData* GetResource() const { return Instance.Get(); }
    // Refreshes the per-emitter render data from the bound instance; nothing without one.
    void UpdateEmitterData();
    // Emitters seen by the last refresh.
    unsigned int GetNumEmitters() const { return NumEmitters; }

private:
    CWeakPointer<CParticleSystemData> Instance;
    unsigned int NumEmitters = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_ParticleSystem)
