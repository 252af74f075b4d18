// The cursor: positions read from the cursor controls at most once a frame, the 60-pixel image centred on pointer 1
// in the UI scene graph, its default grey disc and the cursor materials of the game description.

#include "framework/components/GameComponents/GameComponent_Cursor.h"

#include "framework/core/ResourceObject.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/Script.h"
#include "framework/game/AppScriptRegisterer.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_Shape2D.h"
#include "framework/graphics/ResourceObject_FlipbookTexture.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/UI/UIManager.h"
#include "game/GameTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A window whose rectangle the test chooses.
class CRectWindow : public CRecordingWindow
{
public:
    CRectWindow(CWindowLog& log, const CWindowViewport& rect) : CRecordingWindow(log), Rect(rect) {}
    CWindowViewport GetViewport() const override { return Rect; }
    CWindowViewport Rect;
};

// Takes the four edges, not a size: Rect(10, 10, 500, 10) is 490 wide and has no height.
CWindowViewport Rect(float left, float top, float right, float bottom)
{
    CWindowViewport rect;
    rect.Left = left;
    rect.Top = top;
    rect.Right = right;
    rect.Bottom = bottom;
    return rect;
}

// Gives the live value inside the process-wide control map, so an assignment acts as input at
// once. The cast is unchecked: the control passed must be a float control.
float& Axis(EGameInputControl control)
{
    return static_cast<CInputControl_Float*>(CGameInput::InputManager.GetControlMap().GetControl(control))->Value;
}

// The same unchecked access for key controls; passing an axis here would be undefined behaviour.
CInputControl_Key& Key(EGameInputControl control)
{
    return *static_cast<CInputControl_Key*>(CGameInput::InputManager.GetControlMap().GetControl(control));
}

// Each test gets a fresh framework with its cursor component, while the input controls are shared
// by the whole process and have to be put back by hand. Tests set axes and keys, let the component
// read them, and then look at the shape or at the positions the game reports.
class CursorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
        // A borrowed pointer into the game, valid until TearDown deletes Game.
        Cursor = Game->Cursor.Get();
        ResetControls();
    }
    void TearDown() override
    {
        // The controls live as long as the process: the next test starts from rest.
        ResetControls();
        // The application goes first, then the game with its cursor, and only then the scene graph
        // defaults and the remaining resources, so that the users of resources are gone before
        // DeleteResources runs.
        CaptureStdoutOf([&] {
            Application.reset();
            delete Game;
            CSceneGraph::ReleaseDefaults();
            CResourceObject::ResourceManager.DeleteResources();
        });
    }
    // Puts the axes of pointers 1 to 4 at zero and releases the connected key. The two
    // Controller_Cursor axes are not covered, so a test that moves them has to set them back
    // itself.
    static void ResetControls()
    {
        for (int i = 0; i < 4; ++i)
        {
            // Adding i relies on the four X axes having consecutive enum values, and on the Y axes
            // doing the same; reordering the enum would make this reset other controls.
            Axis(static_cast<EGameInputControl>(EGameInputControl_Cursor1_XAxis + i)) = 0.0f;
            Axis(static_cast<EGameInputControl>(EGameInputControl_Cursor1_YAxis + i)) = 0.0f;
        }
        Key(EGameInputControl_Controller_ControllerPointerConnected).Reset();
        Key(EGameInputControl_Controller_ControllerPointerConnected).UpdateKeyState(false);
    }
    // An application whose window has the rectangle; none at all when window is false.
    void UseWindow(bool window, const CWindowViewport& rect = CWindowViewport())
    {
        // The separate reset destroys the old application before the new one is constructed. With
        // reset(new ...) alone both would exist for a moment, because the argument is evaluated
        // first.
        CaptureStdoutOf([&] {
            Application.reset();
            Application.reset(new QELApplication(CString(""), CString("CursorTest")));
            if (window)
                Application->Window = new CRectWindow(WindowLog, rect);
        });
    }
    CSceneGraph* UIGraph() const { return Game->UIManager->GetUISceneGraph(); }
    // The document is local and ends with this call, while the returned element belongs to the
    // caller. In ReadFromXML(*Parse(...)) the element lives until the end of that statement, so
    // nothing may keep a pointer to it.
    static std::unique_ptr<CXmlElement> Parse(const std::string& text)
    {
        CXmlDocument document(CString(text.c_str()), CCryptoEncoder());
        return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
    }

    // Declared first and therefore destroyed last; the material files that a test writes here are
    // found by their bare names.
    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CGameComponent_Cursor* Cursor = nullptr;
    // Declared before Application, so it is still alive when the application and the window that
    // was given this log are destroyed.
    CWindowLog WindowLog;
    std::unique_ptr<QELApplication> Application;
};
} // namespace

