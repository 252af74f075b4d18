#pragma once
// A surface's physics: its type name, traction, how it slows what crosses it and the particle effects of impacts on
// it, by index. Read and written as a "pmat" file through CFileReader_PhysicsMaterial (it has no writer of its own).

#include "framework/core/Distribution.h"
#include "framework/core/IndexedString.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CResourceObject_ParticleSystem;

class CResourceObject_PhysicsMaterial : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    CResourceObject_PhysicsMaterial();
    explicit CResourceObject_PhysicsMaterial(const CString& resourceName);
    ~CResourceObject_PhysicsMaterial() override;

    // "properties" (type, traction), "ImpactParticles" (index, resource, min_duration) and "DecelerationCurve", in
    // document order; later elements override earlier ones.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // The particle system of the slot; null for an empty slot and any index outside the list, negative included.
    CResourceObject_ParticleSystem* GetImpactParticles(int index) const;

    CIndexedString MaterialType;
    // Slots may be empty; the material keeps its systems loaded.
    std::vector<CSmartPointer<CResourceObject_ParticleSystem>> ImpactParticles;
    float Traction = 1.0f;
    // One value for every impact effect of the material.
    float MinDuration = 0.5f;
    CDistribution<float> DecelerationCurve;

    // Slot indices from a file beyond this are damage, not data.
    static constexpr int MaxImpactParticlesIndex = 1023;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_PhysicsMaterial)
