#pragma once
// Path data built in code: nodes, two-way edges costing their length, and walls, over a grid wide enough for them.

#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Box.h"

#include <cmath>

class CPathDataBuilder
{
public:
    explicit CPathDataBuilder(float maxEdgeLength, float entityRadius = 5.0f, const char* name = "built.pth")
        : Data(new CResourceObject_PathData(CString(name)))
    {
        Data->Initialise(C3DBox(C3DVector(-5000, -5000, -100), C3DVector(5000, 5000, 100)), 500.0f);
        Data->SetMaxEdgeLength(maxEdgeLength);
        Data->SetEntityRadius(entityRadius);
    }
    unsigned int Node(float x, float y) { return Data->AddNode(C3DVector(x, y, 0)); }
    void Link(unsigned int a, unsigned int b)
    {
        const C3DVector d = Data->GetNode(a).Position - Data->GetNode(b).Position;
        const float cost = std::sqrt(d.X * d.X + d.Y * d.Y);
        Data->AddEdge(CGraphEdge(a, b, cost));
        Data->AddEdge(CGraphEdge(b, a, cost));
    }
    void Wall(float x0, float y0, float x1, float y1, float nx, float ny)
    {
        Data->AddBoundaryEdge(C3DVector(x0, y0, 0), C3DVector(x1, y1, 0), C3DVector(nx, ny, 0));
    }
    // Walls take effect here.
    CResourceObject_PathData* Done()
    {
        Data->FinaliseBoundaries();
        return Data.Get();
    }

    CSmartPointer<CResourceObject_PathData> Data;
};
