/*
 * Runs the collision world on a flat grid in X-Y, which files the elements and answers the
 * queries. Adding an element stores this world in it and gives it a grid handle, which later moves
 * use to re-file it. The handle stays with the element after RemoveElement, so the element's world
 * pointer, not its handle, tells whether it is still a member. The single-result ray cast gathers
 * its hits in scratch memory and reports only the first.
 */
#include "framework/physics/Simple/PhysicsWorld_Simple.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/core/LogOutput.h"
#include "framework/datastructures/ObjectGridPartition.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/DebugRender.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/Simple/PhysicsElement_Simple.h"

#include <memory>
#include <vector>

// The class records are built by the central registration unit.

namespace
{
// Gives null, after a warning, for an element of any other class; the callers then answer false.
// The line argument is only the number shown in the warning.
CPhysicsElement_Simple* AsSimple(CPhysicsElementBase& element, int line)
{
    auto* simple = dynamic_cast<CPhysicsElement_Simple*>(&element);
    RQWarning(simple != nullptr, "simple_element!=NULL", "library/src/framework/physics/Simple/PhysicsWorld_Simple",
              line, "Assert!");
    return simple;
}

// Fills the results in the pad; whether the pad held the whole query.
bool CastInto(const CObjectGridPartition2D<CPhysicsElementBase>& grid, CPhysicsRayBase& ray, CMemScratchPad& pad,
              CRayCastResult& result, bool& hit)
{
    pad.Reset();
    CSpatialSearchResults<CPhysicsElementBase> results(pad);
    hit = grid.RayCast(ray, results);
    // Checked before any hit is read, since a pad that ran out may hold only part of the hits. On
    // false the caller must ignore hit; result has not been touched.
    if (pad.HasRunOut())
        return false;
    if (hit)
    {
        // Takes the front entry as the nearest, so it relies on the grid returning hits in order
        // of time. The entry names an element but no primitive, hence the null below.
        const CSpatialSearchResult<CPhysicsElementBase>& nearest = results.Results.front();
        result.HitTime = nearest.Time;
        result.HitNormal = nearest.Normal;
        result.HitPrimitive = nullptr;
        result.HitElement = nearest.Element;
    }
    return true;
}
} // namespace

// The grid is centred on the origin with cells a twentieth of the world wide, whatever partition
// size is passed: a world size of 1000 runs from -500 to 500 in cells of 50.
CPhysicsWorld_Simple::CPhysicsWorld_Simple(const CIndexedString& name, float worldSize, float /*partitionSize*/)
    : CPhysicsWorldBase(name),
      Grid(new CObjectGridPartition2D<CPhysicsElementBase>(C2DVector(-worldSize * 0.5f, -worldSize * 0.5f), worldSize,
                                                           worldSize, worldSize / 20.0f))
{
}

CPhysicsWorld_Simple::~CPhysicsWorld_Simple()
{
    // Held while they leave: the grid's references may be their only ones.
    std::vector<CSmartPointer<CPhysicsElementBase>> const remaining(Grid->AllElements.begin(),
                                                                    Grid->AllElements.end());
    for (const CSmartPointer<CPhysicsElementBase>& element : remaining)
    {
        // The static cast is enough because AddElement lets in no other class.
        auto* simple = static_cast<CPhysicsElement_Simple*>(element.Get());
        if (simple->GetGridHandle() && simple->GetGridHandle()->Partitioner == Grid)
        {
            // The grid needs the handle to find the element, so the handle is deleted only
            // afterwards. Both steps must come before the grid itself is deleted, as the handle
            // refers to it.
            Grid->RemoveElement(*simple->GetGridHandle());
            simple->SetGridHandle(nullptr);
        }
        // An element can outlive the world. With the pointer cleared, a later move does not call
        // into a destroyed world.
        if (simple->GetPhysicsWorld() == this)
            simple->SetPhysicsWorld(nullptr);
    }
    delete Grid;
    CGameFramework::SceneGraphManager.UnregisterSceneGraph(this);
}

bool CPhysicsWorld_Simple::AddElement(CPhysicsElementBase& element)
{
    CPhysicsElement_Simple* simple = AsSimple(element, 113);
    if (!simple)
        return false;
    // Leaving the current world may drop the last other reference, and the element must survive
    // until the grid has taken it.
    CSmartPointer<CPhysicsElementBase> const keepAlive(&element);
    // Never listed twice: a component activated again, or one added before its level's world existed, arrives here
    // while still in a world.
    if (CPhysicsWorldBase* current = element.GetPhysicsWorld())
        current->RemoveElement(element);
    element.SetPhysicsWorld(this);
    // The new handle replaces one kept from an earlier stay in a world, which SetGridHandle
    // deletes.
    simple->SetGridHandle(Grid->AddElement(element));
    return simple->GetGridHandle() != nullptr;
}

bool CPhysicsWorld_Simple::RemoveElement(CPhysicsElementBase& element)
{
    CPhysicsElement_Simple* simple = AsSimple(element, 127);
    if (!simple)
        return false;
    // Read before the pointer is cleared below, because it decides whether there is anything to
    // take out of the grid.
    CPhysicsWorldBase* const current = element.GetPhysicsWorld();
    // An element of another world is not ours to take out.
    if (current && current != this)
        return false;
    // The grid's references may be the element's only ones.
    CSmartPointer<CPhysicsElementBase> const keepAlive(&element);
    element.SetPhysicsWorld(nullptr);
    // An element in no world counts as removed already: a second call returns true and leaves the
    // grid alone, although the element still holds its old handle.
    if (current && simple->GetGridHandle())
        return Grid->RemoveElement(*simple->GetGridHandle());
    return true;
}

