/*
 * Sets up CParticleModule_Force's class record beneath the CParticleModuleBase one.
 */
#include "framework/graphics/Particles/ParticleModule_Force.h"

IMPLEMENT_OBJECT_CLASS(CParticleModule_Force, &Class_CParticleModuleBase)
