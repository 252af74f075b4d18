// The game's registration unit: its class holders and the walk that reports them.

#include "Components/AppClassHolder.h"

CClassHolder* CAppClassHolder::Storage = nullptr;

void AppRegisterClasses()
{
    CClassHolder::LogClasses(CAppClassHolder::Storage, "RAraVovu");
}
