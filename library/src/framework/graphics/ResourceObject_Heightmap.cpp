/*
 * Stores a grid of heights row by row and answers heights and normals for grid points and for
 * world positions. A position is divided by the horizontal scale, CornersOf finds the cell's four
 * points, and the point lookups are blended by the fraction inside the cell. Normals are computed
 * on demand until GenerateNormals stores them; from then on GetNormal reads the stored array.
 * Heights and Normals are raw arrays owned by the object, and their size must match Width and
 * Height.
 */
#include "framework/graphics/ResourceObject_Heightmap.h"

#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/FileReaders/FileReader_Heightmap.h"

#include <algorithm>

// The class record is built by the central registration unit.

namespace
{
// Grid coordinates far below the grid read its first row or column; held here so the truncation to int is defined.
float HeldForTruncation(float value)
{
    // A lower limit is enough, because both users of CornersOf return early for NaN and for values
    // at or past the far edge.
    return value < -1.0e6f ? -1.0e6f : value;
}

// The grid cell under a position and the points its four corners read: c00, c01 (next row), c10 (next column),
// c11. Corners past the last row or column read c00.
struct SCellCorners
{
    int Ix = 0;
    int Iy = 0;
    int X[4] = {};
    int Y[4] = {};
};

SCellCorners CornersOf(float fx, float fy, unsigned int width, unsigned int height)
{
    SCellCorners cell;
    // Truncation goes toward zero, so -0.4 lands in cell 0 and not in cell -1.
    cell.Ix = static_cast<int>(HeldForTruncation(fx));
    cell.Iy = static_cast<int>(HeldForTruncation(fy));
    const bool nextRow = fy < static_cast<float>(height) - 1.0f;
    const bool nextColumn = fx < static_cast<float>(width) - 1.0f;
    // On the last row c01 and c11 fall back on c00 while c10 still reads the next column; c11
    // needs both neighbours to exist.
    const int dx[4] = {0, 0, nextColumn ? 1 : 0, nextColumn && nextRow ? 1 : 0};
    const int dy[4] = {0, nextRow ? 1 : 0, 0, nextColumn && nextRow ? 1 : 0};
    for (int k = 0; k < 4; ++k)
    {
        cell.X[k] = cell.Ix + dx[k];
        cell.Y[k] = cell.Iy + dy[k];
    }
    return cell;
}

C3DVector NormalisedOrZero(const C3DVector& v)
{
    const float length2 = v.GetMagnitudeSquared();
    // The limit applies to the squared length, so vectors shorter than 0.0001 become zero. That
    // avoids dividing by zero, and in a sum such a vector adds nothing.
    if (length2 < 1e-8f)
        return C3DVector(0.0f, 0.0f, 0.0f);
    return v / std::sqrt(length2);
}
} // namespace

CResourceObject_Heightmap::CResourceObject_Heightmap(const CString& resourceName) : CResourceObject(resourceName)
{
}

CResourceObject_Heightmap::CResourceObject_Heightmap(const CString& resourceName, CResourceObject_Texture& texture)
    : CResourceObject(resourceName), SourceTexture(&texture), Width(texture.GetWidth()), Height(texture.GetHeight()),
      HorizontalScale(1.0f), VerticalScale(1.0f)
{
    // Point (x, y) sits at y * Width + x. The cast comes first so that the product is computed in
    // size_t.
    Heights = new float[static_cast<size_t>(Width) * Height];
    bool first = true;
    for (unsigned int y = 0; y < Height; ++y)
        for (unsigned int x = 0; x < Width; ++x)
        {
            const CColor pixel = texture.GetPixel(x, y);
            // Alpha plays no part: red 0.3, green 0.6 and blue 0.9 give 0.6.
            const float height = (pixel.r + pixel.g + pixel.b) / 3.0f;
            Heights[static_cast<size_t>(y) * Width + x] = height;
            MaxHeight = std::max(MaxHeight, height);
            // The first pixel seeds the minimum; starting from the field's 0, it could not rise to
            // the smallest height read.
            MinHeight = first ? height : std::min(MinHeight, height);
            first = false;
        }
}

CResourceObject_Heightmap::~CResourceObject_Heightmap()
{
    delete[] Heights;
    FreeNormals();
}

