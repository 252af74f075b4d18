// 2D tile-map drawing: one quad per drawable cell, its texture rectangle pulled in, rows toward -y (toward +y in the
// UI group), the per-sheet materials, rebuilds on change notifications and on the dirty flag, and the XML.

#include "QuadReading.h"
#include "TileMapComponentSupport.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "support/LogLines.h"

#include <string>

namespace
{
// Each test builds a map, binds it with SetTileMapResource and lets Update or a map notification
// build the quads, which Quads and QuadCount read back from the component's tile list. Binding
// makes the per-sheet materials and attaching to an object makes the list, so both must have
// happened before a quad can be drawn. E is the inset, in texture units, on each side of a tile's
// rectangle: a tile from 0.25 to 0.5 is sampled from 0.25 + E to 0.5 - E.
const float E = 1.0f / 2048.0f;

// Both readers below dereference GetTileList(), so a test has to attach the component before it
// calls them; a bound but unattached component still has a null list.
class TileMapComponentTest : public TileMapWorldTest
{
protected:
    // 2 x 2 with sheets in slots 0 and 1: (0,0) sheet 1 tile 5; (1,0) sheet 0 tile 0, empty though sheet 0 has a
    // tile 0; (0,1) sheet 0 tile 1; (1,1) sheet 2, which does not exist.
    static CSmartPointer<CResourceObject_2DTileMap> NewMap()
    {
        // A CTile starts with the sheet slot, followed by the tile number in that sheet. Two of
        // the four cells can be drawn, so 2 is the count that a full build of this map gives.
        CSmartPointer<CResourceObject_2DTileMap> map(new CResourceObject_2DTileMap(CString("map")));
        map->SetSize(2, 2);
        map->SetTileSheet(0, NewSheet());
        map->SetTileSheet(1, NewSheet());
        map->SetTile(0, 0, CTile{1, 5, 0});
        map->SetTile(0, 1, CTile{0, 1, 0});
        map->SetTile(1, 1, CTile{2, 1, 0});
        return map;
    }
    // Batches are keyed by material, so the slot's material leads to its vertices. A slot without
    // a batch gives an empty vector, on which a test can assert the size.
    static std::vector<CReadQuad> Quads(const CObjectComponent_2DTileMap& component, unsigned int slot)
    {
        // The tile list's buffers are dynamic, so they read back only while locked.
        const auto& batches = component.GetTileList()->GetPrimitiveLists();
        const auto found = batches.find(component.GetMaterial(slot, 0));
        if (found == batches.end())
            return {};
        CVertexBuffer& vertices = found->second->QuadVertices;
        vertices.Lock();
        std::vector<CReadQuad> quads = ReadQuads(vertices);
        vertices.Unlock();
        return quads;
    }
    // Sums over the batches of all materials with four vertices to a quad, so two buffers of 4
    // vertices give 2. Asking for the size needs no lock, unlike reading the vertices in Quads.
    static size_t QuadCount(const CObjectComponent_2DTileMap& component)
    {
        size_t n = 0;
        for (const auto& entry : component.GetTileList()->GetPrimitiveLists())
            n += entry.second->QuadVertices.GetSize() / 4;
        return n;
    }
};
} // namespace

TEST_F(TileMapComponentTest, IsAGraphicShapeAndAMapListenerWithTwoEmptyEntries)
{
    CObjectComponent_2DTileMap* component = NewComponent();
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(Class_CObjectComponent_2DTileMap.IsA(Class_CObjectComponent_GraphicShape));
    EXPECT_NE(dynamic_cast<CTileMapChangeListener*>(component), nullptr);
    // The count is 2 even while both entries are null, so code that walks the entries must accept
    // null.
    EXPECT_EQ(component->GetNumGraphicsObjects(), 2u);
    EXPECT_EQ(component->GetGraphicsObject(0), nullptr);
    EXPECT_EQ(component->GetGraphicsObject(1), nullptr);
    EXPECT_EQ(component->GetTileSizeX(), 100.0f);
    EXPECT_EQ(component->GetTileSizeY(), 100.0f);
    // This component was not attached to an object, so the test has to free it itself.
    delete component;
}

