/*
 * Gives CParticleModule_Flipbook its class record, a child of CParticleModuleBase's.
 */
#include "framework/graphics/Particles/ParticleModule_Flipbook.h"

IMPLEMENT_OBJECT_CLASS(CParticleModule_Flipbook, &Class_CParticleModuleBase)
