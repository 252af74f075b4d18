#pragma once
// Helpers around particle systems.

class CResourceObject_ParticleSystem;
class CWorldObjectBase;

class CParticleUtil
{
public:
    // A new world object carrying a particle-system component for the system, which deletes the object once the effect
    // has finished; in no world yet, owned by the caller.
    static CWorldObjectBase* CreateParticleSystemWorldObject(CResourceObject_ParticleSystem& system);
};
