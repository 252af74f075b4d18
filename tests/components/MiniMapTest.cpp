// Mini-maps: a settings component makes a map for its level, object components register with it at begin play, and
// a widget draws the map's picture with one icon per object at its place within the map's box.

#include "framework/UI/MiniMapManager.h"
#include "framework/UI/MiniMapWidget.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/ObjectComponent_MiniMapObject.h"
#include "framework/components/ObjectComponent_MiniMapSettings.h"
#include "framework/graphics/GraphicsObject_PrimitiveListBase.h"
#include "framework/graphics/ResourceObject_Texture.h"

#include "ComponentWorldSupport.h"

#include <memory>
#include <vector>

namespace
{
// Stands in for a real primitive list and keeps what a widget draws. Quads and Materials run in
// parallel: entry i of one belongs to entry i of the other, which is how Icons later tells icons
// from the background. The material pointers are not owning.
class CQuadList : public CGraphicsObject_PrimitiveListBase
{
public:
    CQuadList() : CGraphicsObject_PrimitiveListBase(CIndexedString("quads", CIndexedString::NoNumber)) {}
    void AddQuadPrimitive(const CQuadPrimitive& quad, CResourceObject_Material& material) override
    {
        Quads.push_back(quad);
        Materials.push_back(&material);
    }
    // Triangles and point sprites are dropped, so a widget that drew its icons with them would
    // look empty to these tests.
    void AddTrianglePrimitive(const CTrianglePrimitive&, CResourceObject_Material&) override {}
    void AddPointSpritePrimitive(const CPointSpritePrimitive&, CResourceObject_Material&) override {}
    // Both lists are emptied together, or their indices would no longer match.
    void ClearAllBuffers() override
    {
        Quads.clear();
        Materials.clear();
    }
    using CGraphicsObject_PrimitiveListBase::AddQuadPrimitive;
    std::vector<CQuadPrimitive> Quads;
    std::vector<CResourceObject_Material*> Materials;
};

// Shared pixel data, large enough for the biggest texture used here: 32 by 16 texels of 4 bytes,
// 2048 bytes. A larger texture in NewMaterial would read past the end unless this grows too.
unsigned char Texels[32 * 16 * 4];

// A material whose pass 0, stage 0 has a texture of that size.
CResourceObject_Material* NewMaterial(const char* name, unsigned width, unsigned height)
{
    auto* texture = new CResourceObject_Texture(CString(name));
    // The length is in bytes: a 16 by 8 icon takes 16 * 8 * 4 = 512 of them.
    CImageData level(width * height * 4, Texels);
    texture->SetImageData(level, width, height, PF_RGBA8888, false);
    auto* material = new CResourceObject_Material(CString(name));
    material->SetTexture(texture, 0, 0);
    // Red, green and blue differ, so a test can see that the material's colour reaches the quads;
    // the flip test looks for green 0.5.
    material->SetDiffuseColor(CColor(1.0f, 0.5f, 0.25f, 1.0f), 0);
    return material;
}

// The usual order in a test is AddMap, AddIcon, begin play on the world, AddWidget, Update on the
// widget, then Build. Icons join the map at begin play and the widget finds its map in Update, so
// drawing before either step shows no icons.
class MiniMapTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the manager is added to its Game.
        ComponentWorldTest::SetUp();
        if (WithManager)
        {
            Manager = new CMiniMapManager(CIndexedString("minimaps", CIndexedString::NoNumber));
            Game->AddGameComponent(*Manager, CGameComponent::eScopeGame);
        }
        // The sizes are not square and differ from each other, so swapped sides or the wrong
        // texture would change the measured icon size.
        Icon = NewMaterial("icon", 16, 8);
        Picture = NewMaterial("picture", 32, 16);
        Screen = new CUIScreen(CString("hud"));
        // The resolution against which icon sizes are checked: 16 texels come out as 16 / 480 of
        // the width, 8 as 8 / 320 of the height.
        Screen->SetRenderResolution(C2DVector(480.0f, 320.0f));
    }
    void TearDown() override
    {
        // The screen, which holds the widgets, is let go before the base fixture takes down what
        // they were used with.
        Screen = nullptr;
        ComponentWorldTest::TearDown();
    }

    // A map "m" over x 0..100, y 0..50, made by a settings component whose bounds come from a named object.
    CObjectComponent_MiniMapSettings* AddMap(const char* name = "m")
    {
        // The area has to exist before the settings are read, because the XML refers to it by
        // name.
        CWorldObject* area = NewObject("area");
        area->SetBounds(C3DBox(C3DVector(0, 0, -5), C3DVector(100, 50, 5)));
        CWorldObject* holder = NewObject("mapholder");
        auto* settings = new CObjectComponent_MiniMapSettings(CIndexedString("settings", CIndexedString::NoNumber));
        CaptureStdoutOf([&] {
            settings->ReadFromXML(*Parse(std::string("<object map='") + name +
                                         "'><BoundsObject reference_name='area'/></object>"));
        });
        // Set after the read and before the attach: the map is already there, with this picture,
        // when AddMap returns.
        settings->Material = Picture;
        return Attach(*holder, settings);
    }
    // The icon is attached but not yet on the map; that takes a begin play, from the world or
    // called by hand. Name and material are set first, and a test may still change them before
    // that.
    CObjectComponent_MiniMapObject* AddIcon(const C3DVector& at, int priority = 0, float scale = 1.0f)
    {
        CWorldObject* object = NewObject("marker");
        object->SetPosition(at);
        auto* icon = new CObjectComponent_MiniMapObject(CIndexedString("icon", CIndexedString::NoNumber));
        icon->MapName = CString("m");
        icon->Material = Icon;
        icon->Priority = priority;
        icon->Scale = scale;
        return Attach(*object, icon);
    }
    CMiniMapWidget* AddWidget(bool flipX = false, bool flipY = false)
    {
        auto* widget = new CMiniMapWidget(CString("map"));
        widget->MapName = CString("m");
        widget->FlipX = flipX;
        widget->FlipY = flipY;
        // Widgets add up on the one screen, but Build draws just the widget it is given, so
        // earlier ones do not disturb the counts.
        Screen->AddChild(widget, -1);
        return widget;
    }
    // The widget across the whole screen; returns its size in rendering units.
    C2DVector Build(CMiniMapWidget& widget, CQuadList& list)
    {
        CWidgetRenderSettings settings;
        settings.Box = C3DBox(C3DVector(0, 0, 0), C3DVector(480, 320, 0));
        // Read at the time of the call, so a widget that should show the map's picture needs its
        // Update before Build.
        settings.Material = widget.GetMaterial();
        settings.Color = CColor(1, 1, 1, 1);
        // Starting empty makes the counts after a Build belong to that Build alone.
        list.ClearAllBuffers();
        widget.BuildRenderData(list, settings, settings);
        // Quads come out in rendering units, not in the 480 by 320 of the box, so the size to
        // compare with goes through the screen's own transform.
        const C3DBox placed = Screen->TransformBoundsForRendering(settings.Box);
        return C2DVector(placed.Size.X, placed.Size.Y);
    }
    static C2DVector Centre(const CQuadPrimitive& quad)
    {
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre.
        return C2DVector((quad.Positions[0].X + quad.Positions[2].X) * 0.5f,
                         (quad.Positions[0].Y + quad.Positions[2].Y) * 0.5f);
    }
    // The icon quads: those with the icon material.
    static std::vector<CQuadPrimitive> Icons(const CQuadList& list, const CResourceObject_Material* icon)
    {
        // Drawing order is kept, so the icons come back in the order they joined the map and tests
        // can index them by their AddIcon calls.
        std::vector<CQuadPrimitive> icons;
        for (size_t i = 0; i < list.Quads.size(); ++i)
            if (list.Materials[i] == icon)
                icons.push_back(list.Quads[i]);
        return icons;
    }

    // Read in SetUp, so a derived fixture has to change it in its constructor; later is too late.
    bool WithManager = true;
    // Stays null when WithManager is false, so tests on that fixture must not use it.
    CMiniMapManager* Manager = nullptr;
    CSmartPointer<CResourceObject_Material> Icon;
    CSmartPointer<CResourceObject_Material> Picture;
    CSmartPointer<CUIScreen> Screen;
};

