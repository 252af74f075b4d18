#pragma once
// Patches of a heightmap drawn again: each fragment is a box on the ground (in the heightmap's frame, origin at sample
// (0, 0)), drawn as the piece of the heightmap's surface the box covers, one triangle strip per fragment, with texture
// coordinates that stretch the material's texture once over the box. Overlays (shadows, foliage areas) feed it.

#include "framework/graphics/GraphicsObject_Heightmap.h"
#include "framework/math/Box.h"

#include <vector>

class CGraphicsObject_HeightmapFragment : public CGraphicsObject_Heightmap
{
public:
    DECLARE_OBJECT_CLASS()

    // Position and one set of two float texture coordinates.
    static const unsigned int FragmentVertexFormat =
        VFF_Position | (1u << VFF_TexCoordCountShift) | (VFT_Float << VFF_TexCoordTypeShift);

    class CHeightMapFragment
    {
    public:
        C3DBox Box;
    };

    // Room for a few fragments from the start: the first shadow to cross onto a piece of ground must not make the
    // frame it crosses in take a block.
    explicit CGraphicsObject_HeightmapFragment(const CIndexedString& name) : CGraphicsObject_Heightmap(name)
    {
        Fragments.reserve(4);
    }

    // Appends the box; a valid one grows the bounds. The atoms' bounding spheres are worked out again.
    void AddFragment(const C3DBox& box);
    // No fragments and invalid bounds of radius 0.
    void ClearFragments();
    const std::vector<CHeightMapFragment>& GetFragments() const { return Fragments; }
    const C3DBox& GetFragmentBounds() const { return Bounds; }

    // Copies the drawable's description, the heightmap, the fragments and the bounds.
    CGraphicsObjectBase* Duplicate() const override;
    // One strip per fragment, in the order added; nothing without a heightmap.
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;
    // The bounds' half diagonal around the bounds' centre moved by the atom's translation (rotation and scale are
    // not applied).
    void CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const override;

    // Fills the buffer (locked here) with the strip over the cells the box covers: rows from trunc(min.y / g) to
    // trunc(max.y / g) + 1 and columns likewise, clamped into the grid, two vertices per column and two stitching
    // vertices per row. Returns the vertex count; 0 when the box covers no row.
    static unsigned int FillFragment(const CResourceObject_Heightmap& heightmap, const C3DBox& box,
                                     CVertexBuffer& buffer);

protected:
    // The graphics-object base, the heightmap, the fragments and the bounds, for Duplicate.
    void CopyFragmentDrawableTo(CGraphicsObject_HeightmapFragment& copy) const;

private:
    std::vector<CHeightMapFragment> Fragments;
    C3DBox Bounds;
    // Refilled for every fragment drawn; kept from frame to frame so that drawing takes no memory once warm.
    CVertexBuffer Strip{CVertexFormat(FragmentVertexFormat), VBOTYPE_Stream};
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_HeightmapFragment)
