#include "framework/components/GameComponents/GameComponent_Cursor.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_Cursor, &Class_CGameComponent)

CGameComponent_Cursor::CGameComponent_Cursor(const CIndexedString& name) : CGameComponent(name)
{
}

C2DVector CGameComponent_Cursor::GetCursorPos(unsigned int index) const
{
    return index < NumCursors ? Positions[index] : C2DVector();
}