bool CPhysicsWorld_Simple::UpdateElement(CPhysicsElementBase& element)
{
    CPhysicsElement_Simple* simple = AsSimple(element, 140);
    // A removed element keeps its handle, but must not be hashed back into the grid.
    if (!simple || element.GetPhysicsWorld() != this || !simple->GetGridHandle() ||
        simple->GetGridHandle()->Partitioner != Grid)
        return false;
    // Reached from the element's own Moved and SetBounds, so callers that change a pose need not
    // call it themselves.
    Grid->UpdateElement(*simple->GetGridHandle());
    return true;
}

unsigned int CPhysicsWorld_Simple::GetElementsInRadius(const C3DVector& centre, float radius,
                                                       CSpatialSearchResults<CPhysicsElementBase>& results) const
{
    SCOPE_TIMER(L"CPhysicsWorld_Simple::GetElementsInRadius");
    return Grid->GetElementsInRadius(centre, radius, results);
}

void CPhysicsWorld_Simple::GetElementsInRadii(const C3DVector* centres, const float* radii, unsigned int count,
                                              CSpatialSearchResults<CPhysicsElementBase>* const* results) const
{
    SCOPE_TIMER(L"CPhysicsWorld_Simple::GetElementsInRadii");
    Grid->GetElementsInRadii(centres, radii, count, results);
}

unsigned int CPhysicsWorld_Simple::GetElementsInBox(const C3DBox& box,
                                                    CSpatialSearchResults<CPhysicsElementBase>& results) const
{
    SCOPE_TIMER(L"CPhysicsWorld_Simple::GetElementsInBox");
    return Grid->GetElementsInBox(box, results);
}

unsigned int CPhysicsWorld_Simple::GetAllElements(CSpatialSearchResults<CPhysicsElementBase>& results) const
{
    return Grid->GetAllElements(results);
}

bool CPhysicsWorld_Simple::RayCast(const C3DVector& start, const C3DVector& end,
                                   CSpatialSearchResults<CPhysicsElementBase>& results) const
{
    return Grid->RayCast(start, end, results);
}

bool CPhysicsWorld_Simple::RayCast(CPhysicsRayBase& ray, CSpatialSearchResults<CPhysicsElementBase>& results) const
{
    return Grid->RayCast(ray, results);
}

bool CPhysicsWorld_Simple::RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const
{
    // One pad per thread, so casts on different threads never share it.
    thread_local std::unique_ptr<CMemScratchPad> pad;
    // Made on a thread's first cast and reused by its later ones; CastInto empties it before each
    // query.
    if (!pad)
        pad = std::make_unique<CMemScratchPad>(RayCastPadSize);
    bool hit = false;
    if (CastInto(*Grid, ray, *pad, result, hit))
        return hit;
    CLogOutput::Printf("WARNING: CPhysicsWorld_Simple::RayCast(): the query does not fit in its %u-byte scratch "
                       "pad; it runs again on the heap.\n",
                       RayCastPadSize);
    // Each try has room for four times as much; the last is far beyond any grid this world builds.
    for (unsigned int size = RayCastPadSize * 4; size <= (1u << 28); size *= 4)
    {
        // The size is at most 2 to the power 28 here, so the last multiplication gives at most 2
        // to the power 30 and does not overflow. Each pad is freed before the next, larger one is
        // made.
        CMemScratchPad heap(size);
        if (CastInto(*Grid, ray, heap, result, hit))
            return hit;
    }
    // If even the largest pad runs out, the cast is answered as a miss and result stays as the
    // caller passed it.
    return false;
}

void CPhysicsWorld_Simple::RenderDebug(EPhysicsDebugRenderFlags flags) const
{
    if (flags & PhysicsDebugRender_Grid)
    {
        const CColor colour(1.0f, 0.5f, 0.0f, 1.0f);
        const float ox = Grid->Origin.X;
        const float oy = Grid->Origin.Y;
        const float c = Grid->BoxSize;
        const int rows = Grid->NumBoxesY;
        const int columns = Grid->NumBoxesX;
        // The far edges are not drawn.
        for (int i = 0; i < rows; ++i)
            CDebugRender::DrawLine(C3DVector(ox, oy + i * c, 0.0f), C3DVector(ox + columns * c, oy + i * c, 0.0f),
                                   colour, false, nullptr);
        for (int i = 0; i < columns; ++i)
            CDebugRender::DrawLine(C3DVector(ox + i * c, oy, 0.0f), C3DVector(ox + i * c, oy + rows * c, 0.0f),
                                   colour, false, nullptr);
        // Cells that hold elements are marked with a diagonal cross.
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < columns; ++k)
            {
                // Cells are stored row by row: with 20 columns, column 3 of row 2 is entry 43.
                if (Grid->GridBoxes[static_cast<size_t>(k + r * columns)].Elements.empty())
                    continue;
                const float x0 = ox + k * c;
                const float y0 = oy + r * c;
                CDebugRender::DrawLine(C3DVector(x0, y0, 0.0f), C3DVector(x0 + c, y0 + c, 0.0f), colour, false,
                                       nullptr);
                CDebugRender::DrawLine(C3DVector(x0 + c, y0, 0.0f), C3DVector(x0, y0 + c, 0.0f), colour, false,
                                       nullptr);
            }
    }
    if (flags & PhysicsDebugRender_Elements)
    {
        CSceneGraph* sceneGraph = CGameFramework::SceneGraphManager.GetSceneGraph(this);
        // The elements draw into the scene graph registered for this world. Without one there is
        // nothing to draw into, and the grid part above has already run.
        if (!sceneGraph)
            return;
        for (const CPhysicsElementBase* element : Grid->AllElements)
            element->RenderDebug(*sceneGraph);
    }
}
