/*
 * Generates random stars once, in the constructor, and turns them into quads again at each draw.
 * Every layer yields two atoms, an even number for its stars and the following odd one for its
 * glows; RenderAtom and BuildBuffers both decode that number. A layer's two atoms share one index
 * buffer, and building one kind of vertices empties the other, so BuildBuffers has to run directly
 * before each draw, as RenderAtom does.
 */
#include "framework/graphics/GraphicsObject_Starfield.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/opengles/ClientRenderer.h"
#include "framework/core/ResourceObject.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_Starfield.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/SceneAtom.h"
#include "framework/graphics/SceneGraph.h"

#include <algorithm>
#include <cmath>

// The class record is built by the central registration unit.

namespace
{
// One row per layer. BandWidth and ColorMode are handed unchanged to GenerateStar, and Stars fixes
// the length of both the position and the colour list.
struct CLayerSettings
{
    unsigned int Stars;
    float StarSize;
    float GlowStrength;
    float BandWidth;
    unsigned int ColorMode;
    const char* Texture;
};

// Dust, three layers of ever larger and fewer stars, and a planet on the horizon.
const CLayerSettings BuiltInLayers[CGraphicsObject_Starfield::NumLayers] = {
    {2000, 0.001f, 0.065f, 0.4f, 1, "resources/textures/blob2.tga"},
    {100, 0.05f, 0.13f, 0.3f, 2, "resources/textures/star2.tga"},
    {20, 0.1f, 0.195f, 0.2f, 2, "resources/textures/star2.tga"},
    {2, 0.15f, 0.26f, 0.1f, 2, "resources/textures/star2.tga"},
    {1, 1.3f, 0.0f, 0.0f, 2, "resources/textures/environments/space/jupiter.tga"},
};

const char* const StarShader = "resources/Shaders/Default_Unlit_FogOff.shd";
} // namespace

// The position-only layout is just a starting point: BuildBuffers switches both vertex buffers to
// the coloured, textured layout before it writes to them.
CGraphicsObject_Starfield::CStarLayer::CStarLayer()
    : StarVertices(CVertexFormat(VFF_Position), VBOTYPE_Stream), GlowVertices(CVertexFormat(VFF_Position), VBOTYPE_Stream),
      Indices(VBOTYPE_Stream)
{
}

CGraphicsObject_Starfield::CStarLayer& CGraphicsObject_Starfield::CStarLayer::operator=(const CStarLayer& other)
{
    Material = other.Material;
    Positions = other.Positions;
    Colors = other.Colors;
    StarSize = other.StarSize;
    GlowSize = other.GlowSize;
    GlowStrength = other.GlowStrength;
    // Buffers take copies only while locked.
    StarVertices.Lock();
    StarVertices = other.StarVertices;
    StarVertices.Unlock();
    GlowVertices.Lock();
    GlowVertices = other.GlowVertices;
    GlowVertices.Unlock();
    Indices.Lock();
    Indices = other.Indices;
    Indices.Unlock();
    return *this;
}

