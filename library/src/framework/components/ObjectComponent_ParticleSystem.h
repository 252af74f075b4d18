#pragma once
// The graphic shape that shows a particle effect at its owner: it runs an instance of a particle-system resource,
// binds it to its particle drawable (entry 0 of the shape), moves both with the owner, advances the instance every
// frame and, when asked, has the owner deleted once every emitter has finished.

#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Particles/GraphicsObject_ParticleSystem.h"
#include "framework/graphics/Particles/ParticleSystemData.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"

class CObjectComponent_ParticleSystem : public CObjectComponent_GraphicShape
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_ParticleSystem(const CIndexedString& name);
    ~CObjectComponent_ParticleSystem() override;

    // "ParticleSystem" (each one starts a new instance) and "DestroyWhenFinished" after the shape's own elements.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // "PartSys: <file>" only.
    void GetDebugText(std::vector<CString>& lines) const override;
    void Update(float dt) override;
    void OnOwnerMove() override;
    // The instance sits at the owner: the component reports no offset of its own.
    const C3DVector& GetPosition() const override { return C3DVector::ZeroVector; }
    void SetPosition(const C3DVector&) override {}
    // The instance's bounds, or a box collapsed to the origin without one.
    const C3DBox& GetBounds() const override;
    void SetBounds(const C3DBox&) override {}
    CGraphicsObjectBase* CreateDefaultGraphicsObject(unsigned int index) override;

    // A new instance of the effect (the old one's particles vanish); null changes nothing.
    void SetResource(CResourceObject_ParticleSystem* resource);
    CResourceObject_ParticleSystem* GetResource() const { return Resource.Get(); }
    CParticleSystemData* GetInstance() const { return Instance.Get(); }
    CGraphicsObject_ParticleSystem* GetParticleGraphicsObject() const { return ParticleGraphicsObject.Get(); }
    // Live particles play out.
    void StopEmitters();
    void PauseEmitters(bool pause);
    void Reset();
    // The instance as a new one of its resource (running, no particles) and the given destroy-when-finished.
    void Restart(bool destroyWhenFinished);
    void SetDestroyWhenFinished(bool destroy) { DestroyWhenFinished = destroy; }
    bool GetDestroyWhenFinished() const { return DestroyWhenFinished; }

private:
    // The owner's position plus the relative translation turned by the owner's rotation.
    void PlaceInstance();

    CSmartPointer<CGraphicsObject_ParticleSystem> ParticleGraphicsObject;
    CSmartPointer<CResourceObject_ParticleSystem> Resource;
    CSmartPointer<CParticleSystemData> Instance;
    bool DestroyWhenFinished = false;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ParticleSystem)
