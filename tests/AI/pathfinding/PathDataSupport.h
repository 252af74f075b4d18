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
    // Nodes round a wall across the straight line from the origin to (400, 0); the wall faces the origin. A goal
    // between the two searches and smooths its way.
    CResourceObject_PathData* WalledDetour()
    {
        const unsigned int a = Node(0, 0);
        const unsigned int b = Node(100, 150);
        const unsigned int c = Node(300, 150);
        const unsigned int d = Node(400, 0);
        Link(a, b);
        Link(b, c);
        Link(c, d);
        Wall(200, -100, 200, 100, -1, 0);
        return Done();
    }
    // Walls take effect here.
    CResourceObject_PathData* Done()
    {
        Data->FinaliseBoundaries();
        return Data.Get();
    }

    CSmartPointer<CResourceObject_PathData> Data;
};
