#pragma once
// A tick module giving each particle the frame of its material's flip-book that its own age reaches.

#include "framework/core/SharedObject.h"
#include "framework/graphics/Particles/ParticleModuleBase.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"

class CParticleModule_Flipbook : public CParticleModuleBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CParticleModule_Flipbook(const CIndexedString& name) : CParticleModuleBase(name)
    {
        TickModule = 1;
        PropertyName = CString("UV");
    }

    CString GetFriendlyName() const override { return CString("Flipbook"); }

    // Binds the flip-book instance of the definition's material; a definition without a material keeps the binding.
    void SetEmitterData(CParticleEmitterData& emitter) override;
    void UpdateAllParticles(CParticleEmitterData& emitter, float dt) override;

    // The material's first texture when that is a flip-book instance. Shared by every emitter of the definition, so
    // the last one set up decides it.
    CWeakPointer<CResourceObject_FlipbookTextureInstance> FlipbookInstance;
};

DECLARE_OBJECT_CLASS_RECORD(CParticleModule_Flipbook)
