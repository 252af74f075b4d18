#pragma once
// A sphere of stars around the drawable's origin, for space scenes: five layers it makes itself with random
// directions and colours (dust, three layers of ever larger and fewer stars, and one planet sprite on the horizon).
// Every star is a quad just inside the unit sphere facing its centre, with a larger glow quad around it. The stars
// never change; their quads are rebuilt whenever a layer is drawn. Never culled.

#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/math/Color.h"

#include <vector>

class CGraphicsObject_Starfield : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    static const unsigned int NumLayers = 5;

    class CStarLayer
    {
    public:
        CStarLayer();
        CStarLayer(const CStarLayer& other) = default;
        // Copies the stars, sizes, material and buffers.
        CStarLayer& operator=(const CStarLayer& other);

        // Draws the layer's stars; layer 0's also draws every layer's glows. Held by the layer, so replacing the
        // drawable's material list entry from outside changes nothing drawn.
        CSmartPointer<CResourceObject_Material> Material;
        std::vector<C3DVector> Positions;
        std::vector<CColor> Colors;
        // Full widths for a star on the horizon.
        float StarSize = 0.0f;
        float GlowSize = 0.0f;
        float GlowStrength = 0.0f;
        CVertexBuffer StarVertices;
        CVertexBuffer GlowVertices;
        CIndexBuffer Indices;
    };

    // Builds the five layers, each with a new material of its own.
    explicit CGraphicsObject_Starfield(const CIndexedString& name);
    ~CGraphicsObject_Starfield() override;

    // The same stars, sizes and materials.
    CGraphicsObjectBase* Duplicate() const override;
    // Per layer i, the stars (layer i's material, index 2i) then the glows (layer 0's material, index 2i + 1).
    void GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms) override;
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;

    // Fills the star (even index) or glow (odd index) vertices and the indices of layer index / 2.
    void BuildBuffers(unsigned int index);
    const std::vector<CStarLayer>& GetLayers() const { return Layers; }

private:
    std::vector<CStarLayer> Layers;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_Starfield)
