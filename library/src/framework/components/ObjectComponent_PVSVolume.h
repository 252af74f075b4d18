#pragma once
// A potentially-visible-set volume: drawables entered into it are drawn only while the camera is inside its box.

#include "framework/core/ObjectComponentBase.h"
#include "framework/math/Box.h"

// The record the component owns and hands to its world's scene graph, which keeps only the pointer and overwrites
// the visibility id with the pass that last found the camera inside.
class CPVSVolume
{
public:
    // World space.
    C3DBox Box;
    int VisibilityID = 0;
};

class CObjectComponent_PVSVolume : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_PVSVolume(const CIndexedString& name) : CObjectComponentBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_PVSVolume)
