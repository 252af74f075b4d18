/*
 * Casts a ray against a height grid by walking over its cells in X-Y, from the cell where the ray
 * enters the bounds towards the cell of its end. Each step crosses one cell border, and
 * RayCastTile tests the two triangles of the cell reached. All coordinates are local to the
 * primitive.
 */
#include "framework/physics/Simple/PhysicsPrimitive_Heightmap_Simple.h"

#include "framework/io/XmlElement.h"
#include "framework/math/Triangle.h"
#include "framework/physics/PhysicsRayBase.h"
#include "framework/physics/RayCastResult.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int CPhysicsPrimitive_Heightmap_Simple::GetTileX(float x) const
{
    return GetCell(x, Heightmap->GetHorizontalScale(), Heightmap->GetWidth());
}

int CPhysicsPrimitive_Heightmap_Simple::GetTileY(float y) const
{
    return GetCell(y, Heightmap->GetHorizontalScale(), Heightmap->GetHeight());
}

bool CPhysicsPrimitive_Heightmap_Simple::RayCastTile(int a, int b, CPhysicsRayBase const& ray,
                                                     CRayCastResult& result) const
{
    float const spacing = Heightmap->GetHorizontalScale();
    float const vertical = Heightmap->GetVerticalScale();
    // Sample (3, 1) with a spacing of 2 lies at X 6, Y 2. A cell needs the samples one further
    // along in both directions.
    auto sample = [&](int i, int j) {
        return C3DVector(static_cast<float>(i) * spacing, static_cast<float>(j) * spacing,
                         Heightmap->GetHeight(i, j) * vertical);
    };
    C3DVector const p00 = sample(a, b);
    C3DVector const p10 = sample(a + 1, b);
    C3DVector const p11 = sample(a + 1, b + 1);
    C3DVector const p01 = sample(a, b + 1);
    // Replaces the time left by the bounds test in RayCast with one past the ray's end, which lies
    // at time 1.
    result.HitTime = 1.1f;
    bool const hit1 = ray.Intersection(CTriangle(p00, p10, p11), result);
    CRayCastResult local;
    // The second triangle gets its own result, so it cannot disturb a nearer hit on the first.
    bool const hit2 = ray.Intersection(CTriangle(p00, p11, p01), local);
    if (hit2 && (!hit1 || local.HitTime < result.HitTime))
    {
        result.HitTime = local.HitTime;
        result.HitNormal = local.HitNormal;
    }
    return hit1 || hit2;
}

bool CPhysicsPrimitive_Heightmap_Simple::RayCast(CPhysicsRayBase const& ray, CRayCastResult& result) const
{
    if (!ray.Intersection(Heightmap->GetBounds(), result))
        return false;
    C3DVector const unit = ray.Delta.GetUnitOrZero();
    float const ux = unit.X;
    float const uy = unit.Y;
    // The entry point into the bounds, in X-Y.
    float px = ray.Start.X + result.HitTime * ray.Delta.X;
    // HitTime still holds the entry into the bounds here. RayCastTile overwrites it, so both
    // coordinates must be taken before the walk.
    float py = ray.Start.Y + result.HitTime * ray.Delta.Y;
    int cx = GetTileX(px);
    int cy = GetTileY(py);
    int const ex = GetTileX(ray.End.X);
    int const ey = GetTileY(ray.End.Y);
    int const stepX = cx > ex ? -1 : 1;
    int const stepY = cy > ey ? -1 : 1;
    int const startX = cx;
    int const startY = cy;
    int const spanX = std::abs(ex - cx);
    int const spanY = std::abs(ey - cy);
    float const spacing = Heightmap->GetHorizontalScale();
    // The change in Y per unit of X distance, whichever way X runs: a direction of (-0.6, 0.8)
    // gives about 1.33.
    float const slope = ux != 0.0f ? uy / std::fabs(ux) : 0.0f;
    // Without X motion (or so little that the slope is not finite) the walk goes row by row, or stays in its cell.
    bool const alongY = ux == 0.0f || !std::isfinite(slope);
    for (;;)
    {
        if (RayCastTile(cx, cy, ray, result))
            return true;
        if (alongY)
        {
            if (uy == 0.0f)
                return false;
            cy += stepY;
        }
        else
        {
            float const bx = static_cast<float>(stepX > 0 ? cx + 1 : cx) * spacing;
            float const by = static_cast<float>(stepY > 0 ? cy + 1 : cy) * spacing;
            // The Y at which the ray meets the next column border; if the row border comes sooner,
            // the row changes first. With spacing 1, slope 2, both steps positive and a start at
            // (0.5, 0.5), yAtX is 1.5 and by is 1, so the row steps and the point becomes (0.75,
            // 1). Next yAtX is 1.5 and by is 2, so the column steps.
            float const yAtX = py + slope * std::fabs(bx - px);
            if (stepY > 0 ? by < yAtX : by > yAtX)
            {
                cy += stepY;
                if (slope != 0.0f)
                    px += static_cast<float>(stepX) * std::fabs((by - py) / slope);
                // Set after px, which is worked out from the old py.
                py = by;
            }
            else
            {
                cx += stepX;
                py = yAtX;
                px = bx;
            }
        }
        // Checked before the next cell is sampled, so the walk ends without testing a cell past
        // the end cell's column or row.
        if (std::abs(cx - startX) > spanX || std::abs(cy - startY) > spanY)
            return false;
    }
}

void CPhysicsPrimitive_Heightmap_Simple::WriteToXml(CXmlElement& parent) const
{
    AppendChild(parent, "Heightmap").setAttribute(CString("resource"), Heightmap->GetFileSource().GetRelativePathName(false));
}