CGraphicsObject_Starfield::CGraphicsObject_Starfield(const CIndexedString& name)
    : CGraphicsObjectBase(name), Layers(NumLayers)
{
    CullingEnabled = false;
    CResourceManager& resources = CResourceObject::ResourceManager;
    for (unsigned int i = 0; i < NumLayers; ++i)
    {
        const CLayerSettings& settings = BuiltInLayers[i];
        CStarLayer& layer = Layers[i];
        // Both lists get the same length and must keep it. RenderAtom counts triangles from
        // Positions alone, while BuildBuffers fills only as many quads as the shorter list allows.
        layer.Positions.resize(settings.Stars);
        layer.Colors.resize(settings.Stars);
        for (unsigned int k = 0; k < settings.Stars; ++k)
            CResourceObject_Starfield::CStarfieldLayer::GenerateStar(settings.BandWidth, settings.ColorMode,
                                                                    layer.Positions[k], layer.Colors[k]);
        auto* material = new CResourceObject_Material(Class_CResourceObject_Material.GetUniqueObjectName());
        material->SetTexture(dynamic_cast<CResourceObject_Texture*>(resources.GetResource(
                                 CFile(CString(settings.Texture)), Class_CResourceObject_Texture, false)),
                             0, 0);
        material->SetShaderResource(dynamic_cast<CResourceObject_Shader*>(resources.GetResource(
                                        CFile(CString(StarShader)), Class_CResourceObject_Shader, false)),
                                    0);
        material->SetDiffuseColor(CColor(1.0f, 1.0f, 1.0f, 1.0f), 0);
        layer.Material = material;
        SetMaterial(material, i);
        layer.StarSize = settings.StarSize;
        // Glow widths grow evenly with the layer: 0.25, 0.45, 0.65, 0.85 and 1.05.
        layer.GlowSize = 0.25f + 0.2f * static_cast<float>(i);
        layer.GlowStrength = settings.GlowStrength;
    }
}

CGraphicsObject_Starfield::~CGraphicsObject_Starfield() = default;

CGraphicsObjectBase* CGraphicsObject_Starfield::Duplicate() const
{
    auto* copy = new CGraphicsObject_Starfield(Class_CGraphicsObjectBase.GetUniqueObjectName());
    copy->CGraphicsObjectBase::operator=(*this);
    // Replaces the random stars and new materials that the copy's constructor has just made;
    // without this the copy would show a different sky.
    copy->Layers = Layers;
    return copy;
}

void CGraphicsObject_Starfield::GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms)
{
    const CResourceObject_Material* glows = Layers.empty() ? nullptr : Layers[0].Material.Get();
    for (unsigned int i = 0; i < Layers.size(); ++i)
    {
        // Layer 3 gets atoms 6 and 7: 6 / 2 and 7 / 2 both give 3, and the odd remainder of 7
        // marks the glows.
        atoms.push_back(new CSceneAtom(*this, GetOwnerView(), Layers[i].Material.Get(), 2 * i));
        atoms.push_back(new CSceneAtom(*this, GetOwnerView(), glows, 2 * i + 1));
    }
}

void CGraphicsObject_Starfield::RenderAtom(const CClientView&, const CSceneAtom* atom, bool)
{
    if (!atom)
        return;
    const unsigned int index = atom->GetIndex();
    const unsigned int layerIndex = index / 2;
    if (layerIndex >= Layers.size())
        return;
    const bool glows = (index % 2) != 0;
    CStarLayer& layer = Layers[layerIndex];
    const CResourceObject_Material* material = glows ? Layers[0].Material.Get() : layer.Material.Get();
    if (!material)
        material = CSceneGraph::GetDefaultMaterial();
    const unsigned int stars = static_cast<unsigned int>(layer.Positions.size());
    if (!material || stars == 0)
        return;
    BuildBuffers(index);
    CClientRenderer::SetMaterial(*material);
    CClientRenderer::SetVertexBuffer(glows ? &layer.GlowVertices : &layer.StarVertices, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(&layer.Indices);
    // Each star is one quad, hence two triangles and six indices.
    CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, 2 * stars);
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(nullptr);
}

