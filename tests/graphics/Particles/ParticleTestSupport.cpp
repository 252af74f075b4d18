/*
 * Gives the two test module classes their class records, and defines the static settings and logs
 * through which tests steer and watch the setup module.
 */
#include "ParticleTestSupport.h"

IMPLEMENT_OBJECT_CLASS(CTestParticleModule_Setup, &Class_CParticleModuleBase)
IMPLEMENT_OBJECT_CLASS(CTestParticleModule_Tick, &Class_CTestParticleModule_Setup)

float CTestParticleModule_Setup::Lifetime = 1.0f;
C3DVector CTestParticleModule_Setup::Velocity;
C2DVector CTestParticleModule_Setup::Size(1.0f, 1.0f);
unsigned int CTestParticleModule_Setup::KeyframeRoom = 0;
std::vector<std::vector<unsigned int>> CTestParticleModule_Setup::Initialized;
std::vector<float> CTestParticleModule_Setup::Ticks;
