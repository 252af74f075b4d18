#include "framework/components/GameComponents/GameComponent_Script.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_Script, &Class_CGameComponent)

CGameComponent_Script::CGameComponent_Script(const CIndexedString& name) : CGameComponent(name)
{
}
