/*
 * Registers the size-over-life particle module class under the particle module base.
 */
#include "framework/graphics/Particles/ParticleModule_SizeOverLife.h"

IMPLEMENT_OBJECT_CLASS(CParticleModule_SizeOverLife, &Class_CParticleModuleBase)
