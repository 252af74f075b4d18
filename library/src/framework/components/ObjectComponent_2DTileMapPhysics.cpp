/*
 * Turns the blocking cells of a tile map into 2D collision lines and hands them to the inherited
 * physics element as one primitive. Setting another map, or a change reported by the map, only
 * raises CollisionStale. BuildCollisionData does the work, either from OnActivate when the flag is
 * up or straight from ReadFromXML when an element changed the map or a size. The component listens
 * to one map at a time, so each registration has to be undone before the map pointer is replaced
 * or the component goes.
 */
#include "framework/components/ObjectComponent_2DTileMapPhysics.h"

#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Line.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsPrimitiveBase.h"
#include "framework/physics/ResourceObject_CollisionMesh2D.h"

#include <cmath>
#include <vector>

namespace
{
// How far the collision squares sit above the drawn cells, in cell heights.
const float CollisionShift = 0.15f;

// Bit 0 of the sheet's tile flags decides: flags 3 block, flags 2 do not. The flags come from the
// sheet, not from the copy in the cell, and a cell whose sheet slot is empty does not block.
bool IsBlocking(const CResourceObject_2DTileMap& map, const CResourceObject_2DTileMap::CTile& cell)
{
    const CResourceObject_2DTileSheet* sheet = map.GetTileSheet(cell.SheetIndex);
    return sheet && (sheet->GetTileFlags(cell.TileIndex) & 1) != 0;
}
} // namespace

CObjectComponent_2DTileMapPhysics::CObjectComponent_2DTileMapPhysics(const CIndexedString& name)
    : CObjectComponent_Physics(name)
{
}

CObjectComponent_2DTileMapPhysics::~CObjectComponent_2DTileMapPhysics()
{
    // The map can outlive this component and would keep calling a destroyed listener.
    if (TileMap)
        TileMap->UnregisterChangeListener(this);
}

void CObjectComponent_2DTileMapPhysics::SetTileMapResource(CResourceObject_2DTileMap* map)
{
    // Setting the same map again neither registers twice nor marks the collision stale.
    if (map == TileMap.Get())
        return;
    // This comes before the assignment, which may release the last reference to the old map.
    if (TileMap)
        TileMap->UnregisterChangeListener(this);
    TileMap = map;
    if (map)
        map->RegisterChangeListener(this);
    CollisionStale = true;
}

void CObjectComponent_2DTileMapPhysics::SetTileSize(float x, float y)
{
    // A new size counts from the next BuildCollisionData on; unlike a new map, it does not raise
    // CollisionStale.
    TileSizeX = x;
    TileSizeY = y;
}

C3DVector CObjectComponent_2DTileMapPhysics::GetCollisionOffset() const
{
    // Must stay the same shift as "o" in BuildCollisionData; with a tile height of 200 it is 30.
    return C3DVector(0.0f, CollisionShift * TileSizeY, 0.0f);
}

void CObjectComponent_2DTileMapPhysics::OnTileMapChange(CResourceObject_2DTileMap*)
{
    CollisionStale = true;
}

