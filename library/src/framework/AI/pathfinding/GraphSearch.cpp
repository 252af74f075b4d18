/*
 * Compiles the search templates for the navigation graph and draws a found path for debugging. The
 * drawing takes the node positions that a search's DebugRender collected, builds a temporary
 * vertex buffer with two vertices per node, and issues it as separate lines with the scene graph's
 * default material.
 */
#include "framework/AI/pathfinding/GraphSearch.h"

#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/SceneGraph.h"

// The header declares these same three as extern templates, so code including it links to the
// instantiations made here.
template class CGraphSearch_DijkstraBase<CNavigationGraph>;
template class CGraphSearch_Dijkstra<CNavigationGraph>;
template class CGraphSearch_AStar<CNavigationGraph, CTargetCostHeuristic_Manhattan2D>;

namespace
{
// Positions and float colours.
const unsigned int PathLineFormat = VFF_Position | (5u << VFF_ColorTypeShift);
// Half the length of a cross line: each one is 20 units long, centred on its node.
const float PathLineHalfWidth = 10.0f;
const CColor PathLineColor(1.0f, 0.8f, 0.1f, 1.0f);

// The viewing direction of the first active camera; straight down without one.
C3DVector ViewDirection()
{
    auto* views = CGameFramework::StaticGetGameComponent<CGameComponent_ViewManager>(Class_CGameComponent_ViewManager);
    if (views)
    {
        std::vector<CObjectComponent_Camera*> cameras;
        views->GetActiveCameras(cameras);
        if (!cameras.empty() && cameras.front())
            return cameras.front()->GetCameraRotation().RotateVector(C3DVector(1, 0, 0));
    }
    return C3DVector(0, 0, -1);
}

void WriteVertex(CVertexBuffer& buffer, unsigned int index, const C3DVector& position)
{
    const CVertexBuffer::Iterator vertex(buffer, index);
    vertex.Position() = position;
    float* rgba = vertex.Color<float>();
    rgba[0] = PathLineColor.r;
    rgba[1] = PathLineColor.g;
    rgba[2] = PathLineColor.b;
    rgba[3] = PathLineColor.a;
}
} // namespace

// Each node gets a line at right angles to both its segment and the view. For a segment (50, 0, 0)
// seen from straight above, the cross product is (0, 50, 0), and scaling by 10 / 50 gives the
// offset (0, 10, 0).
void DrawGraphSearchPath(const std::vector<C3DVector>& positions)
{
    if (positions.empty())
        return;
    CResourceObject_Material* material = CSceneGraph::GetDefaultMaterial();
    if (!material)
        return;
    const C3DVector view = ViewDirection();
    CVertexBuffer vertices{CVertexFormat(PathLineFormat), VBOTYPE_Stream};
    vertices.Reallocate(static_cast<unsigned int>(2 * positions.size()));
    C3DVector offset;
    for (size_t i = 0; i < positions.size(); ++i)
    {
        // The first node takes the offset of the first segment; a lone node or a segment along the view keeps the last.
        const size_t from = i == 0 ? 0 : i - 1;
        const size_t to = i == 0 ? (positions.size() > 1 ? 1 : 0) : i;
        const C3DVector across = (positions[to] - positions[from]) ^ view;
        const float length = across.GetMagnitude();
        if (length > 0.0f)
            offset = across * (PathLineHalfWidth / length);
        WriteVertex(vertices, static_cast<unsigned int>(2 * i), positions[i] + offset);
        WriteVertex(vertices, static_cast<unsigned int>(2 * i + 1), positions[i] - offset);
    }
    CClientRenderer::SetMaterial(*material);
    CClientRenderer::SetVertexBuffer(&vertices, 0, 0, -1);
    CClientRenderer::DrawPrimitive(PRIMITIVE_LineList, 0, static_cast<unsigned int>(positions.size()));
    // The buffer is a local that dies on return, so the renderer must let go of it first.
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
}
