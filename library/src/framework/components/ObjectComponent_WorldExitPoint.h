#pragma once
// Sends the objects that reach it to another level, to an entry point of that level, after a delay.

#include "framework/core/ObjectComponentBase.h"
#include "framework/io/File.h"

#include <vector>

class CWorldObjectBase;

class CObjectComponent_WorldExitPoint : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_WorldExitPoint(const CIndexedString& name);

    // Asks the world manager for the transition, every object to this exit's entry index.
    void DoWorldTransition(const std::vector<CWorldObjectBase*>& objects);

    CFile Destination;
    unsigned int EntryIndex = 0;
    float Delay = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_WorldExitPoint)
