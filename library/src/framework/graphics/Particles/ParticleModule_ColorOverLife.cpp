/*
 * Defines CParticleModule_ColorOverLife's class record, naming CParticleModuleBase's record as
 * parent.
 */
#include "framework/graphics/Particles/ParticleModule_ColorOverLife.h"

IMPLEMENT_OBJECT_CLASS(CParticleModule_ColorOverLife, &Class_CParticleModuleBase)
