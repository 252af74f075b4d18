// Graphic planes: the plane's size and tiling from XML in document order, its slot and its XML.

#include "framework/components/ObjectComponent_GraphicPlane.h"

#include "ComponentWorldSupport.h"
#include "framework/graphics/GraphicsObject_Plane.h"

#include <string>

namespace
{
// Checks that a graphic plane turns its size and tile size into a rectangle with repeating texture
// coordinates. The tests build the component from XML fragments whose order matters to the cases,
// rebuild the drawable's buffers and read back the far corner. The drawable in slot 0 and the
// component's own plane must be the same object, whether it came from a size, from a tiling or
// from activation.
class GraphicPlaneTest : public ComponentWorldTest
{
protected:
    CObjectComponent_GraphicPlane* NewPlane(const std::string& children = "")
    {
        auto* plane = dynamic_cast<CObjectComponent_GraphicPlane*>(Class_CObjectComponent_GraphicPlane.GetFactory()());
        // Without children no read takes place and the component has not been given a size. The
        // children are wrapped in one root element, which keeps their order.
        if (!children.empty())
            CaptureStdoutOf([&] { plane->ReadFromXML(*Parse("<object>" + children + "</object>")); });
        return plane;
    }
    // The far corner's position and texture coordinate after a rebuild.
    static void FarCorner(CGraphicsObject_Plane& plane, C3DVector& position, C2DVector& uv)
    {
        // The vertices are read straight after a rebuild, so they reflect the current size and
        // tiling. Vertex 3 is the corner opposite the origin, where position and texture
        // coordinate reach their largest values.
        plane.RebuildBuffers();
        const CVertexBuffer::ConstIterator corner(plane.GetVertexBuffer(), 3);
        position = corner.Position();
        const float* st = corner.TexCoord<float>(0);
        uv = C2DVector(st[0], st[1]);
    }
};
} // namespace

TEST_F(GraphicPlaneTest, SizeAndTilingInDocumentOrderSetTheRectangleAndItsRepeats)
{
    // The texture coordinate is the size divided by the tile size. The first case shows a default
    // tile of 200: 1000 / 200 = 5 and 500 / 200 = 2.5. With a tile of 250 read after the size it
    // is 4 and 2, so a later tiling still applies to a size already set. A missing y is 0.
    struct
    {
        const char* Xml;
        C3DVector Corner;
        C2DVector UV;
    } cases[] = {
        {"<Size x='1000' y='500'/>", C3DVector(1000, 500, 0), C2DVector(5.0f, 2.5f)},
        {"<Tiling TileSize='100'/><Size x='1000' y='500'/>", C3DVector(1000, 500, 0), C2DVector(10.0f, 5.0f)},
        {"<Size x='1000' y='500'/><Tiling TileSize='250'/>", C3DVector(1000, 500, 0), C2DVector(4.0f, 2.0f)},
        {"<Size x='300'/>", C3DVector(300, 0, 0), C2DVector(1.5f, 0.0f)},
        {"<Tiling TileSize='50'/>", C3DVector(0, 0, 0), C2DVector(0.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Xml);
        CObjectComponent_GraphicPlane* component = NewPlane(c.Xml);
        CGraphicsObject_Plane* plane = component->GetPlane();
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(component->GetGraphicsObject(0), plane);
        C3DVector corner;
        C2DVector uv;
        FarCorner(*plane, corner, uv);
        EXPECT_EQ(corner, c.Corner);
        EXPECT_EQ(uv, c.UV);
        delete component;
    }
}

TEST_F(GraphicPlaneTest, AnotherKindOfDrawableInSlotZeroIsReplacedByAPlane)
{
    CObjectComponent_GraphicPlane* component = NewPlane();
    EXPECT_EQ(component->GetName().GetString().substr(0, 30), CString("CObjectComponent_GraphicShape_"));
    component->SetGraphicsObject(new CGraphicsObjectBase(Class_CGraphicsObjectBase.GetUniqueObjectName()), 0);
    // Slot 0 holds a drawable that is not a plane and cannot take a size, so setting the size puts
    // a plane in its place.
    component->SetSize(20.0f, 10.0f);
    auto* plane = dynamic_cast<CGraphicsObject_Plane*>(component->GetGraphicsObject(0));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane, component->GetPlane());
    Attach(*NewObject("Ground"), component);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*plane));
    // Activation keeps the sized plane rather than making another.
    EXPECT_EQ(component->GetGraphicsObject(0), plane);
}

TEST_F(GraphicPlaneTest, APlaneWithoutSizeComesFromActivationAndTheXmlRoundTrips)
{
    // Neither a size nor a tiling was given here, so the plane can only have been made by the
    // activation during the attach.
    CObjectComponent_GraphicPlane* bare = Attach(*NewObject("Bare"), NewPlane());
    ASSERT_NE(bare->GetPlane(), nullptr);
    EXPECT_EQ(bare->GetGraphicsObject(0), bare->GetPlane());

    // The tiling stands before the size on purpose: a later size must not reset the tile size of
    // 40 to its default.
    CObjectComponent_GraphicPlane* sized = NewPlane("<Tiling TileSize='40'/><Size x='12' y='8'/>");
    CXmlElement written(CString("object"));
    sized->WriteToXML(written, true);
    CObjectComponent_GraphicPlane* copy = NewPlane();
    CaptureStdoutOf([&] { copy->ReadFromXML(written); });
    EXPECT_EQ(copy->GetWidth(), 12.0f);
    EXPECT_EQ(copy->GetLength(), 8.0f);
    EXPECT_EQ(copy->GetTileSize(), 40.0f);
    delete sized;
    delete copy;
}
