#include "framework/io/FileReaders/FileReader_PathData.h"

#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/core/LogOutput.h"
#include "framework/io/File.h"
#include "framework/io/ByteStream.h"

#include <algorithm>
#include <vector>

CFileReader_PathData::CFileReader_PathData()
{
    AddSupportedReadFormat("pth");
    AddSupportedWriteFormat("pth");
    AddOutputClass(Class_CResourceObject_PathData);
}

CResourceObject* CFileReader_PathData::ReadFile(const CFile& file) const
{
    std::vector<unsigned char> bytes;
    CByteStream stream(CByteStream::BS_Mode_ReadOnly, nullptr, 0);
    if (!ReadTaggedFile(file, "PATH", bytes, stream))
        return nullptr;
    // What the data does not hold stays as set here: a truncated file gives an empty graph.
    unsigned int version = 0;
    C3DVector first, second;
    stream >> version >> first >> second;
    C3DBox box;
    box += first;
    box += second;
    // Its lookup grid could not be laid over such a box: every node would fall outside the world.
    if (!CResourceObject_PathData::BoundsHoldAGrid(box))
    {
        CLogOutput::Printf("WARNING: path data '%s' has a bounding box too large to measure: not read\n",
                           file.GetFullPathName().c_str());
        return nullptr;
    }
    auto* data = new CResourceObject_PathData(CResourceObject::GetResourceNameForFile(file));
    float cellSize = CResourceObject_PathData::DefaultCellSize;
    if (version >= 2)
    {
        float radius = data->GetEntityRadius(), maxEdge = 0.0f;
        stream >> radius >> maxEdge;
        data->SetEntityRadius(radius);
        data->SetMaxEdgeLength(maxEdge);
        cellSize = 2.0f * maxEdge;
    }
    data->Initialise(box, cellSize);

    unsigned int nodes = 0;
    stream >> nodes;
    nodes = std::min(nodes, stream.GetRemaining() / 12);
    for (unsigned int i = 0; i < nodes; ++i)
    {
        C3DVector position;
        stream >> position;
        data->AddNode(position);
    }
    for (unsigned int i = 0; i < nodes; ++i)
    {
        unsigned int edges = 0;
        stream >> edges;
        edges = std::min(edges, stream.GetRemaining() / 8);
        for (unsigned int e = 0; e < edges; ++e)
        {
            unsigned int target = 0;
            float cost = 0.0f;
            stream >> target >> cost;
            // An edge to a node that does not exist would lead a walker past the node list.
            if (target < nodes)
                data->AddEdge(CGraphEdge(i, target, cost));
        }
    }
    unsigned int boundaries = 0;
    stream >> boundaries;
    boundaries = std::min(boundaries, stream.GetRemaining() / 36);
    for (unsigned int b = 0; b < boundaries; ++b)
    {
        C3DVector start, end, normal;
        stream >> start >> end >> normal;
        data->AddBoundaryEdge(start, end, normal);
    }
    data->FinaliseBoundaries();
    return data;
}

bool CFileReader_PathData::WriteFile(const CFile& file, const CResourceObject_PathData& data)
{
    CByteStream stream(CByteStream::BS_Mode_WriteOnly, nullptr, 0);
    stream.WriteString("PATH", 4);
    const C3DBox& bounds = data.GetBounds();
    const CNavigationGraph& graph = data.GetGraph();
    // The stream grows by a little at a time: room for the rest of the file is made at once.
    stream.PreallocateForWrite(static_cast<unsigned int>(36 + graph.Nodes.size() * 16 + graph.EdgeCount * 8 + 4 +
                                                         data.GetBoundaryEdges().size() * 36));
    stream << 2u << bounds.Min << bounds.Max << data.GetEntityRadius() << data.GetMaxEdgeLength()
           << static_cast<unsigned int>(graph.Nodes.size());
    for (const CNavigationGraphNode& node : graph.Nodes)
        stream << node.Position;
    for (size_t i = 0; i < graph.Nodes.size(); ++i)
    {
        const std::vector<CGraphEdge>& edges = graph.Edges[i];
        stream << static_cast<unsigned int>(edges.size());
        for (const CGraphEdge& edge : edges)
            stream << edge.To << edge.Cost;
    }
    const std::vector<CBoundaryEdge>& boundaries = data.GetBoundaryEdges();
    stream << static_cast<unsigned int>(boundaries.size());
    for (const CBoundaryEdge& edge : boundaries)
        stream << edge.Start << edge.End << edge.Normal;
    // Only what was written: the room made beforehand may be larger.
    return WriteWholeFile(file, stream.GetWriteData(), stream.GetPosition());
}