// The same fixture with no manager in the game, for components and widgets that find none to talk
// to.
class MiniMapWithoutManagerTest : public MiniMapTest
{
protected:
    MiniMapWithoutManagerTest() { WithManager = false; }
};
} // namespace

// Follows one map from its making to its removal. The settings make it when attached, but its list
// of objects stays empty until begin play.
TEST_F(MiniMapTest, TheLevelMakesTheMapAndTheObjectsJoinItAtBeginPlay)
{
    CObjectComponent_MiniMapSettings* settings = AddMap();
    CMiniMap* map = Manager->GetMiniMap(CString("m"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Material.Get(), Picture.Get());
    CObjectComponent_MiniMapObject* first = AddIcon(C3DVector(10, 10, 0));
    CObjectComponent_MiniMapObject* second = AddIcon(C3DVector(20, 20, 0));
    EXPECT_TRUE(map->Objects.empty());

    TheWorld->OnBeginPlay();
    // These numbers come from the object "area", reached through the name in the settings' XML.
    EXPECT_FLOAT_EQ(map->Bounds.Min.X, 0.0f);
    EXPECT_FLOAT_EQ(map->Bounds.Size.X, 100.0f);
    EXPECT_FLOAT_EQ(map->Bounds.Size.Y, 50.0f);
    ASSERT_EQ(map->Objects.size(), 2u);
    // Objects are listed in the order they were added to the world.
    EXPECT_EQ(map->Objects[0].Get(), first);
    EXPECT_EQ(map->Objects[1].Get(), second);

    // Deactivated: off the map, and not back on activation alone.
    first->Activate(false);
    first->Activate(true);
    ASSERT_EQ(map->Objects.size(), 1u);
    EXPECT_EQ(map->Objects[0].Get(), second);

    // An object whose map does not exist at its begin play is never registered.
    CObjectComponent_MiniMapObject* stray = AddIcon(C3DVector(0, 0, 0));
    // AddIcon has set the name "m", so it is replaced before begin play. The world's begin play is
    // already over, hence the direct call.
    stray->MapName = CString("elsewhere");
    stray->OnBeginPlay();
    EXPECT_EQ(map->Objects.size(), 1u);

    // Deactivating the settings takes the map away from the manager, so the map pointer above is
    // not used after this.
    settings->Activate(false);
    EXPECT_EQ(Manager->GetMiniMap(CString("m")), nullptr);
}

TEST_F(MiniMapTest, WithoutABoundsObjectTheWorldsBoundsAreTaken)
{
    CWorldObject* rock = NewObject("rock");
    rock->SetBounds(C3DBox(C3DVector(-10, -20, 0), C3DVector(30, 40, 1)));
    CWorldObject* holder = NewObject("holder");
    auto* settings = Attach(*holder, new CObjectComponent_MiniMapSettings(CIndexedString("s", CIndexedString::NoNumber)));
    // Here the name is set after the attach, unlike in AddMap, so the component is activated by
    // hand once it has one.
    settings->MapName = CString("m");
    settings->Activate(true);
    // Brings the rock's box into the world's bounds before begin play, so that the map can take it
    // over.
    TheWorld->CalculateBounds();
    TheWorld->OnBeginPlay();
    CMiniMap* map = Manager->GetMiniMap(CString("m"));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->Bounds.Valid);
    EXPECT_FLOAT_EQ(map->Bounds.Min.X, -10.0f);
    EXPECT_FLOAT_EQ(map->Bounds.Max.Y, 40.0f);
}

