/*
 * Keeps a plane drawable in slot 0 of the graphic shape and sets its extents from width, length
 * and tile size. Changes go through SetSize, which also remembers width and length, so XML reading
 * can apply a new tile size to the last known size and writing can store the numbers.
 */
#include "framework/components/ObjectComponent_GraphicPlane.h"

#include "framework/graphics/GraphicsObject_Plane.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

CObjectComponent_GraphicPlane::~CObjectComponent_GraphicPlane() = default;

CGraphicsObjectBase* CObjectComponent_GraphicPlane::CreateDefaultGraphicsObject(unsigned int)
{
    // The member holds a reference, so the new plane survives until the caller puts it into a
    // slot.
    Plane = new CGraphicsObject_Plane();
    return Plane.Get();
}

void CObjectComponent_GraphicPlane::SetSize(float width, float length)
{
    auto* plane = dynamic_cast<CGraphicsObject_Plane*>(GetGraphicsObject(0));
    if (!plane)
    {
        plane = static_cast<CGraphicsObject_Plane*>(CreateDefaultGraphicsObject(0));
        SetGraphicsObject(plane, 0);
    }
    plane->SetExtents(C2DVector(0.0f, 0.0f), C2DVector(width, length));
    plane->SetHeight(0.0f);
    plane->SetTileSize(TileSize);
    Width = width;
    Length = length;
}

void CObjectComponent_GraphicPlane::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_GraphicShape::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Size"))
        {
            SetSize(child->getFloatAttribute("x", 0.0f), child->getFloatAttribute("y", 0.0f));
        }
        else if (child->hasTagName("Tiling"))
        {
            TileSize = child->getFloatAttribute("TileSize", TileSize);
            // Size and Tiling may come in either order: on a new component, Tiling 50 first sizes
            // the plane 0 by 0, then Size 400 by 300 applies those extents with tile size 50.
            SetSize(Width, Length);
        }
    }
}

void CObjectComponent_GraphicPlane::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_GraphicShape::WriteToXML(element, full);
    auto* size = new CXmlElement(CString("Size"));
    element.addChildElement(size);
    size->setAttribute(CString("x"), Width);
    size->setAttribute(CString("y"), Length);
    auto* tiling = new CXmlElement(CString("Tiling"));
    element.addChildElement(tiling);
    tiling->setAttribute(CString("TileSize"), TileSize);
}