TEST_F(TileMapComponentTest, BindingMakesOneUnculledLinearMaterialPerExistingSheet)
{
    // The shader file must exist before the bind, because binding makes the materials and the
    // check below expects their shader to come from this path.
    Folder.WriteFile("resources/shaders/default_unlit_fogoff.shd", "<object class='CResourceObject_Shader'/>");
    CSmartPointer<CResourceObject_2DTileMap> map = NewMap();
    map->SetTileSheet(3, NewSheet()); // slot 2 stays empty
    CObjectComponent_2DTileMap* component = NewComponent();
    CaptureStdoutOf([&] { component->SetTileMapResource(map.Get()); });
    // Binding marks the render data dirty but builds no quads itself.
    EXPECT_TRUE(component->IsRenderDataDirty());
    // The sheets lie around a gap, which shows that a material keeps the slot number of its sheet
    // instead of being packed: the third sheet answers to 3, and slot 2 has no material.
    for (unsigned int k : {0u, 1u, 3u})
    {
        SCOPED_TRACE(k);
        CResourceObject_Material* material = component->GetMaterial(k, 0);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetTexture(0, 0), map->GetTileSheet(k)->GetTexture());
        // Culling has to be off because rows can run toward either -y or +y with the same corner
        // order, which reverses the winding; with culling on, one of the two would vanish from the
        // viewer's side.
        EXPECT_FALSE(material->IsBackfaceCullingEnabled(0));
        EXPECT_EQ(material->GetFilterModeMin(0, 0), FILTER_Linear);
        EXPECT_EQ(material->GetFilterModeMag(0, 0), FILTER_Linear);
        EXPECT_EQ(material->GetFilterModeMip(0, 0), FILTER_Linear);
        ASSERT_NE(material->GetShaderResource(0), nullptr);
        EXPECT_NE(std::string(material->GetShaderResource(0)->GetFileSource().GetFullPathName().c_str())
                      .find("resources/shaders/default_unlit_fogoff.shd"),
                  std::string::npos);
    }
    EXPECT_EQ(component->GetMaterial(2, 0), nullptr);
    delete component;
}

TEST_F(TileMapComponentTest, DrawsOneInsetQuadPerDrawableCellWithRowsDownOrUpInTheUIGroup)
{
    // The same map is drawn for the default group and then for the UI group; the expected quads
    // differ in the sign of y and in nothing else.
    for (bool ui : {false, true})
    {
        SCOPED_TRACE(ui);
        CSmartPointer<CResourceObject_2DTileMap> map = NewMap();
        CObjectComponent_2DTileMap* component = NewComponent();
        if (ui)
            component->SetPriorityGroup(CString("PRIORITY_GROUP_UI"));
        CaptureStdoutOf([&] {
            component->SetTileMapResource(map.Get());
            // Width and height differ, so swapped axes would show up in the positions.
            component->SetTileSize(10.0f, 20.0f);
            Attach(*NewObject("Level"), component);
            component->Update(0.0f);
        });
        ASSERT_NE(component->GetTileList(), nullptr);
        // Update clears the flag once it has built the quads. Later updates then have no reason to
        // refill the list, so it must keep its contents after rendering.
        EXPECT_FALSE(component->IsRenderDataDirty());
        EXPECT_FALSE(component->GetTileList()->ClearAfterRender);
        EXPECT_EQ(component->GetTileList()->BufferType, VBOTYPE_Dynamic);
        // Only (0,0) with sheet 1 and (0,1) with sheet 0 are drawn.
        EXPECT_EQ(QuadCount(*component), 2u);
        // Row y covers s * 20 * y to s * 20 * (y + 1). With s = -1 the first row runs from 0 to
        // -20 and the second from -20 to -40.
        const float s = ui ? 1.0f : -1.0f;
        const std::vector<CReadQuad> first = Quads(*component, 1);
        ASSERT_EQ(first.size(), 1u);
        // The corners run from the cell's origin along y, across in x and back. The order does not
        // depend on s, so the smaller v stays at the edge where the row starts in both groups.
        const C3DVector a(0, 0, 0), b(0, s * 20, 0), c(10, s * 20, 0), d(10, 0, 0);
        EXPECT_EQ(first[0].Positions[0], a);
        EXPECT_EQ(first[0].Positions[1], b);
        EXPECT_EQ(first[0].Positions[2], c);
        EXPECT_EQ(first[0].Positions[3], d);
        // Tile 5: column 1, row 1 of the sheet.
        const C2DVector uv[4] = {C2DVector(0.25f + E, 0.5f + E), C2DVector(0.25f + E, 1.0f - E),
                                 C2DVector(0.5f - E, 1.0f - E), C2DVector(0.5f - E, 0.5f + E)};
        // A sheet here has four columns and two rows, so tile 5 is at column 5 % 4 = 1 and row 5 /
        // 4 = 1. Its rectangle is u 0.25 to 0.5 and v 0.5 to 1, each side then moved inward by E.
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ(first[0].UVs[k].X, uv[k].X);
            EXPECT_FLOAT_EQ(first[0].UVs[k].Y, uv[k].Y);
            EXPECT_EQ(first[0].Colors[k], CColor(1, 1, 1, 1));
        }
        // Slot 0 holds cell (0,1), one row further on, so y goes from s * 20 to s * 40. Two
        // opposite corners are enough to fix its place and size.
        const std::vector<CReadQuad> second = Quads(*component, 0);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second[0].Positions[0], C3DVector(0, s * 20, 0));
        EXPECT_EQ(second[0].Positions[2], C3DVector(10, s * 40, 0));
    }
}

