/*
 * Links CParticleModule_Bounce's class record to that of its parent, CParticleModuleBase.
 */
#include "framework/graphics/Particles/ParticleModule_Bounce.h"

IMPLEMENT_OBJECT_CLASS(CParticleModule_Bounce, &Class_CParticleModuleBase)
