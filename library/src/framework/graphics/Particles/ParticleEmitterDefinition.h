#pragma once
// One emitter's settings in a particle-system resource: how its particles are drawn, how many live at once, when and
// how fast they are emitted, and two ordered module lists. Setup modules give new particles their starting values
// (the position module always first); tick modules change the live ones on every update (an orbit module always
// last). A definition holds at most one module of each class and owns its modules.

#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/math/Vector.h"

#include <vector>

class CClass;
class CParticleModuleBase;

class CParticleEmitterDefinition : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    enum EEmitterType
    {
        EMITTER_Sprite = 0,
        EMITTER_Ribbon = 1,
        EMITTER_Mesh = 2,
        EMITTER_SubEmitter = 3
    };
    enum ETilingMethod
    {
        TILING_WorldSpace = 0,
        TILING_Age = 1
    };

    explicit CParticleEmitterDefinition(const CIndexedString& name);
    // Destroys both module lists, then lets go of the material.
    ~CParticleEmitterDefinition() override;
    // Nothing copies definitions: each owns its modules.
    CParticleEmitterDefinition(const CParticleEmitterDefinition&) = delete;
    CParticleEmitterDefinition& operator=(const CParticleEmitterDefinition&) = delete;

    // The emitter's own settings, then one "object" child per module (read into the module of its class, made when
    // missing); deprecated modules are converted and dropped.
    void ReadFromXML(const CXmlElement& element) override;
    // The settings, then every module that is not deprecated.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Makes the billboard facing a unit vector, or zero when it is (nearly) zero. Loading a file does not call it.
    void PostSerialize() override;

    // Exactly that class (a derived class does not match); null for a class that is no module class.
    virtual CParticleModuleBase* FindModule(const CString& className) const;
    virtual CParticleModuleBase* FindModule(const CClass& moduleClass) const;
    // The module of that class, made and listed when missing; null for an unknown or non-module class.
    virtual CParticleModuleBase* AddModule(const CString& className);
    virtual CParticleModuleBase* AddModule(const CClass& moduleClass);
    // Removes and destroys the module of exactly that class, and recomputes the rotation flags.
    virtual void DeleteModule(const CString& className);
    virtual void DeleteModule(const CClass& moduleClass);
    virtual const std::vector<CParticleModuleBase*>& GetSetupModuleList() const { return SetupModules; }
    virtual const std::vector<CParticleModuleBase*>& GetTickModuleList() const { return TickModules; }
    // The emitter's own attributes and "RibbonUVTiling", "BillboardFacing" and "Material" children.
    virtual void WriteEmitterToXML(CXmlElement& element, bool full) const;
    virtual void ReadEmitterFromXML(const CXmlElement& element);

    // Age, position and velocity modules and the default additive material.
    void SetReasonableDefaults();

    CResourceObject_Material* GetMaterial() const { return Material.Get(); }
    void SetMaterial(CResourceObject_Material* material) { Material = material; }

    // "Sprite", "Ribbon", "Mesh", "SubEmitter".
    static const std::vector<CString> EmitterTypeNames;
    // "WorldSpace", "Age".
    static const std::vector<CString> TilingMethodNames;

    C3DVector BillboardFacing;
    float VTilingFactor = 1.0f;
    int TilingMethod = TILING_Age;
    int EmitterType = EMITTER_Sprite;
    int MaxParticles = 10;
    float StartupDelay = 0.0f;
    float WarmupTime = 0.0f;
    // 0 or less: the emitter never stops by age.
    float Lifetime = -1.0f;
    // Particles per second, or per burst when BurstInterval is above 0.
    float EmissionRate = 5.0f;
    float BurstInterval = 0.0f;
    bool Enabled : 1;
    bool DepthSortedEmitter : 1;
    bool DepthSortedParticles : 1;
    bool IsWorldSpace : 1;
    bool DisableBoundingBox : 1;
    // Derived from the module lists.
    bool HasRotation : 1;
    bool HasRotationByVelocity : 1;

private:
    // Destroys a module already taken off its list.
    void DestroyModule(CParticleModuleBase* module);
    void RecomputeRotationFlags();

    std::vector<CParticleModuleBase*> SetupModules;
    std::vector<CParticleModuleBase*> TickModules;
    CSmartPointer<CResourceObject_Material> Material;
};

DECLARE_OBJECT_CLASS_RECORD(CParticleEmitterDefinition)