TEST_F(TileMapComponentTest, RebuildsOnNotificationsOnceActiveAndANewSheetStaysUndrawnUntilRebound)
{
    CSmartPointer<CResourceObject_2DTileMap> map = NewMap();
    CObjectComponent_2DTileMap* component = NewComponent();
    CaptureStdoutOf([&] { component->SetTileMapResource(map.Get()); });
    // Before activation there is no list to build into.
    map->NotifyListeners();
    EXPECT_EQ(component->GetTileList(), nullptr);
    // Attaching activates the component. From here on a notification rebuilds the quads at once,
    // with no Update in between.
    CaptureStdoutOf([&] { Attach(*NewObject("Level"), component); });
    map->NotifyListeners();
    EXPECT_EQ(QuadCount(*component), 2u);

    // Setting a cell does not notify; pasting does.
    map->SetTile(1, 0, CTile{1, 2, 0});
    // Cell (1,0) now names a drawable tile, but the quads stay as they were last built until
    // something notifies or a dirty component is updated.
    EXPECT_EQ(QuadCount(*component), 2u);
    CResourceObject_2DTileMap patch(CString("patch"));
    patch.SetSize(1, 1);
    patch.SetTile(0, 0, CTile{1, 3, 0});
    // The 1 x 1 patch lands on cell (1,0) and replaces the tile just set there. Together with
    // (0,0) and (0,1) that makes three quads.
    map->PasteMap(1, 0, patch);
    EXPECT_EQ(QuadCount(*component), 3u);

    // Sheet 2 arrives after binding: notified, but it has no material yet.
    map->SetTileSheet(2, NewSheet());
    // Cell (1,1) names sheet 2, which now exists in the map. The component's materials date from
    // the bind, though, and a cell whose slot has no material is left out of the rebuild.
    EXPECT_EQ(QuadCount(*component), 3u);
    CaptureStdoutOf([&] {
        // Binding the map that is already bound still does its work: slot 2 gets its material and
        // the data turns dirty, so the update draws all four cells.
        component->SetTileMapResource(map.Get());
        component->Update(0.0f);
    });
    EXPECT_EQ(QuadCount(*component), 4u);
}

TEST_F(TileMapComponentTest, AnEmptyMapOrOneWithoutRowsDrawsNothing)
{
    // With 0 rows the map is 0 x 0; with 3 rows it is 4 x 3 and no cell has been set.
    for (unsigned int rows : {0u, 3u})
    {
        SCOPED_TRACE(rows);
        CSmartPointer<CResourceObject_2DTileMap> map(new CResourceObject_2DTileMap(CString("blank")));
        map->SetSize(rows ? 4 : 0, rows);
        // The sheet is present in both cases, so the missing quads are due to the cells and not to
        // a missing material.
        map->SetTileSheet(0, NewSheet());
        CObjectComponent_2DTileMap* component = NewComponent();
        CaptureStdoutOf([&] {
            component->SetTileMapResource(map.Get());
            Attach(*NewObject("Level"), component);
            component->Update(0.0f);
        });
        EXPECT_EQ(QuadCount(*component), 0u);
    }
}

