#include "framework/network/GameComponent_Network.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_Network, &Class_CGameComponent)

CGameComponent_Network::CGameComponent_Network(const CIndexedString& name) : CGameComponent(name)
{
}
