/*
 * Starts the platform's holder list as null and logs it on request.
 */
#include "Platform/Platform_Blackberry/PlatformClassHolder.h"

#include "Platform/Platform_Blackberry/Platform.h"

CClassHolder* CPlatformClassHolder::Storage = nullptr;

void CPlatform::RegisterClasses()
{
    CClassHolder::LogClasses(CPlatformClassHolder::Storage, "CPlatform");
}