TEST_F(TileMapComponentTest, ADeletedComponentOrAReboundOneHearsNothingFromItsOldMap)
{
    CSmartPointer<CResourceObject_2DTileMap> map = NewMap();
    CSmartPointer<CResourceObject_2DTileMap> other = NewMap();
    CObjectComponent_2DTileMap* component = NewComponent();
    CaptureStdoutOf([&] {
        component->SetTileMapResource(map.Get());
        Attach(*NewObject("Level"), component);
        component->Update(0.0f);
        // Rebinding has to take the component off the first map's listeners. No update follows, so
        // the two quads counted below are still those built before the rebind.
        component->SetTileMapResource(other.Get());
    });
    CResourceObject_2DTileMap patch(CString("patch"));
    patch.SetSize(2, 2);
    patch.Clear(1, 1);
    map->PasteMap(0, 0, patch);
    EXPECT_EQ(QuadCount(*component), 2u);

    CObjectComponent_2DTileMap* lone = NewComponent();
    // Binding alone registers the listener, even for a component that is not attached. The
    // destructor therefore has to unregister it, or the map would go on calling through a dangling
    // pointer.
    CaptureStdoutOf([&] { lone->SetTileMapResource(map.Get()); });
    delete lone;
    map->PasteMap(0, 0, patch); // ASan: nothing reaches the deleted component
}

TEST_F(TileMapComponentTest, ActivationLoadsTheDefaultShadowMaterialOnlyWithoutOne)
{
    // Activation loads the default from this path, so the file has to be written before the
    // component is attached.
    Folder.WriteFile("resources/basic/materials/flatcolor_multiply.mat",
                     "<object class=\"CResourceObject_Material\" name=\"flat\"/>");
    CObjectComponent_2DTileMap* component = NewComponent();
    CaptureStdoutOf([&] { Attach(*NewObject("Level"), component); });
    ASSERT_NE(component->GetShadowMaterial(), nullptr);
    EXPECT_NE(std::string(component->GetShadowMaterial()->GetFileSource().GetFullPathName().c_str())
                  .find("resources/basic/materials/flatcolor_multiply.mat"),
              std::string::npos);
    ASSERT_NE(component->GetLightingList(), nullptr);
    EXPECT_FALSE(component->GetLightingList()->ClearAfterRender);

    Folder.WriteFile("own.mat", "<object class=\"CResourceObject_Material\" name=\"own\"/>");
    CObjectComponent_2DTileMap* own = NewComponent();
    CaptureStdoutOf([&] {
        // The XML is read before attaching, so activation finds a shadow material in place and
        // keeps it, although the default file is still on disk.
        own->ReadFromXML(*Parse("<object><ShadowMaterial resource=\"own.mat\"/></object>"));
        Attach(*NewObject("Other"), own);
    });
    ASSERT_NE(own->GetShadowMaterial(), nullptr);
    EXPECT_NE(std::string(own->GetShadowMaterial()->GetFileSource().GetFullPathName().c_str()).find("own.mat"),
              std::string::npos);
}

