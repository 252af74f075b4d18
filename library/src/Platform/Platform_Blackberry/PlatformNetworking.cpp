/*
 * Both hooks are empty, so calling them changes no state.
 */
#include "Platform/Platform_Blackberry/PlatformNetworking.h"

void CPlatformNetworking::Init()
{
}

void CPlatformNetworking::Cleanup()
{
}
