/*
 * Keeps one square in step with a component's stored sizes, facing choice and owner position. XML
 * and the initialisers fill the fields; CreateDefaultGraphicsObject turns the sizes into a square,
 * and every later step that touches the square first checks that it exists, so values may arrive
 * before it does. Activation settles how it lies, and owner moves place it. The static helpers use
 * no component state, so other code can build, read and write a square by the same rules.
 */
#include "framework/components/ObjectComponent_Billboard.h"

#include "framework/graphics/GraphicsObject_SimpleBillboard.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Billboard, &Class_CObjectComponent_GraphicShape)

CObjectComponent_Billboard::CObjectComponent_Billboard(const CIndexedString& name)
    : CObjectComponent_GraphicShape(name)
{
}

CObjectComponent_Billboard::~CObjectComponent_Billboard() = default;

CGraphicsObject_SimpleBillboard* CObjectComponent_Billboard::MakeSquare(float sizeX, float sizeY)
{
    auto* square = new CGraphicsObject_SimpleBillboard(Class_CGraphicsObject_SimpleBillboard.GetUniqueObjectName());
    square->SetSize(sizeX, sizeY);
    square->Position = C3DVector(0.0f, 0.0f, 0.0f);
    square->Rotation = CQuaternion();
    return square;
}

void CObjectComponent_Billboard::ReadSize(const CXmlElement& element, float& sizeX, float& sizeY,
                                          CGraphicsObject_SimpleBillboard* live)
{
    sizeX = element.getFloatAttribute("x", sizeX);
    // The fallback is the x just read, not the old sizeY: with x="50" and no y, a stored 100 by 80
    // becomes 50 by 50. With neither attribute the height still takes the stored width.
    sizeY = element.getFloatAttribute("y", sizeX);
    if (live)
        live->SetSize(sizeX, sizeY);
}

void CObjectComponent_Billboard::WriteSize(CXmlElement& element, float sizeX, float sizeY)
{
    auto* size = new CXmlElement(CString("Size"));
    element.addChildElement(size);
    size->setAttribute(CString("x"), sizeX);
    size->setAttribute(CString("y"), sizeY);
}

void CObjectComponent_Billboard::LayFlat(CGraphicsObject_SimpleBillboard& square)
{
    square.SetFixedAxes(true, C3DVector(0.0f, 1.0f, 0.0f), C3DVector(-1.0f, 0.0f, 0.0f));
}

CGraphicsObjectBase* CObjectComponent_Billboard::CreateDefaultGraphicsObject(unsigned int)
{
    // The smart pointer holds the new square, so the raw pointer handed back refers to an object
    // this component also keeps.
    Billboard = MakeSquare(SizeX, SizeY);
    return Billboard.Get();
}

void CObjectComponent_Billboard::OnActivate()
{
    CObjectComponent_GraphicShape::OnActivate();
    // CameraFacing is applied to the square here alone, so a value read from XML after activation
    // has no effect on it before the next activation.
    if (!CameraFacing && Billboard)
        LayFlat(*Billboard);
}

void CObjectComponent_Billboard::OnOwnerMove()
{
    if (Billboard)
        PlaceAtOwnerPosition(*Billboard);
}

void CObjectComponent_Billboard::SetColor(const CColor& color)
{
    if (Billboard)
        Billboard->SetColor(color);
    Color = color;
}

void CObjectComponent_Billboard::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_GraphicShape::ReadFromXML(element);
    CameraFacing = element.getBoolAttribute("CameraFacing", CameraFacing);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        // Before the square exists the pointer is null and only the two fields change; MakeSquare
        // picks them up later.
        if (child->hasTagName("Size"))
            ReadSize(*child, SizeX, SizeY, Billboard.Get());
        else if (child->hasTagName("Color"))
            CXmlUtil::ReadXMLColor(Color, *child);
    }
}

void CObjectComponent_Billboard::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_GraphicShape::WriteToXML(element, full);
    element.setAttribute(CString("CameraFacing"), CameraFacing);
    WriteSize(element, SizeX, SizeY);
    CXmlUtil::WriteXMLColor(element, Color, true, CString("Color"));
}