void CGraphicsObject_Starfield::BuildBuffers(unsigned int index)
{
    const unsigned int layerIndex = index / 2;
    if (layerIndex >= Layers.size())
        return;
    const bool glows = (index % 2) != 0;
    CStarLayer& layer = Layers[layerIndex];
    const unsigned int stars = static_cast<unsigned int>(std::min(layer.Positions.size(), layer.Colors.size()));
    const float half = layer.StarSize * 0.5f, glowHalf = layer.GlowSize * 0.5f;
    // Pulls the quad in so that, for a star on the horizon, the middles of its edges lie on the
    // unit sphere. A size of 1.3 gives half = 0.65 and d = sqrt(1 - 0.4225), about 0.76. Glows use
    // the same distance, so they stay in the plane of their star. The max keeps the root real for
    // sizes above 2.
    const float d = std::sqrt(std::max(0.0f, 1.0f - half * half));
    // Indices are 16 bits wide and each star uses four vertices; the largest built-in layer needs
    // 2000 * 4 = 8000.
    RQWarning(stars * 4 < 0xFFFF, "num_stars * 4 < 0xFFFF", "library\\src\\framework\\graphics\\GraphicsObject_Starfield",
              __LINE__, "Assert!");

    CVertexBuffer& filled = glows ? layer.GlowVertices : layer.StarVertices;
    CVertexBuffer& other = glows ? layer.StarVertices : layer.GlowVertices;
    const CVertexFormat format(CGraphicsObject_Debug::VertexFormatFlags);
    filled.Lock();
    other.Lock();
    layer.Indices.Lock();
    for (CVertexBuffer* buffer : {&filled, &other})
    {
        // Emptied before the layout changes, so no vertex of the old layout is left to be read in
        // the new one. The buffer that is not being filled stays empty until its own atom is
        // drawn.
        buffer->Reallocate(0);
        buffer->SetFormat(format);
        buffer->SetType(VBOTYPE_Stream);
    }
    filled.Reallocate(4 * stars);
    layer.Indices.Reallocate(6 * stars);
    const float g = layer.GlowStrength;
    const bool centreOnly = !glows && layerIndex == 0;
    for (unsigned int k = 0; k < stars; ++k)
    {
        const C3DVector& p = layer.Positions[k];
        const CColor& c = layer.Colors[k];
        // Neither axis is normalised: stars near the poles get smaller quads.
        const float scale = glows ? glowHalf : half;
        // Both axes are perpendicular to p and to each other, and for a unit p both have the
        // length sqrt(X * X + Y * Y), so the quad stays square. At Z = 0.6 that factor is 0.8;
        // exactly at a pole it is 0 and the quad shrinks to a point.
        const C3DVector r = C3DVector(p.Y, -p.X, 0.0f) * scale;
        const C3DVector s = C3DVector(p.X * p.Z, p.Y * p.Z, -(p.X * p.X + p.Y * p.Y)) * scale;
        const C3DVector centre = p * d;
        // Dimmed by the layer's strength and tinted blue: a white star at strength 0.13 gets a
        // glow of (0.091, 0.091, 0.13). Strength 0 gives black.
        const CColor color = glows ? CColor(0.7f * g * c.r, 0.7f * g * c.g, g * c.b, 1.0f) : c;
        const C3DVector corners[4] = {centre + r - s, centre + r + s, centre + s - r, centre - r - s};
        static const C2DVector UVs[4] = {C2DVector(0, 0), C2DVector(0, 1), C2DVector(1, 1), C2DVector(1, 0)};
        // In layer 0 all four corners of a star take the middle of the texture, so each quad shows
        // one even colour instead of a tiny picture.
        for (unsigned int v = 0; v < 4; ++v)
            CGraphicsObject_Debug::WriteVertex(filled, 4 * k + v, corners[v], color,
                                               centreOnly ? C2DVector(0.5f, 0.5f) : UVs[v]);
        const unsigned int b = 4 * k;
        // The corners run 0, 1, 2, 3 around the quad and the triangles walk them the other way
        // round, as 0, 2, 1 and 0, 3, 2. Changing one order without the other flips the side that
        // faces the centre.
        const uint16_t quad[6] = {uint16_t(b), uint16_t(b + 2), uint16_t(b + 1),
                                  uint16_t(b), uint16_t(b + 3), uint16_t(b + 2)};
        for (unsigned int i = 0; i < 6; ++i)
            *layer.Indices.GetIndexPtr(6 * k + i) = quad[i];
    }
    layer.Indices.Unlock();
    other.Unlock();
    filled.Unlock();
}
