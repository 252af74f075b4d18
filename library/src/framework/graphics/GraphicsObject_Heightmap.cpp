/*
 * Draws a height grid by filling one small vertex buffer per pair of sample rows and drawing it
 * before the next pair overwrites it. RenderAtom picks the material through GetAtomMaterial, binds
 * Strip, then alternates FillStrip and a draw call down the grid. FillStrip reads the heights
 * afresh and turns the step between neighbouring columns into brightness and alpha.
 */
#include "framework/graphics/GraphicsObject_Heightmap.h"

#include "Platform/opengles/ClientRenderer.h"
#include "framework/graphics/SceneGraph.h"

#include <cmath>

CGraphicsObject_Heightmap::~CGraphicsObject_Heightmap()
{
    Heightmap = nullptr;
}

CGraphicsObjectBase* CGraphicsObject_Heightmap::Duplicate() const
{
    auto* copy = new CGraphicsObject_Heightmap(Class_CGraphicsObjectBase.GetUniqueObjectName());
    copy->CGraphicsObjectBase::operator=(*this);
    copy->Heightmap = Heightmap;
    return copy;
}

void CGraphicsObject_Heightmap::FillStrip(const CResourceObject_Heightmap& heightmap, unsigned int row,
                                          CVertexBuffer& buffer)
{
    const unsigned int width = heightmap.GetWidth();
    const float cell = heightmap.GetHorizontalScale();
    const float vertical = heightmap.GetVerticalScale();
    // The slope measure; a grid without a cell size has no slope to shade.
    const float shading = cell != 0.0f ? 160.0f / cell : 0.0f;
    buffer.Lock();
    buffer.Reallocate(2 * width);
    CVertexBuffer::Iterator vertex = buffer.Begin();
    // The last raw height of the upper and of the lower row, kept apart so that each row is
    // compared with itself.
    float previous[2] = {0.0f, 0.0f};
    for (unsigned int i = 0; i < width; ++i)
        for (unsigned int k = 0; k < 2; ++k, ++vertex)
        {
            // The upper vertex first.
            const unsigned int sampleRow = row + 1 - k;
            const float h = heightmap.GetHeight(static_cast<int>(i), static_cast<int>(sampleRow));
            const float d = h - previous[k];
            previous[k] = h;
            vertex.Position() = C3DVector(i * cell, sampleRow * cell, h * vertical);
            float* colour = vertex.Color<float>();
            // A level step gives grey 0.65 and alpha 0. With a cell of 16 the factor is 10, so a
            // rise of 0.02 gives grey 0.85 and alpha 0.2, and a fall of 0.02 gives 0.45 with the
            // same alpha.
            colour[0] = colour[1] = colour[2] = d * shading + 0.65f;
            colour[3] = std::fabs(d) * shading;
            for (unsigned int set = 0; set < 3; ++set)
            {
                float* uv = vertex.TexCoord<float>(set);
                // Half a unit per sample: the texture spans two cells.
                uv[0] = i * 0.5f;
                uv[1] = sampleRow * 0.5f;
            }
        }
    buffer.Unlock();
}

const CResourceObject_Material* CGraphicsObject_Heightmap::GetAtomMaterial(const CSceneAtom* atom)
{
    const CResourceObject_Material* material = atom ? atom->GetMaterial() : nullptr;
    return material ? material : CSceneGraph::GetDefaultMaterial();
}

void CGraphicsObject_Heightmap::RenderAtom(const CClientView&, const CSceneAtom* atom, bool)
{
    const CResourceObject_Material* material = GetAtomMaterial(atom);
    if (material)
        CClientRenderer::SetMaterial(*material);
    CClientRenderer::SetVertexBuffer(&Strip, 0, 0, -1);
    const CResourceObject_Heightmap* heightmap = Heightmap.Get();
    if (heightmap && heightmap->GetWidth() >= 2 && heightmap->GetHeight() >= 2)
    {
        // Adding to row instead of subtracting from the unsigned height avoids wrapping below
        // zero.
        for (unsigned int row = 0; row + 1 < heightmap->GetHeight(); ++row)
        {
            FillStrip(*heightmap, row, Strip);
            // A strip has two triangles fewer than vertices: 5 columns give 10 vertices and 8
            // triangles.
            CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleStrip, 0, 2 * heightmap->GetWidth() - 2);
        }
    }
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
}
