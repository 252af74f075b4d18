#include "framework/audio/GameComponent_AudioSystem.h"

// The class record is built by the central registration unit.

CGameComponent_AudioSystem::CGameComponent_AudioSystem(const CIndexedString&) : CGameComponent(CIndexedString("AudioSystem", CIndexedString::NoNumber))
{
}