TEST_F(CursorTest, TheImageIsSixtyPixelsCentredOnPointerOneAndShiftedByTheOffset)
{
    // Sizes and positions are fractions of the window. At 1280 x 720 the image is 60/1280 =
    // 0.046875 wide and 60/720 = 0.0833333 high, and its corner is the pointer minus half of that:
    // 0.5 - 0.0234375 = 0.4765625. An offset of 30 pixels adds 30/1280 and brings X back to 0.5.
    // Without a usable window the numbers are those of 640 x 480: 60/640 = 0.09375 and 60/480 =
    // 0.125. One missing dimension is enough to replace both, so the window 490 wide still counts
    // as 640.
    struct Case
    {
        const char* What;
        bool HasWindow;
        CWindowViewport Window;
        int OffsetX;
        float Width, Height, X, Y;
    } cases[] = {
        {"1280 x 720", true, Rect(0, 0, 1280, 720), 0, 0.046875f, 0.0833333f, 0.4765625f, 0.4583333f},
        {"offset 30 pixels right", true, Rect(0, 0, 1280, 720), 30, 0.046875f, 0.0833333f, 0.5f, 0.4583333f},
        {"no window", false, CWindowViewport(), 0, 0.09375f, 0.125f, 0.453125f, 0.4375f},
        {"a window without width", true, Rect(0, 0, 0, 720), 0, 0.09375f, 0.125f, 0.453125f, 0.4375f},
        {"a window without height", true, Rect(10, 10, 500, 10), 0, 0.09375f, 0.125f, 0.453125f, 0.4375f},
    };
    Axis(EGameInputControl_Cursor1_XAxis) = 0.5f;
    Axis(EGameInputControl_Cursor1_YAxis) = 0.5f;
    // Reads the axes once, before the loop; every case then uses the pointer at (0.5, 0.5).
    Cursor->UpdateCursorPosition();
    for (const Case& c : cases)
    {
        UseWindow(c.HasWindow, c.Window);
        // Selecting the same material again is what recomputes size and position for the window
        // just installed.
        Cursor->SetCursor(Cursor->GetCursorMaterial(), c.OffsetX, 0);
        const CGraphicsObject_Shape2D* shape = Cursor->GetCursorShape();
        EXPECT_NEAR(shape->Size.X, c.Width, 1e-6f) << c.What;
        EXPECT_NEAR(shape->Size.Y, c.Height, 1e-6f) << c.What;
        EXPECT_NEAR(shape->Position.X, c.X, 1e-6f) << c.What;
        EXPECT_NEAR(shape->Position.Y, c.Y, 1e-6f) << c.What;
        EXPECT_FLOAT_EQ(shape->Position.Z, -1.0f) << c.What;
    }
}