// The corner with the greatest x and least y lands at (0, 0) of the widget when nothing is
// flipped. FlipX moves it to the far side in u and FlipY in v, independently: with FlipX alone it
// is expected at (size.X, 0). The centre stays where it is in the four cases.
TEST_F(MiniMapTest, IconsArePlacedWithinTheMapsBoxUnderEveryFlip)
{
    AddMap();
    AddIcon(C3DVector(100, 0, 0));  // (max.x, min.y)
    AddIcon(C3DVector(50, 25, 0));  // the centre
    TheWorld->OnBeginPlay();
    const struct
    {
        bool FlipX, FlipY;
        float CornerU, CornerV;
    } cases[] = {{false, false, 0, 0}, {true, true, 1, 1}, {true, false, 1, 0}, {false, true, 0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.FlipX << c.FlipY);
        CMiniMapWidget* widget = AddWidget(c.FlipX, c.FlipY);
        // Update is what binds the widget to its map and takes over the picture; the checks below
        // depend on it.
        widget->Update(0.1f);
        ASSERT_NE(widget->GetMap(), nullptr);
        // The map's picture, stretched, is the widget's material now, with its own depth settings.
        EXPECT_EQ(widget->GetMaterial(), Picture.Get());
        // The material is shared with the map, so showing it in a widget must leave its depth
        // writing as it was.
        EXPECT_TRUE(Picture->IsDepthWriteEnabled(0));
        EXPECT_TRUE(widget->RenderDirty);
        CQuadList list;
        const C2DVector size = Build(*widget, list);
        const std::vector<CQuadPrimitive> icons = Icons(list, Icon.Get());
        ASSERT_EQ(icons.size(), 2u);
        EXPECT_NEAR(Centre(icons[0]).X, c.CornerU * size.X, 1e-5f);
        EXPECT_NEAR(Centre(icons[0]).Y, c.CornerV * size.Y, 1e-5f);
        EXPECT_NEAR(Centre(icons[1]).X, size.X / 2, 1e-5f);
        EXPECT_NEAR(Centre(icons[1]).Y, size.Y / 2, 1e-5f);
        // As many screen pixels as the texture has, corners and colour in the quad's order.
        EXPECT_NEAR(icons[0].Positions[2].X - icons[0].Positions[0].X, 16.0f / 480.0f, 1e-6f);
        EXPECT_NEAR(icons[0].Positions[1].Y - icons[0].Positions[0].Y, 8.0f / 320.0f, 1e-6f);
        // Together these fix the corner order: 0 and 1 share an x, 0 and 3 share a y, and 2 is
        // opposite 0. Texture v is 1 at corner 1 and u is 1 at corner 3.
        EXPECT_FLOAT_EQ(icons[0].Positions[3].Y, icons[0].Positions[0].Y);
        EXPECT_FLOAT_EQ(icons[0].TexCoords[1].Y, 1.0f);
        EXPECT_FLOAT_EQ(icons[0].TexCoords[3].X, 1.0f);
        // Build draws with white, so the 0.5 comes from the icon material's own colour.
        EXPECT_FLOAT_EQ(icons[0].Colors[2].g, 0.5f);
        // The background is drawn too.
        EXPECT_EQ(Icons(list, Picture.Get()).size(), 1u);
    }
}

