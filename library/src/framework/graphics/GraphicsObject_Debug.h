#pragma once
// The debug drawable: collects the lines debug drawing queues on it.

#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

#include <vector>

class CGraphicsObject_Debug : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    struct SLine
    {
        C3DVector Start;
        C3DVector End;
        CColor StartColor;
        CColor EndColor;
    };

    explicit CGraphicsObject_Debug(const CIndexedString& name) : CGraphicsObjectBase(name) {}

    void AddLine(const C3DVector& start, const C3DVector& end, const CColor& startColor, const CColor& endColor)
    {
        Lines.push_back(SLine{start, end, startColor, endColor});
    }
    const std::vector<SLine>& GetLines() const { return Lines; }
    void ClearLines() { Lines.clear(); }

private:
    std::vector<SLine> Lines;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_Debug)
