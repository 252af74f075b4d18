/*
 * Owns a list of star layers and fills a layer with random star directions and colours. SetLayer
 * takes ownership and the destructor deletes what is left, so one layer must not sit at two
 * indices. A layer's band width has to be set before GenerateElements, which passes it to
 * GenerateStar for each star.
 */
#include "framework/graphics/ResourceObject_Starfield.h"

#include "framework/graphics/ResourceObject_Material.h"
#include "framework/math/RandomFraction.h"

#include <cmath>

// The class record is built by the central registration unit.

CResourceObject_Starfield::~CResourceObject_Starfield()
{
    for (CStarfieldLayer* layer : Layers)
        delete layer;
    Layers.clear();
}

void CResourceObject_Starfield::SetLayer(unsigned int index, CStarfieldLayer* layer)
{
    // Setting index 3 in an empty list leaves nulls at 0 to 2, which users of GetLayers must
    // expect.
    if (Layers.size() < static_cast<size_t>(index) + 1)
        Layers.resize(static_cast<size_t>(index) + 1, nullptr);
    // Putting the same layer back must not delete it.
    if (Layers[index] != layer)
        delete Layers[index];
    Layers[index] = layer;
}

void CResourceObject_Starfield::CStarfieldLayer::GenerateElements(unsigned int count, unsigned int mode)
{
    // Both lists get the same length, as a star's direction and colour share an index.
    Elements.resize(count);
    Colors.resize(count);
    for (unsigned int i = 0; i < count; ++i)
        GenerateStar(BandWidth, mode, Elements[i], Colors[i]);
}

void CResourceObject_Starfield::CStarfieldLayer::GenerateStar(float bandWidth, unsigned int mode,
                                                              C3DVector& direction, CColor& color)
{
    const float x = RandomFraction() - 0.5f;
    const float y = RandomFraction() - 0.5f;
    const float z = bandWidth * (RandomFraction() - 0.5f);
    // Draws of 0.3, 0.4 and 0 give 0.25, so the vector is doubled to (0.6, 0.8, 0). The negated
    // comparison below also catches NaN.
    const float lengthSquared = x * x + y * y + z * z;
    // No direction either when the draws nearly cancel or when a band width from data overflows the length.
    direction = !(lengthSquared >= 1e-8f) || !std::isfinite(lengthSquared)
                    ? C3DVector(0.0f, 0.0f, 0.0f)
                    : C3DVector(x, y, z) * (1.0f / std::sqrt(lengthSquared));
    if (mode == 0)
    {
        color = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    else if (mode == 1)
    {
        // A fraction of 0 gives white; 0.8 gives t = 0.4 and the colour (0.4, 0.4, 0.7).
        const float t = 1.0f - 0.75f * RandomFraction();
        color = CColor(t, t, (t + 1.0f) * 0.5f, 1.0f);
    }
    else
    {
        // Unsigned, so a negative draw still gives a remainder from 0 to 3. Remainders 2 and 3
        // share the bluish branch.
        const unsigned int k = static_cast<unsigned int>(RandomInteger());
        if (k % 4 == 0)
        {
            const float u = 1.0f - 0.1f * RandomFraction();
            color = CColor(u, u, u, 1.0f);
        }
        else if (k % 4 == 1)
        {
            color = CColor(1.0f, 1.0f, 0.8f + 0.2f * RandomFraction(), 1.0f);
        }
        else
        {
            const float u = 0.8f + 0.2f * RandomFraction();
            color = CColor(u, u, 1.0f, 1.0f);
        }
    }
}
