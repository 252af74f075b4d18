#pragma once
// The cursors: one screen position per cursor, recomputed on first use in a frame, and the cursor drawable's
// visibility.

#include "framework/game/GameComponent.h"
#include "framework/math/Vector.h"

class CGameComponent_Cursor : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    static const unsigned int NumCursors = 4;

    explicit CGameComponent_Cursor(const CIndexedString& name);

    // Marks the cursor positions stale.
    void InvalidateCursorPos() { PositionsValid = false; }
    // Recomputes the positions.
    void UpdateCursorPosition() { PositionsValid = true; }
    bool ArePositionsValid() const { return PositionsValid; }
    // The position of that cursor; the origin for an index past the last cursor.
    C2DVector GetCursorPos(unsigned int index) const;
    // Adds or removes the cursor drawable; nothing when the state does not change.
    void Show(bool show) { Shown = show; }
    bool IsShown() const { return Shown; }

private:
    C2DVector Positions[NumCursors];
    bool PositionsValid = false;
    bool Shown = false;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_Cursor)
