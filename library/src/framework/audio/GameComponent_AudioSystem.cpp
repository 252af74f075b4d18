#include "framework/audio/GameComponent_AudioSystem.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_AudioSystem, &Class_CGameComponent)

CGameComponent_AudioSystem::CGameComponent_AudioSystem(const CIndexedString&) : CGameComponent(CIndexedString("AudioSystem", CIndexedString::NoNumber))
{
}
