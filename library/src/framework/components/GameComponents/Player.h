#pragma once
// A player record, owned by the player manager.

#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"

class CPlayer : public CSharedObject
{
public:
    CPlayer(const CString& name, bool local) : Name(name), Local(local) {}

    const CString& GetName() const { return Name; }
    bool IsLocal() const { return Local; }

private:
    CString Name;
    bool Local;
};
