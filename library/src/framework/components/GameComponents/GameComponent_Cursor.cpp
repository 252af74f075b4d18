#include "framework/components/GameComponents/GameComponent_Cursor.h"

// The class record is built by the central registration unit.

CGameComponent_Cursor::CGameComponent_Cursor(const CIndexedString& name) : CGameComponent(name)
{
}

C2DVector CGameComponent_Cursor::GetCursorPos(unsigned int index) const
{
    return index < NumCursors ? Positions[index] : C2DVector();
}
