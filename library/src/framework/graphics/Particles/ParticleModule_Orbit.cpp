/*
 * Defines the class record for CParticleModule_Orbit, parented to CParticleModuleBase's.
 */
#include "framework/graphics/Particles/ParticleModule_Orbit.h"

IMPLEMENT_OBJECT_CLASS(CParticleModule_Orbit, &Class_CParticleModuleBase)
