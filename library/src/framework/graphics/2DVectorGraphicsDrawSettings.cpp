/*
 * Holds a paint's colour stops in a map keyed by offset, so they are read in ascending order
 * whatever order they were added in.
 */
#include "framework/graphics/2DVectorGraphicsDrawSettings.h"

C2DVectorGraphicsDrawSettings::C2DVectorGraphicsDrawSettings()
{
    ColorStops[0.0f] = CColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void C2DVectorGraphicsDrawSettings::SetSolidColor(CColor const& color)
{
    ColorStops.clear();
    ColorStops[0.0f] = color;
}

void C2DVectorGraphicsDrawSettings::SetGradient(std::vector<CColor> const& colors)
{
    if (colors.empty())
        return;
    ColorStops.clear();
    if (colors.size() == 1)
    {
        ColorStops[0.0f] = colors[0];
        return;
    }
    // Three colours give a step of 0.5 and stops at 0, 0.5 and 1. A lone colour has returned
    // already, since its divisor would be 0.
    const float step = 1.0f / static_cast<float>(colors.size() - 1);
    for (size_t i = 0; i < colors.size(); ++i)
        ColorStops[static_cast<float>(i) * step] = colors[i];
}

void C2DVectorGraphicsDrawSettings::SetGradient(std::map<float, CColor> const& stops)
{
    ColorStops = stops;
}

void C2DVectorGraphicsDrawSettings::AddGradientColor(float offset, CColor const& color)
{
    ColorStops.emplace(offset, color);
}
