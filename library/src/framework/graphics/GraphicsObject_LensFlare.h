#pragma once
// A light's lens flare: four translucent squares on the screen line from the light's screen position through the
// screen centre, fading with the square of the cosine between the view direction and the direction to the light.
// Drawn in the camera-foreground group (camera space) and never culled; nothing hides it.

#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/math/Color.h"

#include <vector>

class CGraphicsObject_LensFlare : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    CGraphicsObject_LensFlare();

    CGraphicsObjectBase* Duplicate() const override;
    // Builds the squares for the view into its stream buffers and draws them in one call. The buffers are kept from
    // draw to draw, so a warm frame allocates nothing.
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;

    // Fills the buffers with the squares for the view, in view space at depth near + 1 (four vertices and six
    // indices per element). False, and the buffers untouched, when the light is 90 degrees or more off the view,
    // at the eye, or nearer than the near plane.
    bool BuildGeometry(const CClientView& view, CVertexBuffer& vertices, CIndexBuffer& indices) const;

    unsigned int GetNumElements() const { return static_cast<unsigned int>(Sizes.size()); }

private:
    std::vector<float> Sizes;
    std::vector<float> Positions;
    std::vector<CColor> Colors;
    CVertexBuffer Vertices;
    CIndexBuffer Indices;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_LensFlare)