// The expected depths follow -0.1 - 0.05 * Priority: 0 gives -0.1, 2 gives -0.2 and -2 gives 0.
// Scale multiplies the texture's size, so 2 makes a 16 texel icon 32 / 480 wide.
TEST_F(MiniMapTest, PriorityGivesDepthAndScaleGivesSize)
{
    AddMap();
    const struct
    {
        int Priority;
        float Scale, Depth;
    } cases[] = {{0, 1.0f, -0.1f}, {2, 2.0f, -0.2f}, {-2, 0.5f, 0.0f}};
    for (const auto& c : cases)
        AddIcon(C3DVector(50, 25, 0), c.Priority, c.Scale);
    TheWorld->OnBeginPlay();
    CMiniMapWidget* widget = AddWidget();
    widget->Update(0.1f);
    CQuadList list;
    Build(*widget, list);
    const std::vector<CQuadPrimitive> icons = Icons(list, Icon.Get());
    ASSERT_EQ(icons.size(), 3u);
    // Matching icons to cases by index also shows that priority changes the depth and not the
    // drawing order.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(icons[i].Positions[0].Z, cases[i].Depth, 1e-6f) << i;
        EXPECT_NEAR(icons[i].Positions[2].X - icons[i].Positions[0].X, 16.0f / 480.0f * cases[i].Scale, 1e-6f) << i;
    }
}

