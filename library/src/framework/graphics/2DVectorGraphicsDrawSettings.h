#pragma once
// A paint for 2D vector drawing: one colour stop is a solid colour, several make a linear or radial gradient.

#include "framework/math/Color.h"
#include "framework/math/Vector.h"

#include <agg_trans_affine.h>

#include <map>
#include <vector>

class C2DVectorGraphicsDrawSettings
{
public:
    enum EGradientType
    {
        GT_Linear = 0,
        GT_Radial = 1,
    };

    C2DVectorGraphicsDrawSettings();

    // A single stop at offset 0.
    void SetSolidColor(CColor const& color);
    // Evenly spaced stops from 0 to 1; an empty list changes nothing.
    void SetGradient(std::vector<CColor> const& colors);
    void SetGradient(std::map<float, CColor> const& stops);
    // An existing stop at exactly that offset is kept.
    void AddGradientColor(float offset, CColor const& color);
    void SetGradientCenter(C2DVector const& center) { GradientCenter = center; }

    const std::map<float, CColor>& GetColorStops() const { return ColorStops; }

    int GradientType = GT_Radial;
    C2DVector GradientCenter;
    // Radians.
    float GradientAngle = 0.0f;
    // Distance from the centre at which the last colour is reached.
    float GradientSize = 0.5f;
    // Multiplied into every stop's alpha.
    float Opacity = 1.0f;
    // Canvas units.
    float StrokeWidth = 1.0f;
    agg::trans_affine GradientTransform;

private:
    std::map<float, CColor> ColorStops;
};
