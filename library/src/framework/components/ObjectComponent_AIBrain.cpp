#include "framework/components/ObjectComponent_AIBrain.h"

// The class record is built by the central registration unit.

CObjectComponent_AIBrain::CObjectComponent_AIBrain(const CIndexedString& name) : CObjectComponentBase(name)
{
    const CProperty_ObjectReference none;
    Properties.SetProperty(CIndexedString("ScriptedMoveTarget", CIndexedString::NoNumber), &none);
}