TEST_F(MiniMapTest, TwiceRegisteredDrawsTwiceAndDestroyedOrUntexturedIconsAreSkipped)
{
    AddMap();
    CObjectComponent_MiniMapObject* twice = AddIcon(C3DVector(10, 10, 0));
    AddIcon(C3DVector(20, 10, 0));
    CObjectComponent_MiniMapObject* bare = AddIcon(C3DVector(30, 10, 0));
    bare->Material = nullptr;
    TheWorld->OnBeginPlay();
    // A second begin play registers the component again without looking for an earlier entry. The
    // list is now twice, the plain icon, bare, twice: four entries.
    twice->OnBeginPlay();
    CMiniMap* map = Manager->GetMiniMap(CString("m"));
    ASSERT_EQ(map->Objects.size(), 4u);

    CMiniMapWidget* widget = AddWidget();
    widget->Update(0.1f);
    CQuadList list;
    Build(*widget, list);
    // Two for the doubled icon and one for the plain one; bare has no material and the widget no
    // default yet.
    EXPECT_EQ(Icons(list, Icon.Get()).size(), 3u);

    // Removed: its deactivation takes the first entry off, and its end leaves the other as a null that is passed over.
    CaptureStdoutOf([&] { twice->GetOwner()->RemoveObjectComponent(*twice, true); });
    // What is left is the plain icon, bare and the null. The null keeps its place, so code walking
    // the list has to test each entry.
    ASSERT_EQ(map->Objects.size(), 3u);
    EXPECT_EQ(map->Objects[2].Get(), nullptr);
    Build(*widget, list);
    EXPECT_EQ(Icons(list, Icon.Get()).size(), 1u);

    // The widget's default icon stands in for a missing one; an icon material without a texture is skipped.
    CSmartPointer<CResourceObject_Material> fallback = NewMaterial("fallback", 4, 4);
    // Takes effect at the next Build without another Update, and applies to bare alone, as the
    // plain icon has its own material.
    widget->DefaultIconMaterial = fallback;
    Build(*widget, list);
    EXPECT_EQ(Icons(list, fallback.Get()).size(), 1u);
    // An icon's size is taken from its texture, so a material without one gives nothing to draw.
    widget->DefaultIconMaterial = new CResourceObject_Material(CString("untextured"));
    Build(*widget, list);
    // The picture and the one textured icon.
    EXPECT_EQ(list.Quads.size(), 2u);
}

TEST_F(MiniMapTest, ABoxWithoutSizeDrawsNoIcons)
{
    AddMap();
    AddIcon(C3DVector(10, 10, 0));
    TheWorld->OnBeginPlay();
    // Replaced after begin play, which fills in the bounds. Both x limits are 5, so the width is 0
    // and a place within it cannot be worked out by division.
    Manager->GetMiniMap(CString("m"))->Bounds = C3DBox(C3DVector(5, 0, 0), C3DVector(5, 50, 0));
    CMiniMapWidget* widget = AddWidget();
    widget->Update(0.1f);
    CQuadList list;
    Build(*widget, list);
    EXPECT_TRUE(Icons(list, Icon.Get()).empty());
}

// Replacing and removing differ: a widget keeps a map that was replaced under the same name, but
// loses a removed one at once.
TEST_F(MiniMapTest, AReplacedMapLivesOnInItsWidgetAndARemovedOneLeavesTheBackground)
{
    AddMap();
    AddIcon(C3DVector(10, 10, 0));
    TheWorld->OnBeginPlay();
    CMiniMapWidget* early = AddWidget();
    early->Update(0.1f);
    CMiniMap* first = early->GetMap();
    ASSERT_NE(first, nullptr);

    Manager->AddMiniMap(CString("m"), C3DBox(C3DVector(0, 0, 0), C3DVector(10, 10, 0)), nullptr);
    CMiniMap* second = Manager->GetMiniMap(CString("m"));
    // The addresses can be compared because the early widget still holds the first map; had it
    // been freed, the new one might sit at the same address.
    ASSERT_NE(second, first);
    CMiniMapWidget* late = AddWidget();
    late->Update(0.1f);
    // A widget that still has a map does not look the name up again, so this Update leaves the
    // early one on the first map.
    early->Update(0.1f);
    EXPECT_EQ(late->GetMap(), second);
    EXPECT_EQ(early->GetMap(), first);
    // A map without a picture leaves the widget's own material.
    EXPECT_EQ(late->GetMaterial(), nullptr);
    CQuadList list;
    Build(*early, list);
    // The icon registered with the first map and is still listed there; the second map started
    // without objects.
    EXPECT_EQ(Icons(list, Icon.Get()).size(), 1u);

    // The second is removed: its widget draws only its background, then looks the name up again.
    Manager->RemoveMiniMap(CString("m"));
    // The map is gone before the widget's next Update. With no material of its own either, the
    // widget then draws no quads.
    EXPECT_EQ(late->GetMap(), nullptr);
    Build(*late, list);
    EXPECT_TRUE(list.Quads.empty());
    late->Update(0.1f);
    EXPECT_EQ(late->GetMap(), nullptr);
    Manager->AddMiniMap(CString("m"), C3DBox(C3DVector(0, 0, 0), C3DVector(10, 10, 0)), Picture.Get());
    // With no map in hand, the widget searches by name in Update and so picks up the new map and
    // its picture.
    late->Update(0.1f);
    EXPECT_EQ(late->GetMap(), Manager->GetMiniMap(CString("m")));
    EXPECT_EQ(late->GetMaterial(), Picture.Get());
}

