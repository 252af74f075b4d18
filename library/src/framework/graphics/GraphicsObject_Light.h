#pragma once
// A scene light record: what a scene graph gives the renderer for one light. Not a drawable.

#include "Platform/opengles/ClientRenderer.h"
#include "framework/core/ObjectBase.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

class CGraphicsObject_Light : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    enum ELightType
    {
        LightType_Directional = 1,
        LightType_Point = 2,
        LightType_Spot = 3,
        LightType_Ambient = 4
    };

    explicit CGraphicsObject_Light(const CIndexedString& name) : CObjectBase(name) {}

    EAttenuationMode AttenuationMode = ATTENUATION_Linear;
    int LightType = LightType_Directional;
    // Directional and spot lights.
    C3DVector Direction = C3DVector(0.0f, 0.0f, -1.0f);
    // Point and spot lights.
    C3DVector Position;
    // The diffuse colour; an ambient light's ambient colour.
    CColor LightColor = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    CColor SpecularColor = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    float Range = 1000.0f;
    float Attenuation = 1.0f;
    // The spot cone and its fall-off.
    float AngleMax = 90.0f;
    float AngleExponent = 1.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_Light)