TEST_F(CursorTest, TheDefaultLookIsAGreyDiscMadeOnce)
{
    const CSmartPointer<CResourceObject_Texture> texture = CGameComponent_Cursor::GetDefaultCursorTexture();
    ASSERT_NE(texture, nullptr);
    // Asking again must give the same object, not a second texture of equal content; the
    // registration under its name checked next makes it available to a lookup as well.
    EXPECT_EQ(CGameComponent_Cursor::GetDefaultCursorTexture(), texture);
    EXPECT_EQ(CResourceObject::ResourceManager.GetRegisteredResource("WiimoteCursorTexture", Class_CResourceObject_Texture),
              texture.Get());
    EXPECT_EQ(texture->GetWidth(), 64u);
    EXPECT_EQ(texture->GetHeight(), 64u);
    EXPECT_EQ(texture->GetFormat(), PF_RGB888);
    ASSERT_EQ(texture->GetImageData().size(), 1u);
    // 64 x 64 pixels of 3 bytes each.
    ASSERT_EQ(texture->GetImageData()[0].Size, 12288u);
    const unsigned char* pixels = texture->GetImageData()[0].Data;
    // Picks the middle one of the three bytes of a pixel. Row 32, column 2 is pixel 32 * 64 + 2 =
    // 2050, so byte 2050 * 3 + 1 = 6151.
    auto grey = [pixels](int row, int column) { return pixels[(row * 64 + column) * 3 + 1]; };
    // The centre is at (32, 32) and the edge is sharp: distance 30 is still inside the disc and 31
    // is already outside.
    EXPECT_EQ(grey(32, 2), 127);  // 30 pixels from the centre
    EXPECT_EQ(grey(32, 1), 0);    // 31
    EXPECT_EQ(grey(32, 32), 127);
    EXPECT_EQ(grey(0, 0), 0);

    // The default material draws it over everything, dark grey and clamped.
    const CResourceObject_Material* material = Cursor->GetCursorMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetTexture(0, 0), texture.Get());
    EXPECT_EQ(material->GetDepthTestFunction(0), RSZTEST_Always);
    EXPECT_FLOAT_EQ(material->GetDiffuseColor(0).r, 0.25f);
    EXPECT_EQ(material->GetAddressModeU(0, 0), ADDRESS_Clamp);
    EXPECT_EQ(material->GetAddressModeV(0, 0), ADDRESS_Clamp);
    EXPECT_EQ(Cursor->GetCursorShape()->GetMaterial(0), material);
}

TEST_F(CursorTest, MaterialEntriesOfTheDescriptionSelectTheLookAndItsOffset)
{
    CResourceObject_Material* disc = Cursor->GetCursorMaterial();
    // Without entries the grey disc stays.
    Cursor->ReadFromXML(*Parse("<GameComponent class='CGameComponent_Cursor'/>"));
    EXPECT_EQ(Cursor->GetCursorMaterial(), disc);

    Folder.WriteFile("hand.mat", "<object class='CResourceObject_Material'/>");
    Folder.WriteFile("arrow.mat", "<object class='CResourceObject_Material'/>");
    // The second entry has no Yoff, which reads as 0.
    const std::string twoLooks = "<Material resource='hand.mat' Xoff='4' Yoff='-2'/>"
                                 "<Material resource='arrow.mat' Xoff='12'/>";
    CaptureStdoutOf([&] {
        Cursor->ReadFromXML(*Parse("<GameComponent class='CGameComponent_Cursor'>" + twoLooks + "</GameComponent>"));
    });
    ASSERT_EQ(Cursor->GetCursors().size(), 2u);
    // Raw pointers, good only as long as the cursor list or the shape holds these materials.
    CResourceObject_Material* hand = Cursor->GetCursors()[0].Material.Get();
    CResourceObject_Material* arrow = Cursor->GetCursors()[1].Material.Get();
    ASSERT_TRUE(hand && arrow);
    // Reading a description with entries selects the first one, without any call to SetCursor.
    EXPECT_EQ(Cursor->GetCursorMaterial(), hand);
    EXPECT_EQ(Cursor->GetCursorOffset(), C2DVector(4.0f, -2.0f));

    Cursor->SetCursor(1);
    EXPECT_EQ(Cursor->GetCursorMaterial(), arrow);
    EXPECT_EQ(Cursor->GetCursorShape()->GetMaterial(0), arrow);
    EXPECT_EQ(Cursor->GetCursorOffset(), C2DVector(12.0f, 0.0f));
    // With two entries the valid indices are 0 and 1. An index past either end is ignored, and
    // both the material and its offset stay those of the arrow.
    Cursor->SetCursor(2);
    Cursor->SetCursor(-1);
    EXPECT_EQ(Cursor->GetCursorMaterial(), arrow);
    EXPECT_EQ(Cursor->GetCursorOffset(), C2DVector(12.0f, 0.0f));

    // Reading again starts a new list (the first look is read anew: nothing held it any longer); a look that did
    // not load puts no material on the shape.
    CaptureStdoutOf([&] {
        Cursor->ReadFromXML(*Parse("<GameComponent class='CGameComponent_Cursor'>" + twoLooks +
                                   "<Material resource='missing.mat'/></GameComponent>"));
    });
    // The entry that failed to load keeps its place in the list, so the indices still follow the
    // order of the description.
    ASSERT_EQ(Cursor->GetCursors().size(), 3u);
    // Compared through the list and not with hand, which may point to a material that is already
    // gone.
    EXPECT_EQ(Cursor->GetCursorMaterial(), Cursor->GetCursors()[0].Material.Get());
    Cursor->SetCursor(2);
    EXPECT_EQ(Cursor->GetCursorMaterial(), nullptr);
    EXPECT_EQ(Cursor->GetCursorShape()->GetMaterial(0), nullptr);

    CXmlElement written(CString("GameComponent"));
    Cursor->WriteToXML(written, true);
    std::string text;
    {
        CString out;
        written.writeToString(out, CString::EmptyString, CCryptoEncoder(), CString::EmptyString);
        text = out.c_str();
    }
    EXPECT_NE(text.find("hand.mat"), std::string::npos) << text;
    // The closing quote is left out of the search, so decimals written after the 12 do not matter.
    EXPECT_NE(text.find("Xoff=\"12"), std::string::npos) << text;
    EXPECT_NE(text.find("resource=\"\""), std::string::npos) << text;
}