float CResourceObject_Heightmap::GetHeight(int x, int y) const
{
    // Must come before the clamping: Width is unsigned, so Width - 1 would wrap for an empty grid.
    if (Width == 0 || Height == 0)
        return 0.0f;
    // With a width of 4, x = 9 reads column 3 and x = -2 reads column 0.
    const unsigned int cx = static_cast<unsigned int>(std::min(std::max(x, 0), static_cast<int>(Width - 1)));
    const unsigned int cy = static_cast<unsigned int>(std::min(std::max(y, 0), static_cast<int>(Height - 1)));
    return HeightAt(cx, cy);
}

float CResourceObject_Heightmap::GetHeight(const C3DVector& position) const
{
    const float fx = position.X / HorizontalScale;
    const float fy = position.Y / HorizontalScale;
    // Written as a negated "less than" so that NaN is refused too. With a horizontal scale of 0, a
    // coordinate of 0 gives NaN and a positive one infinity, and both end here.
    if (!(fx < static_cast<float>(Width)) || !(fy < static_cast<float>(Height)))
        return 0.0f;
    const SCellCorners cell = CornersOf(fx, fy, Width, Height);
    const float dx = fx - static_cast<float>(cell.Ix);
    const float dy = fy - static_cast<float>(cell.Iy);
    const float h00 = GetHeight(cell.X[0], cell.Y[0]);
    const float h01 = GetHeight(cell.X[1], cell.Y[1]);
    const float h10 = GetHeight(cell.X[2], cell.Y[2]);
    const float h11 = GetHeight(cell.X[3], cell.Y[3]);
    // The cell is split along the diagonal from c00 to c11. With h00 = 0, h10 = 2, h01 = 1 and h11
    // = 4, the point (0.75, 0.25) gives 0 + 2 * 0.75 + 2 * 0.25 = 2. On the diagonal both formulas
    // agree, so the surface has no step there.
    if (dx > dy)
        return h00 + (h10 - h00) * dx + (h11 - h10) * dy;
    return h00 + (h11 - h01) * dx + (h01 - h00) * dy;
}

void CResourceObject_Heightmap::SetHeight(unsigned int x, unsigned int y, float height)
{
    if (x >= Width || y >= Height)
        return;
    Heights[static_cast<size_t>(y) * Width + x] = height > 0.0f ? height : 0.0f;
    // Counted even when the height stays the same. Stored normals are not touched here; they
    // follow the new height after GenerateNormals or FreeNormals is called.
    ++ChangeCount;
    // The extremes only widen: lowering the highest point leaves MaxHeight where it was.
    if (height > MaxHeight)
        MaxHeight = height;
    if (height < MinHeight)
        MinHeight = height;
}

float CResourceObject_Heightmap::GetAverageHeight(unsigned int x, unsigned int y, unsigned int size) const
{
    if (size == 0)
        return 0.0f;
    // Only the part of the square inside the grid is visited.
    const long long left = static_cast<long long>(x) - size / 2;
    const long long top = static_cast<long long>(y) - size / 2;
    // Signed 64-bit values let the square start left of the grid: x = 1 and size = 4 give left =
    // -1, so columns 0 to 2 are read.
    const long long x0 = std::max(left, 0LL);
    const long long y0 = std::max(top, 0LL);
    const long long x1 = std::min(left + size, static_cast<long long>(Width));
    const long long y1 = std::min(top + size, static_cast<long long>(Height));
    double sum = 0.0;
    unsigned long long count = 0;
    for (long long j = y0; j < y1; ++j)
        for (long long i = x0; i < x1; ++i)
        {
            sum += HeightAt(static_cast<unsigned int>(i), static_cast<unsigned int>(j));
            ++count;
        }
    // Divides by the points visited, not by size squared, so a square hanging over the edge is not
    // pulled toward 0.
    return count ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
}

void CResourceObject_Heightmap::Resize(unsigned int width, unsigned int height)
{
    float* heights = new float[static_cast<size_t>(width) * height];
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
            heights[static_cast<size_t>(y) * width + x] = (x < Width && y < Height) ? HeightAt(x, y) : 0.0f;
    // The old array can go only now: HeightAt has been reading it with the old Width during the
    // copy, which is also why Width and Height change last.
    delete[] Heights;
    Heights = heights;
    Width = width;
    Height = height;
    ++ChangeCount;
    // Stored normals of the old size would be read past their end.
    FreeNormals();
}

