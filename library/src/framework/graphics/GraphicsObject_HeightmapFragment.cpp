/*
 * Draws the parts of a heightmap that lie under a set of boxes, with a texture stretched over each
 * box. AddFragment collects boxes and widens the common bounds, from which
 * CalculateAtomSphereBounds derives the atoms' spheres. RenderAtom has FillFragment build one
 * strip at a time in the shared buffer and draws it before the next box replaces it.
 */
#include "framework/graphics/GraphicsObject_HeightmapFragment.h"

#include "Platform/opengles/ClientRenderer.h"
#include "framework/graphics/SceneGraph.h"

#include <cmath>

// The class record is built by the central registration unit.

namespace
{
// trunc(value) + offset clamped into 0..last; anything not a number clamps to 0. Worked in double, so no float that
// does not fit an int is ever converted.
unsigned int GridIndex(float value, int offset, unsigned int last)
{
    // A value of 3.7 with offset 1 gives 4, or 3 when last is 3.
    const double index = std::trunc(static_cast<double>(value)) + offset;
    if (!(index > 0.0))
        return 0;
    return index >= static_cast<double>(last) ? last : static_cast<unsigned int>(index);
}
} // namespace

void CGraphicsObject_HeightmapFragment::AddFragment(const C3DBox& box)
{
    CHeightMapFragment fragment;
    fragment.Box = box;
    Fragments.push_back(fragment);
    if (box.Valid)
    {
        // Invalid bounds may still hold old corners, so they restart at a corner of this box
        // instead of growing from those.
        if (!Bounds.Valid)
            Bounds = C3DBox(box.Min);
        Bounds += box.Min;
        Bounds += box.Max;
        // A negative radius marks it as out of date; CalculateAtomSphereBounds works it out when
        // next asked.
        Bounds.BoundingRadius = -1.0f;
    }
    for (const CSmartPointer<CSceneAtom>& atom : SceneAtoms)
        if (atom)
            atom->InvalidateBounds();
}

void CGraphicsObject_HeightmapFragment::ClearFragments()
{
    // The vector keeps its capacity, so adding as many boxes again takes no new memory.
    Fragments.clear();
    Bounds.Valid = false;
    Bounds.BoundingRadius = 0.0f;
}

CGraphicsObjectBase* CGraphicsObject_HeightmapFragment::Duplicate() const
{
    auto* copy = new CGraphicsObject_HeightmapFragment(Class_CGraphicsObjectBase.GetUniqueObjectName());
    CopyFragmentDrawableTo(*copy);
    return copy;
}

void CGraphicsObject_HeightmapFragment::CopyFragmentDrawableTo(CGraphicsObject_HeightmapFragment& copy) const
{
    // Strip is not copied, since the copy fills its own when it draws.
    copy.CGraphicsObjectBase::operator=(*this);
    copy.Heightmap = Heightmap;
    copy.Fragments = Fragments;
    copy.Bounds = Bounds;
}

void CGraphicsObject_HeightmapFragment::CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const
{
    if (Bounds.BoundingRadius < 0.0f)
        Bounds.BoundingRadius = Bounds.Size.GetMagnitude() * 0.5f;
    sphere.Radius = Bounds.BoundingRadius;
    sphere.Centre = (atom ? atom->GetTransform().GetTranslation() : C3DVector()) + Bounds.Centre;
}

unsigned int CGraphicsObject_HeightmapFragment::FillFragment(const CResourceObject_Heightmap& heightmap,
                                                             const C3DBox& box, CVertexBuffer& buffer)
{
    const unsigned int width = heightmap.GetWidth();
    const unsigned int height = heightmap.GetHeight();
    // Without this, the unsigned width - 1 or height - 1 below would wrap to a huge index.
    if (width == 0 || height == 0)
        return 0;
    const float cell = heightmap.GetHorizontalScale();
    const float vertical = heightmap.GetVerticalScale();
    // These are sample indices. With a cell of 2, a box from 3 to 7 gives 1 and 4, the samples at
    // 2 and 8, which enclose it.
    const unsigned int x0 = GridIndex(box.Min.X / cell, 0, width - 1);
    const unsigned int x1 = GridIndex(box.Max.X / cell, 1, width - 1);
    const unsigned int y0 = GridIndex(box.Min.Y / cell, 0, height - 1);
    const unsigned int y1 = GridIndex(box.Max.Y / cell, 1, height - 1);
    // An upside-down box covers nothing.
    if (y1 <= y0 || x1 < x0)
        return 0;
    // Rows 1 to 4 and columns 1 to 4 give 3 rows of cells with 8 surface and 2 stitching vertices
    // each: 30.
    const unsigned int count = (y1 - y0) * 2 * (x1 - x0 + 2);
    // Room for a box of this size wherever it lies on the grid, so a shadow moving onto cells never covered before
    // takes no block in the frame it does.
    const auto span = [cell](float size, unsigned int last) {
        // The 2 covers a partly covered cell at either end: 2.5 cells reaching from 0.6 to 3.1
        // touch 4.
        const double cells = std::floor(static_cast<double>(size) / cell) + 2.0;
        return cells >= 0.0 && cells < static_cast<double>(last) ? static_cast<unsigned int>(cells) : last;
    };
    const unsigned int room = span(box.Size.Y, height - 1) * 2 * (span(box.Size.X, width - 1) + 2);

    buffer.Lock();
    // The first call just makes room; the second sets the size this strip really has.
    if (room > count)
        buffer.Reallocate(room);
    buffer.Reallocate(count);
    CVertexBuffer::Iterator vertex = buffer.Begin();
    const auto emit = [&](unsigned int i, unsigned int j) {
        const float x = static_cast<float>(i) * cell, y = static_cast<float>(j) * cell;
        vertex.Position() = C3DVector(x, y, heightmap.GetHeight(static_cast<int>(i), static_cast<int>(j)) * vertical);
        float* uv = vertex.TexCoord<float>(0);
        // The samples enclose the box, so coordinates can pass 0..1: for the box from 3 to 7, the
        // samples at 2 and 8 get -0.25 and 1.25.
        uv[0] = (x - box.Min.X) / box.Size.X;
        uv[1] = (y - box.Min.Y) / box.Size.Y;
        ++vertex;
    };
    for (unsigned int j = y0; j < y1; ++j)
    {
        for (unsigned int i = x0; i <= x1; ++i)
        {
            emit(i, j + 1);
            emit(i, j);
        }
        // Two vertices more close the row with triangles without area and lead to the next one.
        emit(x1, j);
        emit(x0, j + 2);
    }
    buffer.Unlock();
    return count;
}

void CGraphicsObject_HeightmapFragment::RenderAtom(const CClientView&, const CSceneAtom* atom, bool)
{
    const CResourceObject_Material* material = GetAtomMaterial(atom);
    const CResourceObject_Heightmap* heightmap = Heightmap.Get();
    if (!heightmap)
        return;
    if (material)
        CClientRenderer::SetMaterial(*material);
    CClientRenderer::SetVertexBuffer(&Strip, 0, 0, -1);
    for (const CHeightMapFragment& fragment : Fragments)
    {
        const unsigned int count = FillFragment(*heightmap, fragment.Box, Strip);
        // A box that covers no row returns 0, and the unsigned count - 2 would wrap.
        if (count > 2)
            CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleStrip, 0, count - 2);
    }
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
}