// Runs the steps that would reach for the manager, from begin play through the widget's Update to
// both deactivations, and expects neither a crash nor a line of log.
TEST_F(MiniMapWithoutManagerTest, EverythingStaysQuiet)
{
    CObjectComponent_MiniMapSettings* settings = AddMap();
    CObjectComponent_MiniMapObject* icon = AddIcon(C3DVector(1, 1, 0));
    std::string log = CaptureStdoutOf([&] { TheWorld->OnBeginPlay(); });
    CMiniMapWidget* widget = AddWidget();
    log += CaptureStdoutOf([&] {
        widget->Update(0.1f);
        icon->Activate(false);
        settings->Activate(false);
    });
    EXPECT_EQ(widget->GetMap(), nullptr);
    EXPECT_EQ(log, "");
}

TEST_F(MiniMapTest, XmlIsWrittenWholeAndReadBack)
{
    CWorldObject* area = NewObject("area");
    auto* settings = new CObjectComponent_MiniMapSettings(CIndexedString("s", CIndexedString::NoNumber));
    settings->MapName = CString("valley");
    // The XML has no map attribute, and the name set above survives the read: it is found in the
    // written text below.
    CaptureStdoutOf([&] { settings->ReadFromXML(*Parse("<object><BoundsObject reference_name='area'/></object>")); });
    EXPECT_EQ(settings->GetBoundsObject(), area);
    Attach(*NewObject("holder"), settings);
    // The lambda's unique_ptr is a temporary that lives to the end of this statement, so the
    // element is still there while ToText reads it.
    std::string text = ToText(*[&] {
        auto element = std::make_unique<CXmlElement>(CString("object"));
        settings->WriteToXML(*element, true);
        return element;
    }());
    EXPECT_NE(text.find("map=\"valley\""), std::string::npos) << text;
    // No picture was assigned, yet the element is written.
    EXPECT_NE(text.find("<Material resource=\"\""), std::string::npos) << text;
    EXPECT_NE(text.find("<BoundsObject reference_name=\"area\""), std::string::npos) << text;

    CObjectComponent_MiniMapObject icon(CIndexedString("i", CIndexedString::NoNumber));
    CaptureStdoutOf([&] { icon.ReadFromXML(*Parse("<object map='valley' priority='3' scale='0.5'/>")); });
    CXmlElement written(CString("object"));
    icon.WriteToXML(written, true);
    CObjectComponent_MiniMapObject copy(CIndexedString("c", CIndexedString::NoNumber));
    // Starts from another value, so the 3 checked below can come from nowhere but the XML.
    copy.Priority = 9;
    CaptureStdoutOf([&] { copy.ReadFromXML(written); });
    EXPECT_EQ(copy.MapName, CString("valley"));
    EXPECT_EQ(copy.Priority, 3);
    EXPECT_FLOAT_EQ(copy.Scale, 0.5f);

    // The widget is read and written on its own, without a screen or a map.
    CMiniMapWidget widget(CString("w"));
    CaptureStdoutOf([&] { widget.ReadFromXML(*Parse("<object map='valley' flip_x='true'/>")); });
    CXmlElement widgetXml(CString("object"));
    widget.WriteToXML(widgetXml, true);
    CMiniMapWidget widgetCopy(CString("c"));
    CaptureStdoutOf([&] { widgetCopy.ReadFromXML(widgetXml); });
    EXPECT_EQ(widgetCopy.MapName, CString("valley"));
    EXPECT_TRUE(widgetCopy.FlipX);
    // flip_y was not in the first XML, so the default has to come through the write and the second
    // read unchanged.
    EXPECT_FALSE(widgetCopy.FlipY);
}