TEST_F(CursorTest, AFlipbookLookIsInstancedIntoTheSharedMaterialAtTheChosenFrame)
{
    CSmartPointer<CResourceObject_FlipbookTexture> flipbook = new CResourceObject_FlipbookTexture(CString("spin"));
    // Three pages, frames 0 to 2; the test picks the last one, so that an instance left at frame 0
    // would fail.
    for (int frame = 0; frame < 3; ++frame)
        flipbook->SetImageData(frame, *new CResourceObject_Texture(CString("page"), 2, 2, PF_RGB888));
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("spin.mat"));
    material->SetTexture(flipbook.Get(), 0, 0);
    // Has to be set before SetCursor, which creates the instance and gives it this frame.
    Cursor->FlipbookFrame = 2;
    Cursor->SetCursor(material.Get(), 0, 0);
    // SetCursor has changed the material itself: its texture slot now holds an instance that
    // refers to the flip-book instead of the flip-book. Anything else using this material sees the
    // instance too.
    auto* instance = dynamic_cast<CResourceObject_FlipbookTextureInstance*>(material->GetTexture(0, 0));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetFlipbook(), flipbook.Get());
    EXPECT_EQ(instance->Frame, 2);
    EXPECT_EQ(instance->GetCurrentPage(), flipbook->GetTexture(2));
    // The frame manager keeps every instance for the process: this one goes now, with the flip-book and its pages.
    delete instance;
}

TEST_F(CursorTest, ShowingAddsTheShapeToTheUISceneGraphOnce)
{
    CGraphicsObject_Shape2D* shape = Cursor->GetCursorShape();
    EXPECT_FALSE(Cursor->IsShown());
    EXPECT_EQ(shape->GetSceneGraph(), nullptr);
    Cursor->Show(false);
    EXPECT_EQ(shape->GetSceneGraph(), nullptr);

    Cursor->Show(true);
    // Showing is a state and not a count: after two calls with true, a single call with false
    // takes the shape out.
    Cursor->Show(true);
    EXPECT_EQ(shape->GetSceneGraph(), UIGraph());
    Cursor->Show(false);
    EXPECT_EQ(shape->GetSceneGraph(), nullptr);

    // A destroyed world takes it out; the next activation brings it back while shown.
    Cursor->Show(true);
    CWorld world;
    // Only the shape leaves the scene graph here. The wish to be shown survives, and
    // PostWorldActivate relies on it to put the shape back.
    Cursor->OnWorldDestroy(world);
    EXPECT_EQ(shape->GetSceneGraph(), nullptr);
    Cursor->PostWorldActivate(world);
    EXPECT_EQ(shape->GetSceneGraph(), UIGraph());
    Cursor->Show(false);
    // Activation alone does not show a hidden cursor.
    Cursor->PostWorldActivate(world);
    EXPECT_EQ(shape->GetSceneGraph(), nullptr);
}