C3DBox CResourceObject_Heightmap::GetBounds() const
{
    // Reaches one spacing past the last point: 4 points at spacing 2 end at 8, although the last
    // one stands at 6. GetHeight accepts positions over the same range.
    return C3DBox(C3DVector(0.0f, 0.0f, 0.0f),
                  C3DVector(static_cast<float>(Width) * HorizontalScale, static_cast<float>(Height) * HorizontalScale,
                            MaxHeight * VerticalScale));
}

C3DVector CResourceObject_Heightmap::GetNormal(int x, int y) const
{
    if (Normals && Width && Height)
    {
        const int cx = std::min(std::max(x, 0), static_cast<int>(Width - 1));
        const int cy = std::min(std::max(y, 0), static_cast<int>(Height - 1));
        return Normals[static_cast<size_t>(cy) * Width + cx];
    }
    // Uses the scales of this moment, while stored normals keep the scales they were generated
    // with.
    return ComputeNormal(x, y);
}

C3DVector CResourceObject_Heightmap::ComputeNormal(int x, int y) const
{
    if (Width == 0 || Height == 0)
        return C3DVector(0.0f, 0.0f, 1.0f);
    x = std::min(std::max(x, 0), static_cast<int>(Width - 1));
    y = std::min(std::max(y, 0), static_cast<int>(Height - 1));
    const float hs = HorizontalScale;
    const float vs = VerticalScale;
    const float h = GetHeight(x, y);
    // At the border the neighbour is clamped back onto the point itself, so the height difference
    // is 0 and the ground counts as level beyond the edge.
    const C3DVector left(-hs, 0.0f, vs * (GetHeight(x - 1, y) - h));
    const C3DVector right(hs, 0.0f, vs * (GetHeight(x + 1, y) - h));
    const C3DVector down(0.0f, hs, vs * (GetHeight(x, y + 1) - h));
    const C3DVector up(0.0f, -hs, vs * (GetHeight(x, y - 1) - h));
    // The operand order makes all four products point down on level ground: the sum is (0, 0, -4),
    // and -0.25 both averages it and turns it up to (0, 0, 1). Swapping one pair would cancel part
    // of the sum.
    const C3DVector sum = NormalisedOrZero(left ^ down) + NormalisedOrZero(right ^ up) +
                          NormalisedOrZero(down ^ right) + NormalisedOrZero(up ^ left);
    return sum * -0.25f;
}

C3DVector CResourceObject_Heightmap::GetNormal(const C3DVector& position) const
{
    const float fx = position.X / HorizontalScale;
    const float fy = position.Y / HorizontalScale;
    if (!(fx < static_cast<float>(Width)) || !(fy < static_cast<float>(Height)))
        return C3DVector(0.0f, 0.0f, 1.0f);
    const SCellCorners cell = CornersOf(fx, fy, Width, Height);
    const C3DVector c00 = GetNormal(cell.X[0], cell.Y[0]);
    const C3DVector c01 = GetNormal(cell.X[1], cell.Y[1]);
    const C3DVector c10 = GetNormal(cell.X[2], cell.Y[2]);
    const C3DVector c11 = GetNormal(cell.X[3], cell.Y[3]);
    // Left of or above the grid the fraction is negative, because the cell index was truncated
    // toward zero or limited; clamping keeps the blend between the corners.
    const float ty = std::min(std::max(fy - static_cast<float>(cell.Iy), 0.0f), 1.0f);
    const float tx = std::min(std::max(fx - static_cast<float>(cell.Ix), 0.0f), 1.0f);
    const C3DVector a = c00 + (c01 - c00) * ty;
    const C3DVector b = c10 + (c11 - c10) * ty;
    // A blend of unit vectors is shorter than 1, hence the final normalising.
    return NormalisedOrZero(a + (b - a) * tx);
}

void CResourceObject_Heightmap::GenerateNormals()
{
    FreeNormals();
    C3DVector* normals = new C3DVector[static_cast<size_t>(Width) * Height];
    for (unsigned int y = 0; y < Height; ++y)
        for (unsigned int x = 0; x < Width; ++x)
            normals[static_cast<size_t>(y) * Width + x] = ComputeNormal(static_cast<int>(x), static_cast<int>(y));
    // Stored last, so GetNormal has no half-filled array to read.
    Normals = normals;
}

void CResourceObject_Heightmap::FreeNormals()
{
    delete[] Normals;
    // The null sends GetNormal back to computing and makes a second call harmless.
    Normals = nullptr;
}

bool CResourceObject_Heightmap::WriteToFile(const CFile& file) const
{
    return CFileReader_Heightmap::WriteFile(file, *this);
}