void CObjectComponent_2DTileMapPhysics::BuildCollisionData()
{
    // Without a map the previous mesh, the primitive and the stale flag stay as they are.
    if (!TileMap)
        return;
    const CResourceObject_2DTileMap& map = *TileMap;
    const float w = TileSizeX;
    const float h = TileSizeY;
    const float o = CollisionShift * h;
    std::vector<C2DLine> lines;
    for (unsigned int i = 0; i < map.GetHeight(); ++i)
    {
        // Rows run downwards. With h = 200 the shift is 30, so row 0 spans 30 to -170 and row 1
        // spans -170 to -370.
        const float top = -static_cast<float>(i) * h + o;
        const float bottom = -static_cast<float>(i + 1) * h + o;
        for (unsigned int j = 0; j < map.GetWidth(); ++j)
        {
            if (!IsBlocking(map, map.GetTile(j, i)))
                continue;
            const float left = static_cast<float>(j) * w;
            const float right = static_cast<float>(j + 1) * w;
            // Neighbouring cells are not merged: two blocking cells side by side give eight lines,
            // their common edge twice.
            lines.push_back(C2DLine(C2DVector(left, top), C2DVector(right, top)));
            lines.push_back(C2DLine(C2DVector(left, top), C2DVector(left, bottom)));
            lines.push_back(C2DLine(C2DVector(right, top), C2DVector(right, bottom)));
            lines.push_back(C2DLine(C2DVector(left, bottom), C2DVector(right, bottom)));
        }
    }
    // The old primitive looks at the old mesh, so that mesh stays until the primitive has gone.
    CSmartPointer<CResourceObject_CollisionMesh2D> previous = CollisionMesh;
    CollisionMesh = new CResourceObject_CollisionMesh2D(lines);

    CGameComponent_PhysicsSystem* system = GetPhysicsSystem();
    if (!system)
        system = PhysicsSystemOf(CGameFramework::Game.Get());
    CPhysicsPrimitiveBase* primitive = system ? system->Create2DLinesPrimitive(*CollisionMesh) : nullptr;
    if (PhysicsElement)
    {
        // The old primitive goes first, so that the new one takes index 0, where the next rebuild
        // looks for it.
        PhysicsElement->RemovePrimitive(0);
        if (primitive)
            PhysicsElement->AddPrimitive(*primitive);
        PhysicsElement->SetFlag(CPhysicsElementBase::Flag_BlocksPathBuilding, true);
    }
    else
    {
        // No element takes the primitive over, so it is still owned here.
        delete primitive;
    }
    CollisionStale = false;
}

void CObjectComponent_2DTileMapPhysics::OnActivate()
{
    CObjectComponent_Physics::OnActivate();
    if (!CollisionStale)
        return;
    BuildCollisionData();
    // The physics activation leaves out an element without primitives; one built just now must still collide.
    if (GetOwner() && PhysicsElement && !PhysicsElement->GetPhysicsWorld() && !PhysicsElement->GetPrimitives().empty())
        AddToPhysicsSystem();
}

float CObjectComponent_2DTileMapPhysics::ReadTileSize(const CXmlElement& child, const char* name, float current)
{
    const float size = child.getFloatAttribute(CString(name), current);
    // Besides spoiling the lines, a NaN would differ from itself in ReadFromXML's comparison and
    // force a rebuild each time.
    if (std::isfinite(size))
        return size;
    CLogOutput::OutputString(CString::Printf("WARNING: CObjectComponent_2DTileMapPhysics: %s is not a number; keeping %f.\n",
                                             name, static_cast<double>(current)));
    return current;
}

void CObjectComponent_2DTileMapPhysics::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_Physics::ReadFromXML(element);
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName(CString("TileMap")))
            continue;
        // The state before the element is kept so that a new map and two new sizes together cost
        // one rebuild.
        CResourceObject_2DTileMap* const mapBefore = TileMap.Get();
        const float sizeXBefore = TileSizeX;
        const float sizeYBefore = TileSizeY;
        const CString path = child->getStringAttribute(CString("Resource"), CString::EmptyString);
        if (!path.empty())
        {
            // The cast gives null both for a failed load and for a resource of another class.
            auto* loaded = dynamic_cast<CResourceObject_2DTileMap*>(
                CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_2DTileMap, true));
            if (loaded)
                SetTileMapResource(loaded);
            else
                CLogOutput::OutputString(CString("WARNING: CObjectComponent_2DTileMapPhysics: tile map '") + path +
                                         "' did not load; keeping the current one.\n");
        }
        TileSizeX = ReadTileSize(*child, "TileSizeX", TileSizeX);
        TileSizeY = ReadTileSize(*child, "TileSizeY", TileSizeY);
        // An element that repeats the current values builds nothing; a stale mark from earlier
        // then waits for OnActivate.
        if (TileMap.Get() != mapBefore || TileSizeX != sizeXBefore || TileSizeY != sizeYBefore)
            BuildCollisionData();
    }
}

void CObjectComponent_2DTileMapPhysics::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_Physics::WriteToXML(element, full);
    auto* child = new CXmlElement(CString("TileMap"));
    child->setAttribute(CString("resource"),
                        TileMap ? TileMap->GetFileSource().GetRelativePathName(false) : CString::EmptyString);
    child->setAttribute(CString("TileSizeX"), TileSizeX);
    child->setAttribute(CString("TileSizeY"), TileSizeY);
    element.addChildElement(child);
}