TEST_F(CursorTest, ScriptsShowAndHideTheCursor)
{
    CResourceObject_Script resource("cursor.lua");
    std::string text = "function On() ShowCursor() end\nfunction Off() HideCursor() end\n";
    // SetText gets a pointer to writable characters, hence &text[0] and not c_str(), with the
    // length passed separately.
    resource.SetText(&text[0], static_cast<unsigned int>(text.size()), false);
    CScript script;
    // Made from the game, so that the script can reach ShowCursor and HideCursor of this
    // framework's cursor.
    CAppScriptRegisterer registerer(Game);
    ASSERT_TRUE(script.Open(&registerer, nullptr, resource, "cursor.lua"));
    script.CallVoidFunction("On", CManagedPropertyArray());
    EXPECT_TRUE(Cursor->IsShown());
    EXPECT_EQ(Cursor->GetCursorShape()->GetSceneGraph(), UIGraph());
    script.CallVoidFunction("Off", CManagedPropertyArray());
    EXPECT_FALSE(Cursor->IsShown());
}

TEST_F(CursorTest, TheControlsAreReadAtMostOnceAFrame)
{
    UseWindow(true, Rect(0, 0, 1280, 720));
    Axis(EGameInputControl_Cursor1_XAxis) = 0.25f;
    Axis(EGameInputControl_Cursor2_YAxis) = 0.75f;
    // The update places the image from the positions held so far, still 0, so X is 0 minus half
    // the image width, 30/1280 = 0.0234375. The axes are read only by the first GetCursorPos after
    // it.
    CaptureStdoutOf([&] { Game->Update(0.02f); });
    // Nobody asked before the component's update: the image stood where the previous frame left the pointer.
    EXPECT_NEAR(Cursor->GetCursorShape()->Position.X, -0.0234375f, 1e-6f);
    // Positions are counted from 0 while the controls are counted from 1: index 0 is Cursor1 and
    // index 1 is Cursor2.
    EXPECT_EQ(Game->GetCursorPos(0), C2DVector(0.25f, 0.0f));
    EXPECT_EQ(Game->GetCursorPos(1), C2DVector(0.0f, 0.75f));

    // Read once in the frame: later changes wait for the next frame.
    Axis(EGameInputControl_Cursor1_XAxis) = 0.5f;
    EXPECT_EQ(Game->GetCursorPos(0).X, 0.25f);
    // The second frame draws the image at 0.25, the value read during the first one, and lets the
    // next question read 0.5. The image therefore follows the axis one frame later here.
    CaptureStdoutOf([&] { Game->Update(0.02f); });
    EXPECT_NEAR(Cursor->GetCursorShape()->Position.X, 0.25f - 0.0234375f, 1e-6f);
    EXPECT_EQ(Game->GetCursorPos(0).X, 0.5f);
    // Only indices 0 to 3 have a pointer; index 4 gives the zero vector.
    EXPECT_EQ(Game->GetCursorPos(4), C2DVector());
}

TEST_F(CursorTest, AConnectedControllerPointerDrivesAllFourPositions)
{
    Axis(EGameInputControl_Controller_Cursor_XAxis) = 0.1f;
    Axis(EGameInputControl_Controller_Cursor_YAxis) = 0.9f;
    // Gives pointer 4 a value of its own, to show that the controller overrides it while connected
    // and that it returns afterwards.
    Axis(EGameInputControl_Cursor4_XAxis) = 0.6f;
    Key(EGameInputControl_Controller_ControllerPointerConnected).UpdateKeyState(true);
    // Drops the positions already read, so the next question reads the controls again without a
    // whole game update.
    Cursor->InvalidateCursorPos();
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_EQ(Game->GetCursorPos(i), C2DVector(0.1f, 0.9f)) << i;

    Key(EGameInputControl_Controller_ControllerPointerConnected).UpdateKeyState(false);
    Cursor->InvalidateCursorPos();
    EXPECT_EQ(Game->GetCursorPos(3), C2DVector(0.6f, 0.0f));
    Axis(EGameInputControl_Controller_Cursor_XAxis) = 0.5f;
    Axis(EGameInputControl_Controller_Cursor_YAxis) = 0.5f;
}
