#pragma once
// Star layers read from a star field's data: sizes, a band width, a material and, on request, random stars. Kept for
// the data's sake; what a star field draws comes from its drawable's own layers.

#include "framework/core/ResourceObject.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

#include <vector>

class CResourceObject_Material;

class CResourceObject_Starfield : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    class CStarfieldLayer
    {
    public:
        // Fills Elements and Colors with count new random stars of the band width in the colour mode.
        void GenerateElements(unsigned int count, unsigned int mode);

        // One random star: a direction spread vertically by the band width (zero when the draws nearly cancel) and a
        // colour of the mode: 0 white, 1 white to blue, any other a mix of grey, yellowish and bluish. Three to five
        // draws, in this order: x, y, z, then the colour's.
        static void GenerateStar(float bandWidth, unsigned int mode, C3DVector& direction, CColor& color);

        float ElementSize = 0.0f;
        float GlowSize = 0.0f;
        float GlowStrength = 0.0f;
        float BandWidth = 0.0f;
        CSmartPointer<CResourceObject_Material> Material;
        std::vector<C3DVector> Elements;
        std::vector<CColor> Colors;
    };

    explicit CResourceObject_Starfield(const CString& resourceName) : CResourceObject(resourceName) {}
    ~CResourceObject_Starfield() override;

    // Grows the list with empty entries up to the index and puts the layer there, deleting the one it replaces; the
    // resource owns its layers.
    void SetLayer(unsigned int index, CStarfieldLayer* layer);
    const std::vector<CStarfieldLayer*>& GetLayers() const { return Layers; }

private:
    std::vector<CStarfieldLayer*> Layers;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_Starfield)
