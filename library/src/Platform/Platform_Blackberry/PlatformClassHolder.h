#pragma once
// The platform layer's list of class holders, reported in the log at start-up; empty unless platform code adds to it.

#include "framework/core/ClassHolder.h"

class CPlatformClassHolder : public CClassHolder
{
public:
    explicit CPlatformClassHolder(CClass& heldClass) : CClassHolder(heldClass, Storage) {}

    static CClassHolder* Storage;
};
