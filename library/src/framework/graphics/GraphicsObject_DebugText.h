#pragma once
// The drawable that shows a scene graph's lines of debug text.

#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/ResourceObject_Font.h"

class CGraphicsObject_DebugText : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_DebugText(const CIndexedString& name) : CGraphicsObjectBase(name) {}

    // The font its text is drawn with; held as long as the drawable lives.
    void SetFontResource(CResourceObject_Font* font) { Font = font; }
    CResourceObject_Font* GetFontResource() const { return Font.Get(); }

private:
    CSmartPointer<CResourceObject_Font> Font;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_DebugText)