TEST_F(TileMapComponentTest, XmlReadsTheMapAndSizesKeepsMissingSizesAndWritesEverything)
{
    CSmartPointer<CResourceObject_2DTileMap> map = NewMap();
    // The map goes to a file first, because the resource attribute is loaded by name.
    ASSERT_TRUE(map->WriteToFile(CFile(CString("level.tlmp"))));
    CObjectComponent_2DTileMap* component = NewComponent();
    CaptureStdoutOf([&] {
        // The element is spelled tilemap here and TileMap further down, and both spellings are
        // read.
        component->ReadFromXML(*Parse("<object><tilemap resource=\"level.tlmp\" TileSizeX=\"32\" TileSizeY=\"16\"/>"
                                      "<ShadowMaterial resource=\"missing.mat\"/></object>"));
    });
    ASSERT_NE(component->GetTileMapResource(), nullptr);
    EXPECT_EQ(component->GetTileMapResource()->GetWidth(), 2u);
    EXPECT_EQ(component->GetTileSizeX(), 32.0f);
    EXPECT_EQ(component->GetTileSizeY(), 16.0f);
    // A shadow material that cannot be loaded leaves the pointer null and does not stop the rest
    // of the element from being read.
    EXPECT_EQ(component->GetShadowMaterial(), nullptr);
    CResourceObject_2DTileMap* loaded = component->GetTileMapResource();

    // A map that does not load keeps the bound one; a missing size keeps its value; the element still dirties.
    component->Update(0.0f);
    const std::string output = CaptureStdoutOf([&] {
        component->ReadFromXML(*Parse("<object><TileMap resource=\"nothere.tlmp\" TileSizeX=\"50\"/></object>"));
    });
    // The start of the message and the file name are looked for separately, which leaves open what
    // stands before the name in the path.
    EXPECT_NE(output.find("WARNING: CResourceManager::LoadResource() '"), std::string::npos) << output;
    EXPECT_NE(output.find("nothere.tlmp"), std::string::npos) << output;
    EXPECT_EQ(component->GetTileMapResource(), loaded);
    EXPECT_EQ(component->GetTileSizeX(), 50.0f);
    EXPECT_EQ(component->GetTileSizeY(), 16.0f);
    EXPECT_TRUE(component->IsRenderDataDirty());

    CXmlElement written(CString("object"));
    component->WriteToXML(written, false);
    const std::string text = ToText(written);
    // The sizes come from two reads: 50 from the second, and 16 kept from the first because the
    // second left TileSizeY out.
    EXPECT_NE(text.find("<TileMap resource=\"level.tlmp\" TileSizeX=\"50.000000\" TileSizeY=\"16.000000\""),
              std::string::npos)
        << text;
    // The element is written even without a shadow material, with an empty resource attribute.
    EXPECT_NE(text.find("<ShadowMaterial resource=\"\""), std::string::npos) << text;

    CObjectComponent_2DTileMap* bare = NewComponent();
    CXmlElement plain(CString("object"));
    bare->WriteToXML(plain, false);
    EXPECT_NE(ToText(plain).find("<TileMap resource=\"\" TileSizeX=\"100.000000\" TileSizeY=\"100.000000\""),
              std::string::npos)
        << ToText(plain);
    delete bare;
    delete component;
}

// A size that is not a positive finite number would put every tile corner at infinity or NaN: it is refused with a
// warning and the size read before stays.
TEST_F(TileMapComponentTest, TileSizesThatAreNotPositiveAndFiniteKeepTheSizeBefore)
{
    // Each message shows the pair that was tried, with the current value standing in for an
    // attribute left out: TileSizeX='nan' after a read of 32 x 16 gives nan x 16.
    const struct
    {
        const char* Attributes;
        const char* Logged;
    } cases[] = {
        {"TileSizeX='nan'", "tile size nan x 16.000000 is not positive and finite; it stays 32.000000 x 16.000000."},
        {"TileSizeY='inf'", "tile size 32.000000 x inf is not positive and finite"},
        {"TileSizeX='-32' TileSizeY='16'", "tile size -32.000000 x 16.000000 is not positive and finite"},
        {"TileSizeX='0'", "tile size 0.000000 x 16.000000 is not positive and finite"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Attributes);
        // Each case starts from a new component set to 32 x 16. Those values differ from the
        // default of 100, so falling back to the default would not pass for keeping the size.
        CObjectComponent_2DTileMap* component = NewComponent();
        CaptureStdoutOf(
            [&] { component->ReadFromXML(*Parse("<object><TileMap TileSizeX='32' TileSizeY='16'/></object>")); });
        // The log is opened after the valid read, so the warning it must contain belongs to the
        // second one.
        CLogLines log;
        CaptureStdoutOf([&] {
            component->ReadFromXML(*Parse(std::string("<object><TileMap ") + c.Attributes + "/></object>"));
        });
        EXPECT_TRUE(log.Contains(std::string("WARNING: CObjectComponent_2DTileMap::ReadFromXML(): ") + c.Logged))
            << log.Text;
        EXPECT_EQ(component->GetTileSizeX(), 32.0f);
        EXPECT_EQ(component->GetTileSizeY(), 16.0f);
        delete component;
    }
}
