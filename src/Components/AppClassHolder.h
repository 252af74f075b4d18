#pragma once
// The game's list of class holders, reported in the log at start-up.

#include "framework/core/ClassHolder.h"

class CAppClassHolder : public CClassHolder
{
public:
    explicit CAppClassHolder(CClass& heldClass) : CClassHolder(heldClass, Storage) {}

    static CClassHolder* Storage;
};
