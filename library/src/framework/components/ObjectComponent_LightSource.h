#pragma once
// Registered and creatable by name already; the light's drawable comes with its subsystem. Its colour and range are
// here.

#include "framework/core/ObjectComponentBase.h"
#include "framework/math/Color.h"

class CObjectComponent_LightSource : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_LightSource(const CIndexedString& name) : CObjectComponentBase(name) {}

    // "Range" value.
    void ReadFromXML(const CXmlElement& element) override;

    // Also handed to the light's drawable once there is one.
    void SetColor(const CColor& color) { Color = color; }
    const CColor& GetColor() const { return Color; }

    float Range = 0.0f;

private:
    CColor Color = CColor(1.0f, 1.0f, 1.0f, 1.0f);
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_LightSource)
