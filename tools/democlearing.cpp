// Writes the clearing's navigation data below the resources folder given as its argument, through the engine's own
// path data writer:
//   hollowpinestorm/levels/clearing.pth   a node every 2 m over the ground inside the fence, joined to its eight
//                                         neighbours, and walls along the fence and round the cabin
// The guard plans its round over it. Units are the level's metres; the cabin's walls stand where its mesh does
// (tools/demoart), widened by the guard's half-width, and no node or edge crosses them.
//
//   democlearing <resources folder>

#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/core/SharedObject.h"
#include "framework/io/File.h"
#include "framework/math/Box.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr float Spacing = 2.0f;
constexpr int Reach = 6; // nodes from -12 to 12 m
constexpr float Fence = 14.0f;
constexpr float EntityRadius = 0.4f;
// The cabin's walls, widened by the walker's half-width.
constexpr float CabinX = 1.5f + EntityRadius;
constexpr float CabinY = 1.2f + EntityRadius;

bool InCabin(float x, float y)
{
    return std::fabs(x) < CabinX && std::fabs(y) < CabinY;
}

// Sampled finely enough for segments of a few metres against a box over a metre wide.
bool CrossesCabin(const C3DVector& a, const C3DVector& b)
{
    for (int i = 0; i <= 32; ++i)
    {
        const float t = static_cast<float>(i) / 32.0f;
        if (InCabin(a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t))
            return true;
    }
    return false;
}

// A closed loop of walls through the corners, counter-clockwise: side 1 turns the normals inward, -1 outward.
void AddLoop(CResourceObject_PathData& data, const std::vector<C3DVector>& corners, float side)
{
    for (size_t i = 0; i < corners.size(); ++i)
    {
        const C3DVector& a = corners[i];
        const C3DVector& b = corners[(i + 1) % corners.size()];
        const C3DVector along = b - a;
        data.AddBoundaryEdge(a, b, C3DVector(-along.Y * side, along.X * side, 0.0f));
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: democlearing <resources folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/hollowpinestorm/levels/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    CSmartPointer<CResourceObject_PathData> data = new CResourceObject_PathData(CString("clearing"));
    const float diagonal = Spacing * std::sqrt(2.0f);
    // The reader lays its lookup grid in cells of twice the longest edge.
    data->Initialise(C3DBox(C3DVector(-Fence, -Fence, -1.0f), C3DVector(Fence, Fence, 3.0f)), 2.0f * diagonal);
    data->SetEntityRadius(EntityRadius);
    data->SetMaxEdgeLength(diagonal);

    const int side = 2 * Reach + 1;
    std::vector<int> index(static_cast<size_t>(side * side), -1);
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
        {
            const float x = Spacing * static_cast<float>(column - Reach), y = Spacing * static_cast<float>(row - Reach);
            if (!InCabin(x, y))
                index[static_cast<size_t>(row * side + column)] =
                    static_cast<int>(data->AddNode(C3DVector(x, y, 0.0f)));
        }
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
        {
            const int from = index[static_cast<size_t>(row * side + column)];
            if (from < 0)
                continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int r = row + dy, c = column + dx;
                    if ((dx == 0 && dy == 0) || r < 0 || c < 0 || r >= side || c >= side)
                        continue;
                    const int to = index[static_cast<size_t>(r * side + c)];
                    const C3DVector& a = data->GetNode(static_cast<unsigned int>(from)).Position;
                    if (to < 0)
                        continue;
                    const C3DVector& b = data->GetNode(static_cast<unsigned int>(to)).Position;
                    if (!CrossesCabin(a, b))
                        data->AddEdge(CGraphEdge(static_cast<unsigned int>(from), static_cast<unsigned int>(to),
                                                 (b - a).GetMagnitude()));
                }
        }
    // The fence faces inward, the cabin outward.
    AddLoop(*data,
            {C3DVector(-Fence, -Fence, 0.0f), C3DVector(Fence, -Fence, 0.0f), C3DVector(Fence, Fence, 0.0f),
             C3DVector(-Fence, Fence, 0.0f)},
            1.0f);
    AddLoop(*data,
            {C3DVector(-CabinX, -CabinY, 0.0f), C3DVector(CabinX, -CabinY, 0.0f), C3DVector(CabinX, CabinY, 0.0f),
             C3DVector(-CabinX, CabinY, 0.0f)},
            -1.0f);
    data->FinaliseBoundaries();

    const std::string path = folder + "clearing.pth";
    if (!data->WriteToFile(CFile(CString(path.c_str()))))
    {
        std::fprintf(stderr, "democlearing: could not write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
