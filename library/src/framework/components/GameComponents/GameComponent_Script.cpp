#include "framework/components/GameComponents/GameComponent_Script.h"

// The class record is built by the central registration unit.

CGameComponent_Script::CGameComponent_Script(const CIndexedString& name) : CGameComponent(name)
{
}
